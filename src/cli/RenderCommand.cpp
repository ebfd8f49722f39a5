// plindra-cli render FILE.skn -o OUT.png|OUT.bmp: the program's default scene with the skin in it,
// rendered headless by the 3-D layer and written as an image.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <numbers>
#include <string>

#include <QImage>
#include <QImageWriter>

#include "cli/Commands.h"
#include "rm/ErrorText.h"
#include "rm/Root.h"
#include "skin/VertexSkinning.h"
#include "ui/ErrorBox.h"

namespace cli {
namespace {

struct RenderOptions {
    std::string path;
    std::string output;
    std::string size = "800x600";
    std::string texture;
    bool child = false;
    float yaw = 0, pitch = 0;
    std::string fill = "solid";
    std::string shade = "gouraud";
    bool unlit = false;
    int frames = 0;
};

[[noreturn]] void Fail(const std::string& message) {
    ui::ErrorBox("%s", message.c_str());
    throw CLI::RuntimeError(1);
}

void Check(rm::Result r, const char* what) {
    if (rm::Failed(r)) Fail(std::string(what) + "\n" + rm::ErrorText(r));
}

// The default scene: ambient light 0.1, the white directional light at (2, 2, -1) pointing (-1, -1, 1)
// with its camera marker, the pivot at the origin and the camera 7 units in front of it, the backdrop.
struct Scene {
    std::shared_ptr<rm::Frame> scene, pivot, camera;
};

Scene BuildDefaultScene(rm::Root& root) {
    Scene s;
    Check(root.CreateFrame(nullptr, &s.scene), "A failure occurred while creating the scene.");
    std::shared_ptr<rm::Light> directional, ambient;
    Check(root.CreateLightRGB(D3DRMLIGHT_DIRECTIONAL, 1, 1, 1, &directional),
          "A failure occurred while creating the scene.");
    Check(root.CreateLightRGB(D3DRMLIGHT_AMBIENT, 0.1f, 0.1f, 0.1f, &ambient),
          "A failure occurred while creating the scene.");
    std::shared_ptr<rm::Frame> lightFrame;
    Check(root.CreateFrame(s.scene.get(), &lightFrame), "A failure occurred while creating the scene.");
    Check(lightFrame->SetPosition(s.scene.get(), {2, 2, -1}), "A failure occurred while creating the scene.");
    Check(lightFrame->SetOrientation(s.scene.get(), {-1, -1, 1}, {0, 1, 0}),
          "A failure occurred while creating the scene.");
    Check(lightFrame->AddLight(directional), "A failure occurred while creating the scene.");
    Check(s.scene->AddLight(ambient), "A failure occurred while creating the scene.");
    std::shared_ptr<rm::MeshBuilder> marker;
    Check(root.CreateMeshBuilder(&marker), "A failure occurred while creating the scene.");
    const rm::Result loaded = marker->Load("camera.x");
    if (rm::Failed(loaded)) Fail(std::string("Failed to load camera.x.\n") + rm::ErrorText(loaded));
    Check(marker->SetQuality(D3DRMRENDER_FLAT), "A failure occurred while creating the scene.");
    Check(lightFrame->AddVisual(marker), "A failure occurred while creating the scene.");
    Check(root.CreateFrame(s.scene.get(), &s.pivot), "A failure occurred while creating the scene.");
    Check(root.CreateFrame(s.pivot.get(), &s.camera), "A failure occurred while creating the scene.");
    Check(s.camera->SetPosition(s.pivot.get(), {0, 0, -7}), "A failure occurred while creating the scene.");
    std::shared_ptr<rm::Texture> backdrop;
    if (rm::Succeeded(root.LoadTexture("talvex.bmp", &backdrop))) s.scene->SetSceneBackgroundImage(backdrop);
    return s;
}

std::uint32_t Quality(const RenderOptions& o) {
    const std::uint32_t fill = o.fill == "points"      ? D3DRMFILL_POINTS
                               : o.fill == "wireframe" ? D3DRMFILL_WIREFRAME
                                                       : D3DRMFILL_SOLID;
    const std::uint32_t shade = o.shade == "flat"    ? D3DRMSHADE_FLAT
                                : o.shade == "phong" ? D3DRMSHADE_PHONG
                                                     : D3DRMSHADE_GOURAUD;
    return fill | shade | (o.unlit ? D3DRMLIGHT_OFF : D3DRMLIGHT_ON);
}

// --texture, else the bitmap beside the skin named like it, else the blank texture.
std::shared_ptr<rm::Texture> LoadSkinTexture(rm::Root& root, const RenderOptions& o) {
    std::shared_ptr<rm::Texture> texture;
    std::string own = o.texture;
    if (own.empty()) own = std::filesystem::path(o.path).replace_extension(".bmp").string();
    const rm::Result loaded = root.LoadTexture(own, &texture);
    if (rm::Succeeded(loaded)) return texture;
    // A skin without a bitmap of its own is no fault; one that is there and cannot be read is.
    if (!o.texture.empty() || loaded != D3DRMERR_FILENOTFOUND)
        std::fprintf(stderr, "cannot read the texture %s; using skinblank.bmp\n", own.c_str());
    if (rm::Failed(root.LoadTexture("skinblank.bmp", &texture)))
        std::fprintf(stderr, "cannot read skinblank.bmp; drawing the skin untextured\n");
    return texture;
}

void Render(const RenderOptions& o) {
    int width = 0, height = 0;
    char tail = 0;
    if (std::sscanf(o.size.c_str(), "%dx%d%c", &width, &height, &tail) != 2 || width <= 0 || height <= 0)
        throw CLI::ValidationError("--size", "expected WxH with positive numbers, e.g. 800x600");

    auto record = ReadSkinOrFail(o.path);
    skin::UseStandardSkeleton(*record, !o.child);
    skin::SkinVertices(*record, skin::SkinUsesTranslations(*record));

    auto root = rm::Root::Create();
    Scene s = BuildDefaultScene(*root);

    std::shared_ptr<rm::Device> device;
    Check(root->CreateDevice(width, height, D3DCOLOR_RGB, &device), "An error occurred while creating the device.");
    const char* const deviceFailure = "An error occurred while creating the device.";
    Check(device->SetRenderMode(D3DRMRENDERMODE_BLENDEDTRANSPARENCY | D3DRMRENDERMODE_SORTEDTRANSPARENCY),
          deviceFailure);
    Check(device->SetShades(256), deviceFailure);
    Check(device->SetDither(false), deviceFailure);
    Check(device->SetTextureQuality(D3DRMTEXTURE_LINEAR), deviceFailure);
    std::shared_ptr<rm::Viewport> viewport;
    Check(root->CreateViewport(device, s.camera, 0, 0, width, height, &viewport), deviceFailure);
    Check(viewport->SetBack(5000), deviceFailure);

    // The skin: its own frame under the scene, one mesh with one group.
    std::shared_ptr<rm::Frame> frame;
    std::shared_ptr<rm::Mesh> mesh;
    Check(root->CreateFrame(s.scene.get(), &frame), "Failed to create a parent frame");
    Check(root->CreateMesh(&mesh), "Failed to create a mesh");
    std::vector<std::uint32_t> faces;
    faces.reserve(record->faces.size() * 3 + 1);
    for (const auto& f : record->faces)
        for (std::int32_t v : f) faces.push_back(static_cast<std::uint32_t>(v));
    faces.push_back(0);
    rm::GroupIndex group = 0;
    Check(mesh->AddGroup(record->vertexCount, record->faceCount, 3, faces.data(), &group), "Failed to AddGroup().");
    Check(mesh->SetVertices(group, 0, record->vertexCount, record->vertices.data()), "Failed to SetVertices().");
    Check(mesh->SetGroupQuality(group, Quality(o)), "Failed to SetGroupQuality().");
    Check(mesh->SetGroupTexture(group, LoadSkinTexture(*root, o)), "Failed to SetGroupTexture().");
    Check(frame->AddVisual(mesh), "Failed to AddVisual().");
    constexpr float kDegrees = std::numbers::pi_v<float> / 180.0f;
    if (o.yaw != 0) Check(frame->AddRotation(D3DRMCOMBINE_AFTER, 0, 1, 0, o.yaw * kDegrees), "Cannot turn the skin.");
    if (o.pitch != 0)
        Check(frame->AddRotation(D3DRMCOMBINE_AFTER, 1, 0, 0, o.pitch * kDegrees), "Cannot turn the skin.");

    const int frames = o.frames > 0 ? o.frames : 1;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) {
        Check(s.scene->Move(1.0f), "Rendering failed.");
        Check(viewport->Clear(D3DRMCLEAR_ALL), "Rendering failed.");
        Check(viewport->Render(s.scene.get()), "Rendering failed.");
        Check(device->Update(), "Rendering failed.");
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (o.frames > 0) std::fprintf(stderr, "frames per second: %.1f\n", seconds > 0 ? frames / seconds : 0.0);

    const std::string ext = std::filesystem::path(o.output).extension().string();
    const bool png = !(ext == ".bmp" || ext == ".BMP");
    QImageWriter writer(QString::fromStdString(o.output), png ? "PNG" : "BMP");
    // Qt hands zlib level value * 9 / 91: 40 is level 3, the last of zlib's fast levels. At 1080p it
    // takes a third of the default level's time for files about a quarter larger.
    if (png) writer.setCompression(40);
    if (!writer.write(device->Image()))
        Fail("Cannot write the image " + o.output + "\n" + writer.errorString().toStdString());
}

}  // namespace

void AddRenderCommand(CLI::App& app) {
    auto o = std::make_shared<RenderOptions>();
    CLI::App* sub = app.add_subcommand("render", "Render the skin in the default scene and write the picture");
    sub->add_option("FILE.skn", o->path, "The skin file")->required();
    sub->add_option("-o,--output", o->output, "The picture to write: a .png or .bmp file")
        ->required()
        ->check(CLI::Validator(
            [](std::string& name) {
                const std::string ext = std::filesystem::path(name).extension().string();
                return ext == ".png" || ext == ".PNG" || ext == ".bmp" || ext == ".BMP"
                           ? std::string()
                           : std::string("the output must end in .png or .bmp");
            },
            "OUT.png|OUT.bmp"));
    sub->add_option("--size", o->size, "Picture size WxH")->capture_default_str();
    sub->add_option("--texture", o->texture, "Texture bitmap (default: the .bmp named like the skin)");
    sub->add_flag("--child", o->child, "Place on the child skeleton instead of the adult one");
    sub->add_option("--yaw", o->yaw, "Turn the skin about the vertical axis, degrees");
    sub->add_option("--pitch", o->pitch, "Turn the skin about the horizontal axis, degrees");
    sub->add_option("--fill", o->fill, "Fill mode")
        ->check(CLI::IsMember({"points", "wireframe", "solid"}))
        ->capture_default_str();
    sub->add_option("--shade", o->shade, "Shade mode")
        ->check(CLI::IsMember({"flat", "gouraud", "phong"}))
        ->capture_default_str();
    sub->add_flag("--unlit", o->unlit, "Draw without lighting (texture times vertex colour)");
    sub->add_option("--frames", o->frames, "Render N frames and print the frame rate on stderr")
        ->check(CLI::PositiveNumber);
    sub->callback([o] { Render(*o); });
}

}  // namespace cli

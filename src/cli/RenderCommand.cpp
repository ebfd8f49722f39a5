// plindra-cli render FILE.skn -o OUT.png|OUT.bmp: the program's default scene with the skin in it,
// rendered headless by the 3-D layer and written as an image.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include <QImage>
#include <QImageWriter>

#include "cli/Commands.h"
#include "rm/ErrorText.h"
#include "rm/Root.h"
#include "scene/DefaultScene.h"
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

// The tool's words for each step of the default scene, as the program reports them.
const char* StepMessage(scene::Step step) {
    switch (step) {
        case scene::Step::Marker: return "Failed to load camera.x.";
        case scene::Step::View: return "An error occurred while creating the device.";
        case scene::Step::SkinFrame: return "Failed to create a parent frame";
        case scene::Step::SkinMesh: return "Failed to create a mesh";
        case scene::Step::SkinGroup: return "Failed to AddGroup().";
        case scene::Step::SkinVertices: return "Failed to SetVertices().";
        case scene::Step::SkinQuality: return "Failed to SetGroupQuality().";
        case scene::Step::SkinTexture: return "Failed to SetGroupTexture().";
        case scene::Step::SkinVisual: return "Failed to AddVisual().";
        case scene::Step::SkinTurn: return "Cannot turn the skin.";
        case scene::Step::Draw: return "Rendering failed.";
        case scene::Step::None:
        case scene::Step::Scene: break;
    }
    return "A failure occurred while creating the scene.";
}

void Check(scene::Outcome outcome) {
    if (outcome.Failed()) Fail(std::string(StepMessage(outcome.step)) + "\n" + rm::ErrorText(outcome.result));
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
    scene::DefaultScene s;
    Check(scene::BuildDefaultScene(*root, {}, &s));
    scene::ViewSettings settings;
    settings.width = width;
    settings.height = height;
    scene::View view;
    Check(scene::CreateDefaultView(*root, s.camera, settings, &view));
    scene::SkinMesh mesh;
    const scene::SkinLook look{Quality(o), LoadSkinTexture(*root, o), o.yaw, o.pitch};
    Check(scene::AddSkinMesh(*root, *s.scene, *record, look, &mesh));

    const int frames = o.frames > 0 ? o.frames : 1;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) Check(scene::DrawFrame(*s.scene, view));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (o.frames > 0) std::fprintf(stderr, "frames per second: %.1f\n", seconds > 0 ? frames / seconds : 0.0);

    const std::string ext = std::filesystem::path(o.output).extension().string();
    const bool png = !(ext == ".bmp" || ext == ".BMP");
    QImageWriter writer(QString::fromStdString(o.output), png ? "PNG" : "BMP");
    // Qt hands zlib level value * 9 / 91: 40 is level 3, the last of zlib's fast levels. At 1080p it
    // takes a third of the default level's time for files about a quarter larger.
    if (png) writer.setCompression(40);
    if (!writer.write(view.device->Image()))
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

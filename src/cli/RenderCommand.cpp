// plindra-cli render FILE.skn -o OUT.png|OUT.bmp|-: the program's default scene with the skin in it,
// rendered headless by the 3-D layer and written as an image.
#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QImage>

#include "cli/Arguments.h"
#include "cli/Commands.h"
#include "cli/PictureOutput.h"
#include "cli/Report.h"
#include "rm/ErrorText.h"
#include "rm/Root.h"
#include "rm/SearchPath.h"
#include "scene/DefaultScene.h"
#include "skin/VertexSkinning.h"

namespace cli {
namespace {

namespace fs = std::filesystem;

constexpr const char* kBlankTexture = "skinblank.bmp";
// A hundred turns: more says nothing a float angle can still show.
constexpr double kMaxDegrees = 36000;
constexpr long kMaxFrames = 100000;
// --fit: the share of the picture the skin's box may take along each side.
constexpr float kFitShare = 0.8f;

struct RenderOptions {
    std::string path;
    std::string output;
    std::string format;
    std::string size = "800x600";
    std::string texture;
    bool child = false;
    float yaw = 0, pitch = 0;
    std::string fill = "solid";
    std::string shade = "gouraud";
    bool unlit = false;
    int frames = 0;
    bool fit = false;
    bool noMarker = false;
    bool verbose = false;
};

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

// The layer's reason, with the folders looked in when a data file was not found.
std::string Reason(rm::Result result) {
    std::string reason = rm::ErrorText(result);
    if (result == D3DRMERR_FILENOTFOUND) reason += "; looked in " + rm::SearchPath::FolderList();
    return reason;
}

void Check(scene::Outcome outcome, const RenderOptions& o) {
    if (!outcome.Failed()) return;
    const bool skinStep = outcome.step != scene::Step::Marker && outcome.step != scene::Step::View &&
                          outcome.step != scene::Step::Draw && outcome.step != scene::Step::Scene;
    const std::string subject = outcome.step == scene::Step::Marker ? "camera.x" : skinStep ? o.path : "";
    Fail(subject, StepMessage(outcome.step), Reason(outcome.result));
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

// Why a bitmap did not load: the system's words when it cannot be opened, else the layer's.
std::string TextureReason(const std::string& path, rm::Result result) {
    const std::string system = OpenFailureReason(path);
    if (!system.empty()) return system;
    if (result == D3DRMERR_BADFILE) return "not a bitmap that can be read whole";
    return rm::ErrorText(result);
}

// The bitmap a skin names: its texture name as a file name, ".bmp" added unless it is there.
std::string NamedBitmap(const std::string& textureName) {
    std::string name = fs::path(textureName).filename().string();
    if (name.empty()) return name;
    std::string tail = name.size() >= 4 ? name.substr(name.size() - 4) : "";
    std::transform(tail.begin(), tail.end(), tail.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return tail == ".bmp" ? name : name + ".bmp";
}

std::shared_ptr<rm::Texture> BlankTexture(rm::Root& root, const RenderOptions& o) {
    std::shared_ptr<rm::Texture> blank;
    const rm::Result loaded = root.LoadTexture(kBlankTexture, &blank);
    if (rm::Failed(loaded)) {
        Report(kBlankTexture, "Cannot read the blank texture; drawing the skin untextured", Reason(loaded));
    } else if (o.verbose) {
        Report(o.path, "texture " + blank->GetPath() + " (the blank texture)");
    }
    return blank;
}

// --texture, else the bitmap the skin names (beside the skin, then on the search path), else the blank
// texture. A --texture that does not load ends the command; a named bitmap that is there but does not load
// is reported and the blank texture drawn instead.
std::shared_ptr<rm::Texture> ChooseTexture(rm::Root& root, const RenderOptions& o, const skin::SkinRecord& r) {
    std::shared_ptr<rm::Texture> texture;
    if (!o.texture.empty()) {
        // A bare name means the file in the working directory, as any other argument.
        const std::string path = fs::path(o.texture).has_parent_path() ? o.texture : "./" + o.texture;
        const rm::Result loaded = root.LoadTexture(path, &texture);
        if (rm::Failed(loaded)) Fail(o.texture, "Cannot read the texture", TextureReason(path, loaded));
        if (o.verbose) Report(o.path, "texture " + o.texture);
        return texture;
    }
    const std::string name = NamedBitmap(r.textureName);
    std::optional<fs::path> found;
    if (!name.empty()) {
        std::error_code ec;
        const fs::path beside = fs::path(o.path).parent_path() / name;
        found = fs::exists(beside, ec) ? std::optional<fs::path>(beside) : rm::SearchPath::Find(name);
    }
    if (!found) {
        if (o.verbose)
            Report(o.path, "no " + (name.empty() ? std::string("texture") : name) +
                               " beside the skin or on the search path (" + rm::SearchPath::FolderList() + ")");
        return BlankTexture(root, o);
    }
    const std::string path = found->has_parent_path() ? found->string() : "./" + found->string();
    const rm::Result loaded = root.LoadTexture(path, &texture);
    if (rm::Succeeded(loaded)) {
        if (o.verbose) Report(o.path, "texture " + found->string());
        return texture;
    }
    Report(found->string(), std::string("Cannot read the texture; using ") + kBlankTexture,
           TextureReason(path, loaded));
    return BlankTexture(root, o);
}

// Frames the skin: the camera, still looking along +z, moves across until it looks at the middle of the
// skin as seen, then along its axis until the skin takes kFitShare of the picture on the side where it is
// largest; the front and back planes move to keep the skin whole. Perspective makes the near parts of a
// turned skin look larger, so the aim is refined from the picture a few times.
void FitCamera(const scene::DefaultScene& s, const scene::View& view, const scene::SkinMesh& mesh,
               const skin::SkinRecord& record) {
    if (record.vertices.empty()) return;  // nothing to frame
    const rm::Matrix world = mesh.frame->GetWorldTransform();
    std::vector<rm::Vector3> points;
    points.reserve(record.vertices.size());
    rm::Vector3 low{INFINITY, INFINITY, INFINITY}, high{-INFINITY, -INFINITY, -INFINITY};
    for (const D3DRMVERTEX& v : record.vertices) {
        const rm::Vector3 p = rm::TransformPoint(v.position, world);
        points.push_back(p);
        low = {std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z)};
        high = {std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z)};
    }
    const float smaller = float(std::min(view.viewport->GetWidth(), view.viewport->GetHeight()));
    // The half-extents of the view at distance 1, along x and y.
    const float fx = view.viewport->GetField() * float(view.viewport->GetWidth()) / smaller;
    const float fy = view.viewport->GetField() * float(view.viewport->GetHeight()) / smaller;
    // Never inside the skin's box: a skin seen edge on is framed from a little in front of it.
    const float size = std::max({high.x - low.x, high.y - low.y, high.z - low.z});
    const float closest = size / 20 - low.z;
    float cx = (low.x + high.x) / 2, cy = (low.y + high.y) / 2, distance = closest;
    for (int round = 0; round < 6; ++round) {
        // The nearest place from which every vertex is within the share of the picture.
        distance = closest;
        for (const rm::Vector3& p : points)
            distance = std::max({distance, std::fabs(p.x - cx) / (kFitShare * fx) - p.z,
                                 std::fabs(p.y - cy) / (kFitShare * fy) - p.z});
        // The skin as seen from there, at distance 1 from the camera; the aim moves to its middle.
        float left = INFINITY, right = -INFINITY, bottom = INFINITY, top = -INFINITY;
        for (const rm::Vector3& p : points) {
            const float depth = p.z + distance;
            left = std::min(left, (p.x - cx) / depth);
            right = std::max(right, (p.x - cx) / depth);
            bottom = std::min(bottom, (p.y - cy) / depth);
            top = std::max(top, (p.y - cy) / depth);
        }
        const float middle = (low.z + high.z) / 2 + distance;
        cx += (left + right) / 2 * middle;
        cy += (bottom + top) / 2 * middle;
    }
    if (!std::isfinite(distance) || !std::isfinite(cx) || !std::isfinite(cy)) return;
    if (rm::Failed(s.pivot->SetPosition(s.scene.get(), {cx, cy, 0})) ||
        rm::Failed(s.camera->SetPosition(s.pivot.get(), {0, 0, -distance})))
        Fail("", "Cannot move the camera");
    // A small skin comes closer than the front plane's 1 unit: the plane moves in to keep it whole.
    const float nearest = distance + low.z;
    if (nearest > 0 && nearest < view.viewport->GetFront() && rm::Failed(view.viewport->SetFront(nearest / 2)))
        Fail("", "Cannot move the front plane before the skin", std::to_string(nearest / 2));
    const float back = (distance + high.z) * 1.01f;
    if (back > view.viewport->GetBack() && rm::Failed(view.viewport->SetBack(back)))
        Fail("", "Cannot move the back plane past the skin", std::to_string(back));
}

void Render(const RenderOptions& o) {
    const PictureSize size = ReadPictureSize("--size", o.size, rm::Device::kMaxSide);
    PictureFormat format = PictureFormat::Png;
    if (!o.format.empty())
        format = o.format == "bmp" ? PictureFormat::Bmp : PictureFormat::Png;
    else if (o.output != "-" && !FormatOfName(o.output, &format))
        throw CLI::ValidationError("--output", "\"" + o.output + "\" must end in .png or .bmp, or give --format");

    auto record = ReadSkinOrFail(o.path);
    skin::UseStandardSkeleton(*record, !o.child);
    skin::SkinVertices(*record, skin::SkinUsesTranslations(*record));

    auto root = rm::Root::Create();
    scene::DefaultScene s;
    scene::DefaultSceneOptions sceneOptions;
    sceneOptions.marker = !o.noMarker;
    Check(scene::BuildDefaultScene(*root, sceneOptions, &s), o);
    scene::ViewSettings settings;
    settings.width = size.width;
    settings.height = size.height;
    scene::View view;
    Check(scene::CreateDefaultView(*root, s.camera, settings, &view), o);
    scene::SkinMesh mesh;
    const scene::SkinLook look{Quality(o), ChooseTexture(*root, o, *record), o.yaw, o.pitch};
    Check(scene::AddSkinMesh(*root, *s.scene, *record, look, &mesh), o);
    if (o.fit) FitCamera(s, view, mesh, *record);

    const int frames = o.frames > 0 ? o.frames : 1;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) Check(scene::DrawFrame(*s.scene, view), o);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (o.frames > 0) std::fprintf(stderr, "frames per second: %.1f\n", seconds > 0 ? frames / seconds : 0.0);

    WritePicture(view.device->Image(), o.output, format);
}

}  // namespace

void AddRenderCommand(CLI::App& app) {
    auto o = std::make_shared<RenderOptions>();
    CLI::App* sub = app.add_subcommand("render", "Render the skin in the default scene and write the picture");
    sub->add_option("FILE.skn", o->path, "The skin file")->required();
    sub->add_option("-o,--output", o->output, "The picture to write: a .png or .bmp file, or - for standard output")
        ->required();
    sub->add_option("--format", o->format, "png or bmp (default: by the output's name; png for -)")
        ->check(CLI::IsMember({"png", "bmp"}));
    sub->add_option("--size", o->size, "Picture size WxH, each side from 1 to " + std::to_string(rm::Device::kMaxSide))
        ->capture_default_str();
    sub->add_option("--texture", o->texture,
                    "Texture bitmap (default: the bitmap the skin names, beside it or on the search path)");
    sub->add_flag("--child", o->child, "Place on the child skeleton instead of the adult one");
    sub->add_option("--yaw", o->yaw, "Turn the skin about the vertical axis, degrees")->check(FiniteNumber(kMaxDegrees));
    sub->add_option("--pitch", o->pitch, "Turn the skin about the horizontal axis, degrees")
        ->check(FiniteNumber(kMaxDegrees));
    sub->add_option("--fill", o->fill, "Fill mode")
        ->check(CLI::IsMember({"points", "wireframe", "solid"}))
        ->capture_default_str();
    sub->add_option("--shade", o->shade, "Shade mode")
        ->check(CLI::IsMember({"flat", "gouraud", "phong"}))
        ->capture_default_str();
    sub->add_flag("--unlit", o->unlit, "Draw without lighting (texture times vertex colour)");
    sub->add_option("--frames", o->frames, "Render N frames and print the frame rate on stderr")
        ->check(CountUpTo(kMaxFrames));
    sub->add_flag("--fit", o->fit, "Aim the camera at the skin and move it along its axis until the skin fills about 80% of the picture");
    sub->add_flag("--no-marker", o->noMarker, "Leave out the light's camera marker");
    sub->add_flag("-v,--verbose", o->verbose, "Say on stderr which texture is drawn");
    sub->callback([o] { Render(*o); });
}

}  // namespace cli

#include "cli/RenderScene.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <memory>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "archive/ArchiveMember.h"
#include "character/SkinTexture.h"
#include "character/Tones.h"
#include "cli/CharacterInput.h"
#include "cli/Commands.h"
#include "cli/InputFiles.h"
#include "cli/InputKinds.h"
#include "cli/Report.h"
#include "math/Matrix4.h"
#include "rm/ErrorText.h"
#include "rm/Root.h"
#include "rm/SearchPath.h"
#include "scene/AddedLights.h"
#include "scene/ArchiveInput.h"
#include "scene/DeviceAndScene.h"
#include "scene/RenderSettings.h"
#include "scene/Selection.h"
#include "scene/SkinLoading.h"
#include "scene/SkinMesh.h"
#include "scene/SkinTextures.h"
#include "skin/GameCheck.h"
#include "skin/VertexSkinning.h"
#include "ui/ErrorBox.h"

namespace cli {
namespace {

namespace fs = std::filesystem;

// --fit: the share of the picture the skin's box may take along each side.
constexpr float kFitShare = 0.8f;

// A document's skin in the scene.
Shown ShownOf(doc::SkinDocument& document) {
    scene::ShownSkin& s = document.Shown();
    return {&s.Frame(), &s.Mesh(), &s.Record()};
}

// Why a bitmap did not load: the archive's or the system's words when it cannot be opened, else the layer's.
std::string TextureReason(const std::string& path, rm::Result result) {
    const bool entry = archive::MemberOf(path).has_value();
    if (std::string why = entry ? ArchiveInputProblem(path) : OpenFailureReason(path); !why.empty()) return why;
    if (result == D3DRMERR_BADFILE) return "not a bitmap that can be read whole";
    if (result == D3DRMERR_FILENOTFOUND) return "not found in " + rm::SearchPath::FolderList();
    return rm::ErrorText(result);
}

// Whether the bitmap at path (a path, not a bare name) reads; why not in *reason.
bool Readable(rm::Root* root, const std::string& path, std::string* reason) {
    std::shared_ptr<rm::Texture> texture;
    const rm::Result loaded = root ? scene::LoadTextureFile(*root, path, &texture) : D3DRMERR_BADOBJECT;
    if (rm::Succeeded(loaded)) return true;
    *reason = TextureReason(path, loaded);
    return false;
}

// A path as the texture loader takes it: a bare name would be looked for on the search path.
std::string AsPath(const fs::path& path) { return path.has_parent_path() ? path.string() : "./" + path.string(); }

// The own texture to open the skin with: --texture, else the texture that goes with the skin (the one
// texture rule); empty for none, which shows the blank texture and is said. A --texture that does not read
// ends the command; a found bitmap that does not read is reported and left out.
std::string ChooseTexture(const scene::Stage& stage, const RenderOptions& o, const std::string& textureName) {
    rm::Root* const root = stage.root.get();
    std::string reason;
    if (!o.texture.empty()) {
        if (!Readable(root, AsPath(o.texture), &reason)) Fail(o.texture, "Cannot read the texture", reason);
        if (o.verbose) Report(o.path, "texture " + o.texture);
        return AsPath(o.texture);
    }
    const character::TextureSearch search =
        character::FindSkinTexture(o.path, textureName, rm::SearchPath::FolderNames());
    const std::string& found = search.found.path;
    if (search.found && Readable(root, AsPath(found), &reason)) {
        if (o.verbose) Report(o.path, "texture " + found);
        return AsPath(found);
    }
    if (search.found)
        Report(found, std::string("Cannot read the texture; using ") + scene::kBlankTextureName, reason);
    else
        Notice(o.path, character::MissingTextureText(o.path, search) + "; it shows the blank texture");
    const std::string blank = scene::BlankTexturePath(stage.startDirectory);
    if (!Readable(root, AsPath(blank), &reason))
        Report(scene::kBlankTextureName, "Cannot read the blank texture; drawing the skin untextured", reason);
    else if (o.verbose)
        Report(o.path, "texture " + blank + " (the blank texture)");
    return {};
}

}  // namespace

// Frames the skin: the camera, still looking along +z, moves across until it looks at the middle of the
// skin as seen, then along its axis until the skin takes kFitShare of the picture on the side where it is
// largest; the front and back planes move to keep the skin whole. Perspective makes the near parts of a
// turned skin look larger, so the aim is refined from the picture a few times.
void FitCamera(const state::AppState& app, const std::vector<Shown>& shown) {
    const rm::Viewport& viewport = *app.viewport;
    std::vector<rm::Vector3> points;
    rm::Vector3 low{INFINITY, INFINITY, INFINITY}, high{-INFINITY, -INFINITY, -INFINITY};
    for (const Shown& s : shown) {
        const math::Matrix4 world = s.frame->GetWorldTransform();
        for (const D3DRMVERTEX& v : s.record->vertices) {
            const rm::Vector3 p = math::TransformPoint(v.position, world);
            points.push_back(p);
            low = {std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z)};
            high = {std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z)};
        }
    }
    if (points.empty()) return;  // nothing to frame
    const float smaller = float(std::min(viewport.GetWidth(), viewport.GetHeight()));
    // The half-extents of the view at distance 1, along x and y.
    const float fx = viewport.GetField() * float(viewport.GetWidth()) / smaller;
    const float fy = viewport.GetField() * float(viewport.GetHeight()) / smaller;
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
    if (rm::Failed(app.pivot->SetPosition(app.scene.get(), {cx, cy, 0})) ||
        rm::Failed(app.camera->SetPosition(app.pivot.get(), {0, 0, -distance})))
        Fail("", "Cannot move the camera");
    // A small skin comes closer than the front plane's 1 unit: the plane moves in to keep it whole.
    const float nearest = distance + low.z;
    if (nearest > 0 && nearest < viewport.GetFront() && rm::Failed(app.viewport->SetFront(nearest / 2)))
        Fail("", "Cannot move the front plane before the skin", std::to_string(nearest / 2));
    const float back = (distance + high.z) * 1.01f;
    if (back > viewport.GetBack() && rm::Failed(app.viewport->SetBack(back)))
        Fail("", "Cannot move the back plane past the skin", std::to_string(back));
}

namespace {

// The bone selector's index for --select: a bone of the skin by name (any case), "all" or "none".
std::uint32_t SelectorIndex(const skin::SkinRecord& record, const std::string& choice) {
    const auto same = character::SameNameIgnoringCase;
    if (same(choice, "all")) return record.boneCount;
    if (same(choice, "none")) return record.boneCount + 1;
    std::string names;
    for (std::uint32_t k = 0; k < record.boneCount; ++k) {
        if (same(record.bones[k].name, choice)) return k;
        names += (k ? ", " : "") + record.bones[k].name;
    }
    throw CLI::ValidationError("--select", "the skin has no bone \"" + choice + "\"; its bones are " + names +
                                               ", all and none");
}

// Leaves out the default light's marker: the visuals of the frames under the scene that hold a light.
void RemoveLightMarkers(rm::Frame& scene) {
    for (const auto& child : scene.GetChildren()) {
        if (child->GetLights().empty()) continue;
        const std::vector<std::shared_ptr<rm::Visual>> visuals = child->GetVisuals();
        for (const auto& visual : visuals)
            if (rm::Failed(child->DeleteVisual(visual.get()))) Fail("camera.x", "Cannot leave out the light's marker");
    }
}

// The skin file as the program opens it, with its texture, on the skeleton asked for.
std::vector<Shown> OpenSkin(doc::Workspace& workspace, const RenderOptions& o, std::vector<std::string>& read) {
    scene::Stage& stage = workspace.stage;
    const character::Stance stance = StanceOrFail(o.skeleton, !o.child);
    doc::SkinDocument* opened = nullptr;
    if (o.path == kStandardInput) {
        // Read as every command reads "-", then shown as a file is.
        scene::ShownSkin shown;
        if (scene::AddSkinRecord(stage, ReadSkinOrFail(o.path), "", &shown) != scene::kSkinLoaded) throw CLI::RuntimeError(1);
        opened = &workspace.Adopt(std::move(shown), o.path);
    } else {
        const ui::ErrorSubject about(o.path);
        opened = workspace.OpenSkin(o.path, "");
        if (!opened) {
            // The reader's words were said; another kind of file is named too, with what reads it.
            if (const std::string kind = KnownKindOfFile(o.path); !kind.empty())
                Report(o.path, "Not a skin: this is " + kind);
            throw CLI::RuntimeError(1);
        }
    }
    const Shown s = ShownOf(*opened);
    const ui::ErrorSubject about(o.path);
    const std::string bitmap = ChooseTexture(stage, o, s.record->textureName);
    if (!bitmap.empty() && !scene::LoadOpeningTextures(stage, *s.mesh, *s.record, bitmap)) throw CLI::RuntimeError(1);
    read.push_back(bitmap);
    if (o.child || stance.fileSkeleton) {
        character::UseStance(*s.record, stance);
        skin::SkinVertices(*s.record, skin::SkinUsesTranslations(*s.record));
        if (!scene::UploadVertices(*s.mesh, *s.record)) throw CLI::RuntimeError(1);
    }
    return {s};
}

// Every skin of the suit worn on the character's skeleton, each with its texture in the tone; a skin or
// texture that is not there is reported and the rest drawn (a texture missing shows the blank one).
std::vector<Shown> OpenCharacter(doc::Workspace& workspace, const RenderOptions& o, std::vector<std::string>& read) {
    scene::Stage& stage = workspace.stage;
    doc::Character* wearer = nullptr;
    const character::Stance stance = StanceOrFail(o.skeleton, !o.child);
    const character::ParsedCharacter parsed = ReadCharacterOrFail(o.path);
    const character::Suit& suit = SuitOrFail(*parsed.character, o.suit, o.path);
    character::FileFinder finder = FinderFor(o.path);
    const character::Tone tone = character::ParseTone(o.tone).value_or(character::Tone::Light);
    if (!o.skeleton.empty()) read.push_back(o.skeleton);
    std::vector<character::WornSkin> wornSkins = character::WearSuit(suit, finder, stance, tone);
    // What is missing is drawn without (a skin) or with the blank texture (a texture).
    for (const std::string& line : character::MissingParts(wornSkins)) Report(o.path, line);
    std::vector<Shown> shown;
    for (character::WornSkin& worn : wornSkins) {
        if (!worn.record) continue;
        if (worn.texture && o.verbose) Report(o.path, "texture " + worn.texture.path);
        read.push_back(worn.skinFile.path);
        const ui::ErrorSubject about(worn.skinFile.path);
        const std::string bitmap = worn.texture ? AsPath(worn.texture.path) : std::string();
        if (!bitmap.empty()) read.push_back(worn.texture.path);
        scene::ShownSkin skin;
        if (scene::AddSkinRecord(stage, std::move(worn.record), bitmap, &skin) != scene::kSkinLoaded)
            throw CLI::RuntimeError(1);
        // The suit's skins are one character: the first makes it, the others join it.
        doc::SkinDocument& document = workspace.Adopt(std::move(skin), worn.skinFile.path, wearer);
        wearer = workspace.CharacterOf(document);
        shown.push_back(ShownOf(document));
    }
    if (shown.empty()) Fail(o.path, "No skin of suit " + suit.name + " can be worn");
    return shown;
}

}  // namespace

HeadlessProgram::HeadlessProgram(PictureSize size, int depth)
    : main_({size.width + 2 * (kBorder + 8), size.height + 2 * kBorder + 68}),
      view_({0, 0, size.width, size.height}),
      display_(depth, {kBorder, kBorder}) {
    scene::Stage& stage = workspace_.stage;
    stage.root = rm::Root::Create();
    stage.ui.mainWindow = &main_;
    stage.ui.viewWindow = &view_;
    stage.ui.display = &display_;
    stage.ui.boneSelector = &bones_;
    std::error_code ec;
    stage.startDirectory = fs::current_path(ec).string() + "/";
    stage.app.viewWindow = &view_;
}

HeadlessProgram::~HeadlessProgram() {
    // The skins and the scene go before the windows they were shown in.
    workspace_.CloseAll();
    scene::Stage& stage = workspace_.stage;
    stage.app = {};
    stage.ui = {};
}

BuiltScene BuildRenderScene(const RenderOptions& o, HeadlessProgram& program) {
    scene::Stage& stage = program.Workspace().stage;
    state::AppState& app = stage.app;
    ui::MainWindow& window = program.MainWindow();
    app.colorModel = o.colorModel == "mono" ? state::kColorModelMono : state::kColorModelRGB;
    // The program's start-up: device, scene and viewport, then its render settings.
    if (!scene::CreateViewDevice(program.ViewWindow(), stage) || !scene::ApplyStartUpRenderSettings(window, stage))
        throw CLI::RuntimeError(1);
    if (o.filter == "nearest" && !scene::ToggleTextureFiltering(window, app)) throw CLI::RuntimeError(1);
    if (o.dither && !scene::ToggleDither(window, app)) throw CLI::RuntimeError(1);
    if (o.noMarker) RemoveLightMarkers(*app.scene);
    if (!o.backdrop.empty()) {
        const rm::Result set = scene::SetBackdrop(stage, AsPath(o.backdrop));
        if (rm::Failed(set)) Fail(o.backdrop, "Cannot read the backdrop", TextureReason(AsPath(o.backdrop), set));
    }

    std::vector<std::string> read;
    doc::Workspace& workspace = program.Workspace();
    const std::vector<Shown> shown =
        IsCharacterPath(o.path) ? OpenCharacter(workspace, o, read) : OpenSkin(workspace, o, read);
    constexpr float kDegrees = std::numbers::pi_v<float> / 180.0f;
    for (const Shown& s : shown) {
        scene::SelectObject(stage, s.mesh, s.frame);
        // A skin opens in the bone colours, as the program shows it.
        if (o.select != "all") {
            s.record->selection = SelectorIndex(*s.record, o.select);
            skin::ColorSelection(*s.record);
            if (!scene::UploadVertices(*s.mesh, *s.record)) throw CLI::RuntimeError(1);
        }
        // The Renderer menu's choices, for the selected skin.
        scene::SetFillMode(window, stage, o.fill == "points"      ? D3DRMFILL_POINTS
                                          : o.fill == "wireframe" ? D3DRMFILL_WIREFRAME
                                                                  : D3DRMFILL_SOLID);
        scene::SetShadeMode(window, stage, o.shade == "flat"    ? D3DRMSHADE_FLAT
                                           : o.shade == "phong" ? D3DRMSHADE_PHONG
                                                                : D3DRMSHADE_GOURAUD);
        if (o.unlit) scene::SetLighting(window, stage);
        if ((o.yaw != 0 && rm::Failed(s.frame->AddRotation(D3DRMCOMBINE_AFTER, 0, 1, 0, o.yaw * kDegrees))) ||
            (o.pitch != 0 && rm::Failed(s.frame->AddRotation(D3DRMCOMBINE_AFTER, 1, 0, 0, o.pitch * kDegrees))))
            Fail(o.path, "Cannot turn the skin.");
    }
    rm::Frame* const frame = shown.front().frame;
    rm::Mesh* const mesh = shown.front().mesh;
    // Lights go 3 units in front of the camera as the program starts it, so that a fitted view sees them
    // light the skin's face; the box is the skin's, so the skin is selected again after them.
    for (const std::string& kind : o.lights) {
        const auto* entry = std::find_if(std::begin(kLightKinds), std::end(kLightKinds),
                                         [&](const auto& k) { return kind == k.first; });
        if (scene::AddNewLight(entry->second, stage) != 1) throw CLI::RuntimeError(1);
    }
    if (!o.lights.empty()) scene::SelectObject(stage, mesh, frame);
    if (o.box) scene::ToggleBoundingBoxes(stage);
    if (o.fit) FitCamera(app, shown);
    return {read, shown};
}

}  // namespace cli

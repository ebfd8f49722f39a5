#include "scene/SkinLoading.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>
#include <vector>

#include "archive/ArchiveMember.h"
#include "rm/Frame.h"
#include "scene/Selection.h"
#include "scene/SkinMesh.h"
#include "scene/SkinTextures.h"
#include "skin/SknReader.h"
#include "skin/VertexSkinning.h"
#include "ui/BoneSelector.h"
#include "ui/ErrorBox.h"

namespace scene {
namespace {

// Reads the record, or null once the reason was shown.
using SkinParser = std::function<std::unique_ptr<skin::SkinRecord>()>;

// The steps after the frame is made; false once a step has said why it failed.
bool BuildSkin(const SkinParser& parse, const std::string& bitmapPath, state::AppState& app, const SkinFrame& made) {
    std::unique_ptr<skin::SkinRecord> record = parse();
    if (!record) return false;
    skin::SkinVertices(*record, skin::SkinUsesTranslations(*record));
    if (!AddSkinGroup(*made.mesh, *record) || !LoadOpeningTextures(*made.mesh, *record, bitmapPath)) return false;
    record->tag = skin::kSkinTag;
    const skin::SkinRecord& attached = *record;
    // Unattached, the record is still ours and goes with the rest.
    if (!AttachSkinRecord(*made.mesh, *made.frame, record)) return false;
    SelectObject(made.mesh.get(), made.frame.get());
    // Cannot fail for a finite point.
    static_cast<void>(made.frame->SetPosition(app.scene.get(), {0, 0, 0}));
    ListSkinBones(attached);
    return true;
}

// The one loading path, whichever way the skin's bytes arrive.
int LoadSkin(const SkinParser& parse, const std::string& bitmapPath, state::AppState& app) {
    SkinFrame made;
    if (!CreateSkinFrame(app, &made)) return kSkinRefused;
    bool built = false;
    try {
        built = BuildSkin(parse, bitmapPath, app, made);
    } catch (const std::bad_alloc&) {
        ui::ErrorBox("Failed to Allocate Necessary Memory\n");
    } catch (const std::length_error&) {
        ui::ErrorBox("Failed to Allocate Necessary Memory\n");
    }
    if (built) return kSkinLoaded;
    // Taken out of the scene, not only let go: the scene would keep the empty frame.
    if (state::G().SelectedFrame == made.frame.get()) ClearSelection();
    static_cast<void>(app.scene->DeleteChild(made.frame.get()));
    return kSkinRefused;
}

}  // namespace

int ReadSkin(const std::string& skinPath, const std::string& bitmapPath, state::AppState& app) {
    const std::optional<archive::MemberPath> member = archive::MemberOf(skinPath);
    if (!member) return LoadSkin([&] { return skin::ParseSkin(skinPath); }, bitmapPath, app);
    std::vector<std::uint8_t> bytes;
    archive::Problem problem;
    if (!archive::ReadMember(*member, &bytes, &problem)) {
        const std::string why = problem.reason.empty() ? problem.words : problem.words + " (" + problem.reason + ")";
        ui::ErrorBox("Failed to open Skin File\n%s", why.c_str());
        return kSkinRefused;
    }
    return ReadSkinBytes(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), skinPath,
                         bitmapPath, app);
}

int ReadSkinBytes(std::string_view bytes, const std::string& skinPath, const std::string& bitmapPath,
                  state::AppState& app) {
    return LoadSkin([&] { return skin::ParseSkinBytes(bytes, skinPath); }, bitmapPath, app);
}

void ListSkinBones(const skin::SkinRecord& record) {
    ui::BoneSelector* selector = state::G().BoneSelector;
    if (!selector) return;
    selector->Clear();
    for (std::uint32_t b = 0; b < record.boneCount && b < record.boneNames.size(); ++b)
        selector->AddEntry(record.boneNames[b]);
    selector->AddEntry("All");
    selector->AddEntry("None");
    selector->Select(static_cast<int>(record.selection));
}

}  // namespace scene

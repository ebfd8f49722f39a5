/*
 * Brings a skin into the scene by one path, whether it comes as a file, an archive entry, bytes in
 * memory or a finished record. Each entry point wraps its source in a parser and passes it to
 * LoadSkin, which makes the frame and mesh, lets BuildSkin run the steps in order, and takes the
 * frame out again if one fails or memory runs out. The parser runs inside that call, so the
 * lambdas may refer to the caller's locals.
 */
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
#include "scene/ShownSkin.h"
#include "scene/SkinMesh.h"
#include "scene/SkinTextures.h"
#include "skin/SkinReading.h"
#include "skin/VertexSkinning.h"
#include "ui/BoneSelector.h"
#include "ui/ErrorBox.h"

namespace scene {
namespace {

// Reads the record, or null once the reason was shown.
using SkinParser = std::function<std::unique_ptr<skin::SkinRecord>()>;

// The steps after the frame is made; false once a step has said why it failed.
bool BuildSkin(Stage& stage, const SkinParser& parse, const skin::TextureChoice& texture, const SkinFrame& made,
               ShownSkin* out) {
    std::unique_ptr<skin::SkinRecord> record = parse();
    if (!record) return false;
    // Places the vertices before AddSkinGroup uploads them to the mesh.
    skin::SkinVertices(*record, skin::SkinUsesTranslations(*record));
    if (!AddSkinGroup(*made.mesh, *record) || !LoadOpeningTextures(stage, *made.mesh, *record, texture(*record)))
        return false;
    // Needed before the ShownSkin is made, which expects its mesh to be a visual of its frame
    // already.
    if (!AddSkinVisual(*made.mesh, *made.frame)) return false;
    // Taken before the record is moved away. Moving the unique_ptr hands over the pointer only, so
    // this reference stays good while *out holds the record.
    const skin::SkinRecord& attached = *record;
    *out = ShownSkin(stage, std::move(record), made);
    SelectObject(stage, made.mesh.get(), made.frame.get());
    // Cannot fail for a finite point.
    static_cast<void>(made.frame->SetPosition(stage.app.scene.get(), {0, 0, 0}));
    ListSkinBones(stage.ui.boneSelector, attached);
    return true;
}

// The one loading path, whichever way the skin's bytes arrive.
int LoadSkin(Stage& stage, const SkinParser& parse, const skin::TextureChoice& texture, ShownSkin* out) {
    SkinFrame made;
    if (!CreateSkinFrame(stage, &made)) return kSkinRefused;
    bool built = false;
    try {
        // If this throws, built keeps its false and the cleanup below runs as for any failed step.
        built = BuildSkin(stage, parse, texture, made, out);
    } catch (const std::bad_alloc&) {
        ui::ErrorBox("Failed to Allocate Necessary Memory\n");
    } catch (const std::length_error&) {
        ui::ErrorBox("Failed to Allocate Necessary Memory\n");
    }
    if (built) return kSkinLoaded;
    // Taken out of the scene, not only let go: the scene would keep the empty frame.
    if (stage.picked.frame == made.frame.get()) ClearSelection(stage);
    static_cast<void>(stage.app.scene->DeleteChild(made.frame.get()));
    return kSkinRefused;
}

// The choice refers to bitmapPath and does not copy it, so the string must outlive the load.
skin::TextureChoice Given(const std::string& bitmapPath) {
    return [&bitmapPath](const skin::SkinRecord&) { return bitmapPath; };
}

}  // namespace

int ReadSkin(Stage& stage, const std::string& skinPath, const std::string& bitmapPath, ShownSkin* out) {
    return ReadSkin(stage, skinPath, Given(bitmapPath), out);
}

int ReadSkin(Stage& stage, const std::string& skinPath, const skin::TextureChoice& texture, ShownSkin* out) {
    // A named local, so that it lasts for the whole load and not just this statement.
    const ui::ErrorSubject about(skinPath);
    const std::optional<archive::MemberPath> member = archive::MemberOf(skinPath);
    if (!member) return LoadSkin(stage, [&] { return skin::ParseSkin(skinPath); }, texture, out);
    std::vector<std::uint8_t> bytes;
    archive::Problem problem;
    if (!archive::ReadMember(*member, &bytes, &problem)) {
        // The reason is added in brackets only when there is one: words "A" and reason "B" give "A
        // (B)".
        const std::string why = problem.reason.empty() ? problem.words : problem.words + " (" + problem.reason + ")";
        ui::ErrorBox("Failed to open Skin File\n%s", why.c_str());
        return kSkinRefused;
    }
    // A view into bytes, which stays alive and unchanged until LoadSkin returns.
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return LoadSkin(stage, [&] { return skin::ParseSkinBytes(text, skinPath); }, texture, out);
}

int ReadSkinBytes(Stage& stage, std::string_view bytes, const std::string& skinPath, const std::string& bitmapPath,
                  ShownSkin* out) {
    const ui::ErrorSubject about(skinPath);
    return LoadSkin(stage, [&] { return skin::ParseSkinBytes(bytes, skinPath); }, Given(bitmapPath), out);
}

int AddSkinRecord(Stage& stage, std::unique_ptr<skin::SkinRecord> record, const std::string& bitmapPath,
                  ShownSkin* out) {
    // Gives the record away, so this parser works once; BuildSkin calls it a single time.
    return LoadSkin(stage, [&] { return std::move(record); }, Given(bitmapPath), out);
}

void ListSkinBones(ui::BoneSelector* selector, const skin::SkinRecord& record) {
    if (!selector) return;
    selector->Clear();
    // Entry numbers are bone indices here, which lets the record's selection serve as the entry to
    // select. With three named bones they take 0 to 2, "All" is 3 and "None" is 4.
    for (std::uint32_t b = 0; b < record.boneCount && b < record.boneNames.size(); ++b)
        selector->AddEntry(record.boneNames[b]);
    selector->AddEntry("All");
    selector->AddEntry("None");
    selector->Select(static_cast<int>(record.selection));
}

}  // namespace scene

/*
 * Loads a skin's own and blank textures into its record and puts one of the two on the mesh's
 * group. Loading and showing are separate steps: the loaders fill record.texture and
 * record.blankTexture, then Show hands one of them to the group, steered by textureIsBlank.
 * Opening a skin comes first, since it sets the paths and the flag that reloading, replacing and
 * toggling start from. Toggling reads no file and works with the textures already loaded.
 */
#include "scene/SkinTextures.h"

#include <filesystem>
#include <memory>
#include <system_error>

#include "archive/ArchiveMember.h"
#include "rm/ErrorText.h"
#include "rm/FileBytes.h"
#include "rm/Root.h"
#include "rm/SearchPath.h"
#include "scene/ArchiveInput.h"
#include "scene/ShownSkin.h"
#include "scene/SkinMesh.h"
#include "state/AppState.h"
#include "ui/ErrorBox.h"

namespace scene {
namespace {

// What the textures are read with, or null after saying so.
rm::Root* TextureLoader(const Stage& stage) {
    rm::Root* root = stage.root.get();
    if (!root) ui::ErrorBox("Failed to create Direct3DRM.\n%s", rm::ErrorText(D3DRMERR_BADOBJECT));
    return root;
}

// Null when the bitmap does not load: a missing or unreadable bitmap is no fault here.
std::shared_ptr<rm::Texture> Load(rm::Root& root, const std::string& nameOrPath) {
    std::shared_ptr<rm::Texture> texture;
    if (rm::Failed(LoadTextureFile(root, nameOrPath, &texture))) return nullptr;
    return texture;
}

void Show(rm::Mesh& mesh, const skin::SkinRecord& record, std::shared_ptr<rm::Texture> texture) {
    if (const rm::Result r = mesh.SetGroupTexture(record.groupId, std::move(texture)); rm::Failed(r))
        ui::ErrorBox("Failed to SetGroupTexture().\n%s", rm::ErrorText(r));
}

// The own texture from texturePath (true), or else skinblank.bmp through the search path in its place.
bool LoadOwnOrBlank(rm::Root& root, skin::SkinRecord& record) {
    // An empty path skips the load and goes straight to the fallback.
    record.texture = record.texturePath.empty() ? nullptr : Load(root, record.texturePath);
    if (record.texture) return true;
    // The path changes along with the texture, so a later reload reads skinblank.bmp, and
    // ReplaceSkinTexture can tell from the path that the fallback was taken.
    record.texturePath = kBlankTextureName;
    record.texture = Load(root, record.texturePath);
    return false;
}

}  // namespace

std::string BlankTexturePath(const std::string& startDirectory) {
    const std::string inStart = startDirectory + kBlankTextureName;
    std::error_code ec;
    // The error_code overload keeps a failed file query from throwing; it then counts as not
    // found.
    if (!startDirectory.empty() && std::filesystem::is_regular_file(inStart, ec)) return inStart;
    if (const auto found = rm::SearchPath::Find(kBlankTextureName)) return found->string();
    return inStart;
}

bool LoadOpeningTextures(const Stage& stage, rm::Mesh& mesh, skin::SkinRecord& record, const std::string& bitmapPath) {
    // Both references are dropped before the root is checked, so a false return leaves the record
    // without textures.
    record.texture = nullptr;
    record.blankTexture = nullptr;
    rm::Root* root = TextureLoader(stage);
    if (!root) return false;
    record.blankTexturePath = BlankTexturePath(stage.startDirectory);
    record.blankTexture = Load(*root, record.blankTexturePath);
    record.texturePath = bitmapPath;
    // On false, record.texture may still be set, holding the fallback bitmap; only the return
    // value tells whether the own one loaded.
    if (LoadOwnOrBlank(*root, record)) {
        Show(mesh, record, record.texture);
        record.textureIsBlank = 0;
        return true;
    }
    if (record.blankTexture) Show(mesh, record, record.blankTexture);
    record.textureIsBlank = 1;
    return true;
}

void LoadSkinTextures(const Stage& stage, rm::Mesh& mesh, skin::SkinRecord& record) {
    rm::Root* root = TextureLoader(stage);
    if (!root) return;
    // Cleared only once there is a root to load with; without one the old textures stay.
    record.texture = nullptr;
    record.blankTexture = nullptr;
    record.blankTexture = Load(*root, record.blankTexturePath);
    static_cast<void>(LoadOwnOrBlank(*root, record));  // which one loaded does not change what is shown
    if (record.textureIsBlank == 1 && record.blankTexture)
        Show(mesh, record, record.blankTexture);
    else if (record.texture)
        Show(mesh, record, record.texture);
}

void ReplaceSkinTexture(const Stage& stage, rm::Mesh* mesh, const std::string& path) {
    if (!mesh) {
        ui::ErrorBox("No Mesh Selected");
        return;
    }
    skin::SkinRecord* record = SkinRecordOf(stage, mesh);
    if (!record) {
        ui::ErrorBox("Can't Load Texture for a Non-SIMs Mesh (you may have a light selected).\n");
        return;
    }
    if (!path.empty()) record->texturePath = path;
    // Copied before the load, because LoadOwnOrBlank overwrites texturePath when it falls back.
    // Comparing the two afterwards shows whether it did; a skin already on skinblank.bmp by name
    // reports nothing.
    const std::string wanted = record->texturePath;
    LoadSkinTextures(stage, *mesh, *record);
    // A bitmap the user asked for that does not load is said, not silently swapped for the blank one.
    if (wanted != kBlankTextureName && record->texturePath == kBlankTextureName) {
        const ui::ErrorSubject about(wanted, BitmapProblem(wanted));
        ui::ErrorBox("Can't Load Texture: the skin shows the blank texture");
    }
}

bool RereadOwnTexture(const Stage& stage, rm::Mesh& mesh, skin::SkinRecord& record, std::string* reason) {
    rm::Root* root = stage.root.get();
    std::shared_ptr<rm::Texture> texture;
    // Loads into a local, so the record's good texture is replaced only after success. A missing
    // root is treated as a failed load.
    const rm::Result loaded = root ? LoadTextureFile(*root, record.texturePath, &texture) : D3DRMERR_BADOBJECT;
    if (rm::Failed(loaded)) {
        // The system's words when it would not open the file, else what the loader found.
        const std::string why = archive::MemberOf(record.texturePath) ? std::string() : rm::OpenFailureReason(record.texturePath);
        // For an archive member why is empty, so the loader's error text is given.
        if (reason) *reason = why.empty() ? rm::ErrorText(loaded) : why;
        return false;
    }
    record.texture = texture;
    // While the blank texture is shown only the record changes; ToggleSkinTexture brings the new
    // bitmap to the group later.
    if (record.textureIsBlank == 0) Show(mesh, record, std::move(texture));
    return true;
}

void ToggleSkinTexture(const Stage& stage, rm::Mesh* mesh) {
    skin::SkinRecord* record = SkinRecordOf(stage, mesh);
    if (!record) return;
    // Leaving the blank texture needs an own one. Without it the branch below shows the blank one
    // again and the flag stays 1.
    if (record->textureIsBlank == 1 && record->texture) {
        Show(*mesh, *record, record->texture);
        record->textureIsBlank = 0;
    } else if (record->blankTexture) {
        Show(*mesh, *record, record->blankTexture);
        record->textureIsBlank = 1;
    }
}

}  // namespace scene

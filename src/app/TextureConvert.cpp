/*
 * Turns the texture a skin shows into a bitmap of the game's kind, saves it and shows the result
 * on the skin. The two entry points, by selection and by texture file, only pick a document and
 * hand it to ConvertTextureForGame. That converts in memory before it asks for a path, so a
 * picture that cannot be converted or a cancelled dialog writes nothing. After the save the path
 * decides: the file already shown is read again, while another one goes in as a replacement.
 */
#include "app/TextureConvert.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>
#include <vector>

#include <QImage>

#include "archive/ArchiveMember.h"
#include "character/SkinTexture.h"
#include "doc/Commands.h"
#include "doc/Workspace.h"
#include "image/GameTexture.h"
#include "interop/GltfTexture.h"
#include "scene/SkinTextures.h"
#include "skin/FileNames.h"
#include "skin/SaveFile.h"
#include "ui/ErrorBox.h"

namespace app {
namespace {

namespace fs = std::filesystem;

// The length check comes first because size() - 4 would wrap round on a shorter path. The cast
// keeps bytes above 127 from reaching tolower as negative values, which is undefined.
bool EndsWithBmp(const std::string& path) {
    if (path.size() < 4) return false;
    std::string tail = path.substr(path.size() - 4);
    for (char& c : tail) c = char(std::tolower(static_cast<unsigned char>(c)));
    return tail == ".bmp";
}

// Equal text matches even when no such file exists; equivalent also matches two spellings of one
// file. With ec an error does not throw and counts as not the same.
bool SameFile(const std::string& a, const std::string& b) {
    std::error_code ec;
    return a == b || fs::equivalent(a, b, ec);
}

bool HasOwnTexture(const skin::SkinRecord& record) {
    return record.texture && !record.texturePath.empty() && record.texturePath != scene::kBlankTextureName;
}

// The texture's own file name, an archive's entry's too.
std::string FileNameOf(const std::string& texturePath) {
    const std::optional<archive::MemberPath> member = archive::MemberOf(texturePath);
    return fs::path(member ? member->entry : texturePath).filename().string();
}

}  // namespace

// Starts from the largest side, which stays when none holds the picture: with 256 as the largest,
// 300 by 100 gives 256.
int GameSideFor(int width, int height) {
    if (image::IsGameTextureSize(width, height)) return 0;
    const int longer = std::max(width, height);
    int side = image::kGameTextureSides[0];
    // The sides run from the largest down: the last one that still holds the picture is the nearest.
    for (const int s : image::kGameTextureSides)
        if (s >= longer) side = s;
    return side;
}

// The ids are compared as whole strings, so they must stay the same as those the game check puts
// in its findings.
bool ConversionMends(const skin::GameFinding& finding) {
    static constexpr const char* kMended[] = {"texture-depth", "texture-rle", "texture-size", "texture-large"};
    return std::any_of(std::begin(kMended), std::end(kMended), [&](const char* id) { return finding.id == id; });
}

std::string ConvertedTexturePreset(const doc::SkinDocument& document) {
    const skin::SkinRecord& record = document.Record();
    const std::optional<archive::MemberPath> member = archive::MemberOf(record.texturePath);
    // The name is appended to this folder with no separator added. For an archive's entry it is
    // the archive's folder, as the entry has none on disk.
    const std::string folder = skin::DirectoryPart(member ? member->archive : record.texturePath);
    // The rule's first name is the one the game looks for; only its names are wanted here, not the search.
    const character::TextureSearch search = character::FindSkinTexture(document.Source(), record.textureName, {});
    return folder + (search.names.empty() ? FileNameOf(record.texturePath) : search.names.front());
}

void ConvertTextureForGame(Session& session, const ShellServices& shell, doc::SkinDocument& document) {
    skin::SkinRecord& record = document.Record();
    const auto tell = [&](const std::string& text) {
        if (shell.showMessage) shell.showMessage(kConvertTextureCaption, text);
    };
    // This must come before the picture is made, since record.texture is dereferenced there.
    if (!HasOwnTexture(record)) {
        tell("The skin shows no texture of its own to convert.\nGive it one with View > New Texture first.");
        return;
    }
    // The texture as it is shown, so that one from an archive converts as well as a file.
    const QImage picture = interop::PictureOfTexture(*record.texture);
    const std::vector<std::uint8_t> bytes =
        image::GameTextureBytes(picture, GameSideFor(picture.width(), picture.height()), image::Dither::None);
    if (bytes.empty()) {
        tell("The texture cannot be made into a bitmap: it is too large.");
        return;
    }
    if (!shell.askSaveTextureFile) return;
    const std::optional<std::string> path = shell.askSaveTextureFile("Save the Texture for the Game", ConvertedTexturePreset(document));
    if (!path) return;
    if (!EndsWithBmp(*path)) {
        tell("The game's textures are bitmaps: save it under a name that ends in .bmp.");
        return;
    }
    // An archive's entry never counts as replaced, because the bitmap is saved as a file of its
    // own.
    const bool replacesShown = !archive::MemberOf(record.texturePath) && SameFile(*path, record.texturePath);
    // Without a confirm callback the answer counts as no, so the shown file is not overwritten
    // unasked.
    if (replacesShown &&
        !(shell.confirm && shell.confirm(kConvertTextureCaption, "Replace " + FileNameOf(*path) +
                                                                     ", the texture the skin shows, with the converted "
                                                                     "one?\nThe picture as it is now is not kept.")))
        return;
    if (const skin::SaveOutcome saved =
            skin::SaveFileAtomically(*path, {reinterpret_cast<const char*>(bytes.data()), bytes.size()});
        !saved) {
        tell(saved.error);
        return;
    }
    if (replacesShown) {
        // The same file with new contents: nothing of the skin changed.
        std::string why;
        // A failed reading is only told: the file is already written, so the workspace and the
        // shell still hear of it below.
        if (!scene::RereadOwnTexture(session.workspace.stage, document.Shown().Mesh(), record, &why))
            tell("The converted texture was saved but cannot be read back (" + why + ").");
        session.workspace.Changed();
    } else {
        doc::ReplaceTexture(session.workspace, document, *path);
    }
    // record is a reference, so the path is read here as it stands after the replacement, not as
    // it was at the start.
    if (shell.skinOpened) shell.skinOpened(document.Source(), record.texturePath);
}

void ConvertSelectedTexture(Session& session, const ShellServices& shell) {
    doc::SkinDocument* document = session.workspace.SelectedDocument();
    if (!document) {
        ui::ErrorBox("No Mesh Selected");
        return;
    }
    ConvertTextureForGame(session, shell, *document);
}

void ConvertShownTexture(Session& session, const ShellServices& shell, const std::string& textureFile) {
    for (doc::SkinDocument* document : session.workspace.Documents()) {
        const skin::SkinRecord& record = document->Record();
        // The plain comparison lets an archive's entry match by its path text. Only the first skin
        // found is converted, even when several show the file.
        if (HasOwnTexture(record) && (record.texturePath == textureFile || SameFile(record.texturePath, textureFile))) {
            ConvertTextureForGame(session, shell, *document);
            return;
        }
    }
    if (shell.showMessage)
        shell.showMessage(kConvertTextureCaption, "No open skin shows " + textureFile + " any more.");
}

}  // namespace app

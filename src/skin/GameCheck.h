#pragma once
// What the game would refuse in a skin and its texture, or take and show wrongly: each finding with a
// short id, the file it is about, a severity and one line a modder can act on. Nothing here changes or
// refuses anything; the findings are for a report.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "skin/SkinRecord.h"
#include "skin/TextureChoice.h"

namespace skin {

// A note is none of the game's rules: a limit of this program's own (face splitting), said for the user's
// sake; it counts as neither an error nor a warning.
enum class Severity { Warning, Error, Note };

struct GameFinding {
    std::string id;    // short and stable, for scripts: "skin-name", "texture-rle", ...
    std::string file;  // the file as it was named to the check
    Severity severity = Severity::Error;
    std::string message;  // one line, no line break
};

// The limits the findings are measured against.
// Face splitting refuses skins of this many regular vertices or more.
inline constexpr std::uint32_t kGameCheckVertexLimit = 2000;
// A texture coordinate further than this outside 0..1 samples another part of the picture than meant.
inline constexpr float kGameCheckUvMargin = 0.5f;
inline constexpr std::uint32_t kGameTextureMinSide = 32;
inline constexpr std::uint32_t kGameTextureMaxSide = 256;  // larger: only the newer editions take them

[[nodiscard]] const char* SeverityName(Severity severity);  // "error", "warning", "note"
[[nodiscard]] bool HasError(const std::vector<GameFinding>& findings);

// The findings of a skin as read: its first line against the file's base name, its bones against the
// standard skeleton, the order of the bindings, faces, blends, texture coordinates and counts. file is
// the skin file's name or path as the findings name it; the skin name must be the base name (without the
// extension) of gameName, or of file when gameName is empty (an archive's entry is named by its entry).
[[nodiscard]] std::vector<GameFinding> CheckSkinRecord(const SkinRecord& record, std::string_view file,
                                                       std::string_view gameName = {});

// The findings only the text of a skin file shows (the record cannot): an end without a line break.
[[nodiscard]] std::vector<GameFinding> CheckSkinText(std::string_view text, std::string_view file);

// Reads the skin from its bytes (a text skin or a binary mesh, told apart by content), then the checks
// above (the text's only for a text skin); a skin the reader refuses gives one finding "unreadable" with
// the reader's reason.
[[nodiscard]] std::vector<GameFinding> CheckSkinBytes(std::span<const unsigned char> bytes, std::string_view file,
                                                      std::string_view gameName = {});

// The findings of a texture's bytes: a readable bitmap, 8 bits with a palette, uncompressed, square with
// a power-of-two side from kGameTextureMinSide (above kGameTextureMaxSide a warning).
[[nodiscard]] std::vector<GameFinding> CheckTextureBytes(std::span<const unsigned char> bytes, std::string_view file);

// Whether the bitmap is the one the skin names: the game looks the texture up by the skin's texture name.
[[nodiscard]] std::vector<GameFinding> CheckTextureName(const SkinRecord& record, std::string_view skinFile,
                                                        std::string_view textureFile);

// The skin's texture name as a bitmap file name: ".bmp" added unless it ends in it (in any case).
[[nodiscard]] std::string TextureFileName(std::string_view textureName);

// The files themselves: a file that cannot be read gives one finding ("unreadable", or "texture-unreadable")
// with the system's reason.
[[nodiscard]] std::vector<GameFinding> CheckSkinFile(const std::string& path);
[[nodiscard]] std::vector<GameFinding> CheckTextureFile(const std::string& path);

// What of the texture CheckSkinAndTexture looks at: all of it, or only whether it is the one the skin
// names (for a bitmap that goes with many skins and is checked once on its own).
enum class TextureCheck { Whole, NameOnly };

// A skin and the bitmap it is shown with (found by the caller: the texture rule lives above this layer).
// texturePath empty: none was found, a warning "texture-missing" (the skin shows blank).
[[nodiscard]] std::vector<GameFinding> CheckSkinAndTexture(const std::string& skinPath, const std::string& texturePath,
                                                           TextureCheck check = TextureCheck::Whole);
// As above, the bitmap chosen for the record read (a skin that cannot be read has no texture to check).
[[nodiscard]] std::vector<GameFinding> CheckSkinAndTexture(const std::string& skinPath, const TextureChoice& texture,
                                                           TextureCheck check = TextureCheck::Whole);

}  // namespace skin

#pragma once
// The skin file writer: one record per CR LF line in the reader's grammar, texture coordinates in "%f",
// vertices in "%g" (three exponent digits), each bone's warp baked into its vertices in the bone's own
// space. The bytes are built apart from the saving, so they can be checked without a disk.
#include <optional>
#include <string>
#include <string_view>

#include "skin/SkinRecord.h"
#include "ui/WorkProgress.h"

namespace skin {

// Exactly one of the two is set: the file's text, or why the record cannot be written, in words for a
// message box.
struct [[nodiscard]] SknText {
    std::string text;
    std::string refusal;
    bool cancelled = false;  // the progress asked to stop; refusal is kSaveCancelledText
    explicit operator bool() const { return refusal.empty(); }
};

// Why a skin was not written when its progress asked to stop.
inline constexpr const char* kSaveCancelledText = "The skin was not saved: the save was cancelled";

// The skin file of record with skinName on its first line. Vertices are warped as WarpInBoneSpace says,
// without pose, skeleton or blends; the record is not changed. Refuses what the reader would not take
// back: counts out of step with the arrays or with the bones, indexes past the vertices, a name that is
// empty, too long or holds white space, a value that is not finite. progress (may be null) is told of the
// vertices written, of the vertex and blend count in all; when it asks to stop, nothing is returned.
SknText SknFileText(const SkinRecord& record, std::string_view skinName, ui::WorkProgress* progress = nullptr);

struct [[nodiscard]] SkinSaveOutcome {
    bool ok = false;
    std::string error;  // why the skin file was not written; empty on success
    std::string path;   // the skin file's path, with ".skn" added when it had no extension
    // The character file, when asked for: its path, and why it was not written (empty when it was). Its
    // failure does not undo the skin's save.
    std::string cmxPath;
    std::string cmxError;
    bool cancelled = false;  // progress asked to stop: error is kSaveCancelledText, nothing was written
    explicit operator bool() const { return ok; }
};

// The bone a character file wears a skin on when nothing else says: its one bone, else PELVIS.
[[nodiscard]] std::string_view WornBoneOf(const SkinRecord& record);

// The two kinds of skin file: text (*.skn) and binary mesh (*.bmf).
enum class SkinFileFormat { Text, Binary };

// The kind a path's extension names, ".skn" or ".bmf" in any case; nullopt for any other or none.
[[nodiscard]] std::optional<SkinFileFormat> SkinFileFormatOf(std::string_view path);

// The bytes SaveSkin writes for record under skinName in format, or why not (refusal set, bytes empty).
struct [[nodiscard]] SkinBytes {
    std::string bytes;
    std::string refusal;
    bool cancelled = false;  // the progress asked to stop; refusal is kSaveCancelledText
    explicit operator bool() const { return refusal.empty(); }
};
SkinBytes SkinFileBytes(const SkinRecord& record, std::string_view skinName, SkinFileFormat format,
                        ui::WorkProgress* progress = nullptr);

// Saves record to path (".skn", or ".bmf" for a binary mesh, appended unless its file name has a dot) in
// format (SknFileText or BmfFileBytes) through SaveFileAtomically. On
// success the record takes the path as skinPath and its BaseName as skinName, and modified is cleared;
// then, with writeCmx, the character file goes beside it (WriteCmx on WornBoneOf). On failure the record
// and whatever was on disk stay as they were. The display vertices are never touched. progress (may be null) follows the text's vertices and is asked once more
// before the file is written; a stop there or before leaves the record and the disk as they were.
SkinSaveOutcome SaveSkin(SkinRecord& record, std::string_view path, bool writeCmx,
                         SkinFileFormat format = SkinFileFormat::Text, ui::WorkProgress* progress = nullptr);

}  // namespace skin

#pragma once
// Reading and writing character files. One reader for both forms, told apart by content (a text file
// starts with a "//" comment line, a binary one with its skeleton count), and a writer for each form.
// Strict: every count is checked against the rest of the file before anything is made for it, nothing is
// read outside the bytes, and a refusal names the file, the line (text) or byte offset (binary) and what
// was wrong. What a reader accepts, the writer of its form gives back byte for byte.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "character/CharacterFile.h"
#include "skin/SaveFile.h"

namespace character {

// A text file's lines as read, each with its line end, so that writing the record again gives the same
// bytes: a field whose line still means the field's value is written as it was read ("0.050" stays
// "0.050"); a changed one is written our way.
struct TextSpelling {
    std::string comment;              // line 1
    std::string version;              // line 2
    std::vector<std::string> fields;  // one line per field, in file order
    std::string tail;                 // the blank lines after the last field
    bool operator==(const TextSpelling&) const = default;
};

// Exactly one of character and refusal is set.
struct [[nodiscard]] ParsedCharacter {
    std::optional<CharacterFile> character;
    CharacterForm form = CharacterForm::Text;
    TextSpelling spelling;  // text files only
    std::string refusal;    // "PATH: line 12: what was wrong"
};

// Larger files are refused unread.
inline constexpr std::size_t kMaxCharacterFileBytes = std::size_t{64} << 20;

// A whole file's bytes: a regular file (never a pipe or a device), or an archive's entry
// "ARCHIVE.far:ENTRY"; false with problem set ("no such file", the archive's words...) otherwise, and for
// one longer than maxBytes.
[[nodiscard]] bool ReadWholeFile(const std::string& path, std::size_t maxBytes, std::string& bytes, std::string& problem);

// Whether bytes are to be read as a text character file (they begin with "//", or with four text
// characters, which no binary file can).
[[nodiscard]] bool LooksLikeTextCharacter(std::string_view bytes);

// A whole file already in memory; path is only used in messages.
ParsedCharacter ReadCharacterBytes(std::string_view bytes, std::string_view path);
// The regular file at path, or an archive's entry ("ARCHIVE.far:ENTRY").
ParsedCharacter ReadCharacterFile(const std::string& path);

// Why file cannot be written in form (a text line cannot hold a line break or a blank at either end of a
// name; a binary count holds 31 bits; every number is finite), or empty when it can.
[[nodiscard]] std::string WriteProblem(const CharacterFile& file, CharacterForm form);

// The file's bytes in either form; WriteProblem must be empty for form. spelling (may be null) is how a
// text file read before spelled its lines; without one, lines are written our way: CR LF line ends and
// the game's comment line.
[[nodiscard]] std::string CharacterText(const CharacterFile& file, const TextSpelling* spelling = nullptr);
[[nodiscard]] std::string CharacterBinary(const CharacterFile& file);

// Writes the file through the atomic save; a record that the form cannot hold fails without writing.
skin::SaveOutcome SaveCharacterFile(const std::string& path, const CharacterFile& file, CharacterForm form,
                                    const TextSpelling* spelling = nullptr);

}  // namespace character

#pragma once
// The warp file: every bone's warp values by bone name, as text, so a body shape made on one skin can be
// put on any skin with the same bone names. Layout (CR LF line ends; a lone LF reads the same):
//   a comment line, "version 1", the skin's name, the number of bone blocks B, the marker 100,
//   B blocks of "NAME 8" and eight lines "CODE x y z" (codes 101 to 108, WarpCode), then "0".
// The i-th boneNames entry is written with the i-th bones entry, and read back the same way.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "rm/Vector.h"
#include "skin/SkinRecord.h"

namespace skin {

inline constexpr int kWarpFileMarker = 100;
inline constexpr int kWarpLinesPerBone = 8;

// Which triple of a SkinBone a value line holds.
enum WarpCode : std::int32_t {
    kWarpPoseRotation = 101,  // bone-local degrees, mirrored into poseRotations
    kWarpShownPoseRotation = 102,
    kWarpOffset = 103,
    kWarpShownOffset = 104,
    kWarpScale = 105,
    kWarpShownScale = 106,
    kWarpRotation = 107,
    kWarpShownRotation = 108,
};

// Exactly one of the two is set: the file's text, or why it would not read back, in words for a message.
struct [[nodiscard]] WarpText {
    std::string text;
    std::string refusal;
    explicit operator bool() const { return refusal.empty(); }
};

// The whole file for the bones in use: numbers as "%g" with three exponent digits. The skin's name goes
// on its line cut where a line break would be and to 253 characters, so that it stays one line for the
// reader. Refuses a bone name that is empty, longer than a bone name or holds white space, and a value
// that is not a finite number: the file would not read back.
[[nodiscard]] WarpText WarpFileText(const SkinRecord& record);

struct WarpValueLine {
    std::int64_t code = 0;
    rm::Vector3 value{0, 0, 0};
};

struct WarpBlock {
    // At most kMaxBoneNameLength characters; a longer name is cut here, marked tooLong and matches no bone.
    std::string name;
    bool nameTooLong = false;
    std::int64_t lineCount = 0;       // as the block announces it
    std::vector<WarpValueLine> lines;  // those read whole, in file order
};

// What a warp file holds, read as far as it goes.
struct WarpFileReading {
    bool countsRead = false;  // the block count and the marker were both read
    std::int64_t blockCount = 0;
    std::int64_t marker = 0;
    std::vector<WarpBlock> blocks;  // the last one may be cut short when the reading stopped
    std::string skinName;           // the third line as written, trailing blanks dropped (loading ignores it)
    // Empty when everything the counts announced was read (the final "0" is never read); else where and why
    // the reading stopped: "line 12: the value line's third number is missing (the file ends early)".
    std::string stop;

    // Whether the blocks are to be applied at all: the marker is 100 and the count is not 0.
    [[nodiscard]] bool HasBlocks() const { return countsRead && marker == kWarpFileMarker && blockCount != 0; }
};

// Reads the text as the program always has: three lines are skipped unread (each at most 254 characters;
// a longer line counts as more than one), then the block count and the marker, then the blocks. A block
// count of 0, or a marker other than 100, ends the reading there, as does the end of the text or text
// where a number belongs; what came before it stands. Numbers are read in the C locale.
[[nodiscard]] WarpFileReading ReadWarpText(std::string_view text);

// Stores each whole value line of a block whose name equals a boneNames entry in use (the first such
// entry k, exactly, case counts) into the triple of bones[k] its code names; code 101 also sets the
// poseRotations entry of that bone's standard bone. Other codes and unknown names are skipped. Nothing
// else of the record changes (not modified, the pose mode or the display vertices). Returns how many
// triples were stored.
std::size_t ApplyWarpReading(SkinRecord& record, const WarpFileReading& reading);

// Reading a warp file from disk: only a regular file (a pipe would keep the reader waiting), at most
// kMaxWarpFileBytes long (a file of all 29 bones takes about 10 KB).
inline constexpr std::uintmax_t kMaxWarpFileBytes = std::uintmax_t{1} << 20;

struct WarpFileRead {
    bool opened = false;  // false: the file cannot be opened, is no regular file or is too large
    std::string reason;   // why not, when !opened: "it cannot be opened", ...
    WarpFileReading reading;
};
[[nodiscard]] WarpFileRead ReadWarpFile(const std::string& path);

// Reads the warp file at path and applies it to the record (ApplyWarpReading); the display vertices are
// not placed again. A file that cannot be read changes nothing.
struct WarpFileApplied {
    bool opened = false;
    std::string reason;  // as WarpFileRead's, when !opened
    std::string stop;    // as WarpFileReading's: empty when the file was read whole
    std::size_t stored = 0;
};
WarpFileApplied ApplyWarpFile(SkinRecord& record, const std::string& path);

}  // namespace skin

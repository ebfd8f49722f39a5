/*
 * Writes the warp values of a skin's bones as text and reads such text back into a record.
 * WarpFileText checks the bones and then writes header lines, counts and one block per bone. The
 * other way, ReadWarpFile loads the bytes, ReadWarpText moves a Cursor through them to fill a
 * WarpFileReading, and ApplyWarpReading matches its blocks to bones by name. Reading does not
 * touch the record, and text that breaks off keeps the complete value lines before the break,
 * which ApplyWarpFile still stores while passing on the reason for the stop.
 */
#include "skin/WarpValues.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "rm/FileBytes.h"
#include "skin/TextNumbers.h"
#include "skin/TextTokens.h"
#include "skin/VertexSkinning.h"

namespace skin {
namespace {

// ReadWarpText skips this line and the version without comparing them, but each must stay short
// enough for one SkipLine call.
constexpr const char* kCommentLine = "// Warp File. Bone warps by bone name, written by Plindra.";
constexpr const char* kVersionLine = "version 1";
// The header lines are skipped as a 255-byte line buffer takes them: 254 characters at most.
constexpr std::size_t kHeaderLineChars = 254;
// How much of a bad token a message quotes.
constexpr std::ptrdiff_t kMaxQuotedChars = 40;

// Accepts what Cursor::Word can give back unchanged: a single token within the name limit.
bool IsWord(const std::string& name) {
    return !name.empty() && name.size() <= kMaxBoneNameLength &&
           std::none_of(name.begin(), name.end(), [](char c) { return IsTextSpace(static_cast<unsigned char>(c)); });
}

// Six significant digits are kept, so 1.2345678 is written as 1.23457 and reads back slightly
// changed.
void AppendTriple(std::string& out, std::int32_t code, const rm::Vector3& v) {
    out += std::to_string(code);
    for (const float f : {v.x, v.y, v.z}) {
        out += ' ';
        out += FormatG(static_cast<double>(f));
    }
    out += "\r\n";
}

// The triple a code names, or null for any other code.
rm::Vector3* TripleOf(SkinBone& bone, std::int64_t code) {
    // The code stays 64 bits wide, so an oversized number in a file reaches the default instead of
    // being cut down to a valid code. The pointer leads into the given bone.
    switch (code) {
    case kWarpPoseRotation: return &bone.warp.poseRotation;
    case kWarpShownPoseRotation: return &bone.warp.shownPoseRotation;
    case kWarpOffset: return &bone.warp.offset;
    case kWarpShownOffset: return &bone.warp.shownOffset;
    case kWarpScale: return &bone.warp.scale;
    case kWarpShownScale: return &bone.warp.shownScale;
    case kWarpRotation: return &bone.warp.rotation;
    case kWarpShownRotation: return &bone.warp.shownRotation;
    default: return nullptr;
    }
}

// Walks the text once from front to back without copying it, so the text must outlive the cursor.
// Word, Whole and Real return false on failure and leave the line and reason in StopReason;
// callers give up at the first false.
class Cursor {
public:
    explicit Cursor(std::string_view text) : p_(text.data()), end_(text.data() + text.size()) {}

    // Takes one line as a 255-byte fgets buffer does; a CR LF counts as the one line feed it stands for.
    // The line's text (without its line break) goes to *text when given.
    void SkipLine(std::string* text = nullptr) {
        const char* start = p_;
        // Takes at most 254 characters, the line break counting as one. A line of 300 characters
        // therefore needs two calls, the second taking the rest.
        for (std::size_t taken = 0; p_ < end_ && taken < kHeaderLineChars; ++taken) {
            // Set before the next character is taken, so at a line break the text already ends
            // just short of it.
            if (text) text->assign(start, static_cast<std::size_t>(p_ - start));
            // Steps from the CR to its line feed; a CR without one is taken as an ordinary
            // character.
            if (*p_ == '\r' && p_ + 1 < end_ && p_[1] == '\n') ++p_;
            if (*p_++ == '\n') {
                ++line_;
                return;
            }
        }
        // Reached at the limit or at the end of the text: no break was taken, so the line number
        // stays as it was.
        if (text) text->assign(start, static_cast<std::size_t>(p_ - start));
    }

    bool Word(std::string& out, bool& tooLong, const std::string& what) {
        if (!Skip(what)) return false;
        const char* start = p_;
        while (p_ < end_ && !IsTextSpace(static_cast<unsigned char>(*p_))) ++p_;
        const auto n = static_cast<std::size_t>(p_ - start);
        // The whole token is consumed even when the name is cut, so the next read starts at the
        // line count and not inside the name. The flag keeps the cut name from being matched to a
        // bone.
        tooLong = n > kMaxBoneNameLength;
        out.assign(start, std::min(n, kMaxBoneNameLength));
        return true;
    }

    // The position moves on only after success, so NotANumber can still quote the bad token.
    bool Whole(std::int64_t& out, const std::string& what) {
        if (!Skip(what)) return false;
        const TokenRead r = ReadWholeToken(p_, end_, out);
        if (r.status == TokenStatus::OutOfRange) return Stop(what + " is out of range");
        if (r.status != TokenStatus::Ok) return NotANumber(what, "a whole number");
        p_ = r.end;
        return true;
    }

    // Both "nan" and "inf" are reported as not finite, while 1e99, too large for a float, is
    // reported as no number. A tiny value such as 1e-50 is taken as zero.
    bool Real(float& out, const std::string& what) {
        if (!Skip(what)) return false;
        const TokenRead r = ReadRealToken(p_, end_, out);
        if (r.status == TokenStatus::NotFinite) return NotANumber(what, "a finite number");
        if (r.status != TokenStatus::Ok) return NotANumber(what, "a number");
        p_ = r.end;
        return true;
    }

    std::string& StopReason() { return stop_; }

private:
    // Counts line feeds as it passes them, so a message gives the line of the token itself. Line
    // breaks are plain white space here, so a block's numbers may be spread over lines in any way.
    bool Skip(const std::string& what) {
        while (p_ < end_ && IsTextSpace(static_cast<unsigned char>(*p_))) {
            if (*p_ == '\n') ++line_;
            ++p_;
        }
        if (p_ < end_) return true;
        return Stop(what + " is missing (the file ends early)");
    }

    bool NotANumber(const std::string& what, const char* kind) {
        const char* e = p_;
        while (e < end_ && !IsTextSpace(static_cast<unsigned char>(*e)) && e - p_ < kMaxQuotedChars) ++e;
        return Stop(what + " should be " + kind + ", not \"" + std::string(p_, e) + "\"");
    }

    // Returns false so that a reader can record the reason and fail in one statement.
    bool Stop(const std::string& why) {
        stop_ = "line " + std::to_string(line_) + ": " + why;
        return false;
    }

    const char* p_;
    const char* end_;
    long line_ = 1;
    std::string stop_;
};

// Counts blocks from 1 and leaves the name out until it has been read: "bone block 2", later "bone
// block 2 (PELVIS)".
std::string BlockName(std::size_t index, const WarpBlock& block) {
    std::string s = "bone block " + std::to_string(index + 1);
    if (!block.name.empty()) s += " (" + block.name + (block.nameTooLong ? "...)" : ")");
    return s;
}

void ReadBlocks(Cursor& in, WarpFileReading& out) {
    static constexpr const char* kAxes[] = {"x", "y", "z"};
    // The blocks grow with what is really read, not with the count in the file, so a huge count
    // over a short text ends at the first missing name. A negative count reads nothing.
    for (std::int64_t b = 0; b < out.blockCount; ++b) {
        WarpBlock& block = out.blocks.emplace_back();
        const std::size_t index = out.blocks.size() - 1;
        if (!in.Word(block.name, block.nameTooLong, BlockName(index, block) + ": the bone name")) {
            // A block without a name is removed. Later failures keep the block with the lines it
            // already has.
            out.blocks.pop_back();
            return;
        }
        if (!in.Whole(block.lineCount, BlockName(index, block) + ": the number of value lines")) return;
        for (std::int64_t n = 0; n < block.lineCount; ++n) {
            const std::string where = BlockName(index, block) + ", value line " + std::to_string(n + 1);
            // Filled apart from the block and added only when the code and all three numbers are
            // read, so a half-read triple is not stored.
            WarpValueLine line;
            if (!in.Whole(line.code, where + ": the code")) return;
            float* parts[] = {&line.value.x, &line.value.y, &line.value.z};
            for (int a = 0; a < 3; ++a)
                if (!in.Real(*parts[a], where + ": " + kAxes[a])) return;
            block.lines.push_back(line);
        }
    }
}

}  // namespace

WarpText WarpFileText(const SkinRecord& record) {
    const std::uint32_t count = std::min<std::uint32_t>(record.boneCount, kMaxBones);
    // Checks all bones to be written before building any text, so a refusal comes with an empty
    // text.
    for (std::uint32_t i = 0; i < count; ++i) {
        const SkinBone& b = record.bones[i];
        if (!IsWord(record.boneNames[i]))
            return {{}, "bone " + std::to_string(i + 1) + "'s name \"" + record.boneNames[i].substr(0, kMaxQuotedChars) +
                            "\" is empty, too long or holds white space"};
        // These are the triples written below and known to TripleOf; a new one has to be added in
        // all three places.
        for (const rm::Vector3* v : {&b.warp.poseRotation, &b.warp.shownPoseRotation, &b.warp.offset, &b.warp.shownOffset,
                                     &b.warp.scale, &b.warp.shownScale, &b.warp.rotation, &b.warp.shownRotation})
            if (!IsFinite(*v)) return {{}, "a warp value of bone " + record.boneNames[i] + " is not a finite number"};
    }
    std::string out;
    // Nine lines per bone, the name line and eight triples, at about 48 bytes: 20 bones reserve
    // 128 + 8640 = 8768.
    out.reserve(128 + count * 9 * 48);
    out += kCommentLine;
    out += "\r\n";
    out += kVersionLine;
    out += "\r\n";
    const std::string& name = record.skinName;
    // Ends at the first line break or after 253 characters, which with the break just fills one
    // SkipLine call. A longer name would leave a tail to be read as the number of blocks. When no
    // break is found, npos is the largest of the three and drops out.
    out.append(name, 0, std::min({name.find_first_of("\r\n"), name.size(), kHeaderLineChars - 1}));
    out += "\r\n";
    out += std::to_string(record.boneCount) + "\r\n";
    out += std::to_string(kWarpFileMarker) + "\r\n";
    for (std::uint32_t i = 0; i < count; ++i) {
        const SkinBone& b = record.bones[i];
        // The line count must equal the number of AppendTriple calls below, since ReadBlocks goes
        // by it to find the next bone's name.
        out += record.boneNames[i] + " " + std::to_string(kWarpLinesPerBone) + "\r\n";
        AppendTriple(out, kWarpPoseRotation, b.warp.poseRotation);
        AppendTriple(out, kWarpShownPoseRotation, b.warp.shownPoseRotation);
        AppendTriple(out, kWarpOffset, b.warp.offset);
        AppendTriple(out, kWarpShownOffset, b.warp.shownOffset);
        AppendTriple(out, kWarpScale, b.warp.scale);
        AppendTriple(out, kWarpShownScale, b.warp.shownScale);
        AppendTriple(out, kWarpRotation, b.warp.rotation);
        AppendTriple(out, kWarpShownRotation, b.warp.shownRotation);
    }
    // Follows the last counted block, where ReadBlocks has already finished, so this reader does
    // not look at it.
    out += "0\r\n";
    return {std::move(out), {}};
}

WarpFileReading ReadWarpText(std::string_view text) {
    WarpFileReading out;
    Cursor in(text);
    // The comment and the version are not looked at; the skin name is kept for messages only.
    in.SkipLine();
    in.SkipLine();
    in.SkipLine(&out.skinName);
    while (!out.skinName.empty() && IsTextSpace(static_cast<unsigned char>(out.skinName.back()))) out.skinName.pop_back();
    // The marker is read only after the count succeeds, so countsRead means that both are there.
    if (in.Whole(out.blockCount, "the number of bone blocks") && in.Whole(out.marker, "the marker")) {
        out.countsRead = true;
        if (out.HasBlocks()) ReadBlocks(in, out);
    }
    // Empty when nothing failed. Otherwise the blocks read so far stay beside the reason.
    out.stop = std::move(in.StopReason());
    return out;
}

// Changes warp and pose values only; the display vertices follow when SkinVertices is next run.
std::size_t ApplyWarpReading(SkinRecord& record, const WarpFileReading& reading) {
    if (!reading.HasBlocks()) return 0;
    const std::uint32_t count = std::min<std::uint32_t>(record.boneCount, kMaxBones);
    std::size_t stored = 0;
    for (const WarpBlock& block : reading.blocks) {
        if (block.nameTooLong) continue;
        const auto names = record.boneNames.begin();
        // Names must match exactly, case included. If two bones share a name the first one takes
        // the values; if two blocks do, the later overwrites the earlier.
        const auto found = std::find(names, names + count, block.name);
        if (found == names + count) continue;
        SkinBone& bone = record.bones[static_cast<std::size_t>(found - names)];
        for (const WarpValueLine& line : block.lines) {
            rm::Vector3* triple = TripleOf(bone, line.code);
            if (!triple) continue;
            *triple = line.value;
            // SkinVertices takes the pose from the record's poseRotations, not from the bone's
            // warp, so this triple has to be stored there too.
            if (line.code == kWarpPoseRotation)
                SetPoseRotation(record, bone.boneIndex, line.value.x, line.value.y, line.value.z);
            // Counts triples, not bones, and counts one again when a later line overwrites it.
            ++stored;
        }
    }
    return stored;
}

WarpFileRead ReadWarpFile(const std::string& path) {
    WarpFileRead out;
    std::vector<unsigned char> bytes;
    const rm::Result r = rm::ReadRegularFile(path, kMaxWarpFileBytes, &bytes);
    // The two known codes are tested before the general failure, which would otherwise swallow
    // them.
    if (r == D3DRMERR_BADALLOC) {
        out.reason = "there is not enough memory to read it";
        return out;
    }
    if (r == D3DRMERR_BADFILE) {
        out.reason = "it is not a regular file of at most 1 MB";
        return out;
    }
    if (rm::Failed(r)) {
        out.reason = "it cannot be opened";
        return out;
    }
    // Set before parsing: if memory runs out after this, the file still counts as opened, with an
    // empty reading and the reason in its stop.
    out.opened = true;
    try {
        out.reading = ReadWarpText(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    } catch (const std::bad_alloc&) {
        out.reading.stop = "not enough memory to read it all";
    }
    return out;
}

// Once the file opens this reports success even if the text broke off; the stop reason and the
// number of stored triples tell how far it got.
WarpFileApplied ApplyWarpFile(SkinRecord& record, const std::string& path) {
    WarpFileRead read = ReadWarpFile(path);
    if (!read.opened) return {false, std::move(read.reason), {}, 0};
    const std::size_t stored = ApplyWarpReading(record, read.reading);
    return {true, {}, std::move(read.reading.stop), stored};
}

}  // namespace skin

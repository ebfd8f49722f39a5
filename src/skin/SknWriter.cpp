/*
 * Turns a skin record into the bytes of a text skin or a binary mesh and saves them to disk.
 * SaveSkin has the whole file encoded in memory first, asks the progress once more, writes through
 * SaveFileAtomically, and only then updates the record and adds the character file. For text,
 * SknFileText calls Build, which runs CheckRecord before it emits a line, because the emitting
 * code indexes the record's arrays without testing them again. A failure travels back as a refusal
 * text with a cancelled flag beside it, and running out of memory in the text route takes the same
 * form.
 */
#include "skin/SknWriter.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <initializer_list>
#include <limits>
#include <new>
#include <optional>

#include "skin/BmfWriter.h"
#include "skin/CmxWriter.h"
#include "skin/FileNames.h"
#include "skin/TextNumbers.h"
#include "skin/VertexSkinning.h"

namespace skin {
namespace {

// The largest six-digit "%g" text that still reads back as a float: a value above it would print as
// 3.40283e+038, which no reader can hold.
constexpr double kLargestSixDigitFloat = 3.40282e38;
// Bytes a vertex line takes at most, for reserving: six numbers of up to 13 characters and separators.
constexpr std::size_t kVertexLineBytes = 6 * 14 + 2;
// An estimate, not a limit: "%f" spells out every integer digit, so a large coordinate takes more,
// and the string then simply grows.
constexpr std::size_t kUvLineBytes = 2 * 12 + 3;
// Five 32-bit numbers of up to 11 characters (-2147483648), each with a separator, and the line
// end.
constexpr std::size_t kIndexLineBytes = 5 * 12 + 2;

// The format attribute lets the compiler check the arguments against the format. A reason longer
// than 255 characters is cut by vsnprintf, not overrun.
__attribute__((format(printf, 1, 2))) SknText Refused(const char* format, ...) {
    char buffer[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    // Built by appending: GCC 12's Release restrict check misfires on operator+ here.
    std::string refusal = "The skin cannot be saved: ";
    refusal.append(buffer);
    return {{}, std::move(refusal)};
}

// Accepts the same blanks as IsTextSpace does: the space and codes 9 to 13. Other control
// characters and bytes above 127 pass.
bool IsToken(std::string_view name, std::size_t maxLength) {
    if (name.empty() || name.size() > maxLength) return false;
    for (const char c : name)
        if (c == ' ' || (c >= '\t' && c <= '\r')) return false;
    return true;
}

// Cuts at 60 bytes so that two quoted names and their sentence fit Refused's buffer. The result is
// a temporary; its c_str() lasts until the Refused call that uses it has returned.
std::string Quoted(std::string_view name) {
    constexpr std::size_t kMaxQuoted = 60;
    std::string q = "\"";
    q.append(name.substr(0, kMaxQuoted));
    q.append(name.size() > kMaxQuoted ? "...\"" : "\"");
    return q;
}

// Collects the file in one string; each public method except Take adds one whole line with its CR
// LF, so callers cannot leave a line open.
class Lines {
public:
    explicit Lines(std::size_t reserve) { out_.reserve(reserve); }
    void Text(std::string_view s) {
        out_ += s;
        End();
    }
    void Long(std::uint32_t v) {
        AppendLong32(out_, v);
        End();
    }
    void Longs(std::initializer_list<std::uint32_t> values) {
        bool first = true;
        for (const std::uint32_t v : values) {
            if (!first) out_ += ' ';
            first = false;
            AppendLong32(out_, v);
        }
        End();
    }
    void Uv(float u, float v) {
        AppendF(out_, u);
        out_ += ' ';
        AppendF(out_, v);
        End();
    }
    // Puts a blank after each of the six numbers and then turns the last blank into the CR, so the
    // loop needs no test for the first or last value.
    void Vertex(const rm::Vector3& p, const rm::Vector3& n) {
        const float values[] = {p.x, p.y, p.z, n.x, n.y, n.z};
        for (const float v : values) {
            // Rounding to six digits must not carry a value past what a float holds.
            AppendG(out_, std::fabs(v) > kLargestSixDigitFloat ? std::copysign(kLargestSixDigitFloat, v) : v);
            out_ += ' ';
        }
        out_.back() = '\r';
        out_ += '\n';
    }
    std::string Take() { return std::move(out_); }

private:
    void End() { out_ += "\r\n"; }
    std::string out_;
};

// Weight x 32768 truncated towards zero, as the 32-bit field the reader takes it back into.
std::uint32_t WeightField(float weight) {
    // Needs a finite weight, which CheckRecord ensures: a NaN would pass both comparisons below
    // and reach the cast. A weight of 0.5 gives 16384, and 0.00001 gives 0.32768, which truncates
    // to 0.
    const double scaled = std::trunc(static_cast<double>(weight) * kBlendWeightScale);
    constexpr double lowest = std::numeric_limits<std::int32_t>::min();
    constexpr double highest = std::numeric_limits<std::uint32_t>::max();
    // Converting a double that does not fit the integer type is undefined, so the value is first
    // held between the lowest signed and the highest unsigned 32-bit number.
    const double clamped = scaled < lowest ? lowest : scaled > highest ? highest : scaled;
    // A negative value goes through the signed type, since a direct cast to unsigned is undefined.
    // A weight of -1 becomes -32768, stored as 0xFFFF8000, which AppendLong32 prints as -32768
    // again.
    return clamped < 0 ? static_cast<std::uint32_t>(static_cast<std::int32_t>(clamped))
                       : static_cast<std::uint32_t>(clamped);
}

// The checks that keep the written file one the reader takes back; an empty result means none failed.
SknText CheckRecord(const SkinRecord& r, std::string_view skinName) {
    if (!IsToken(skinName, kMaxNameLength))
        return Refused("its name %s must be 1 to %zu characters without blanks", Quoted(skinName).c_str(),
                       kMaxNameLength);
    if (!IsToken(r.textureName, kMaxNameLength))
        return Refused("its texture name %s must be 1 to %zu characters without blanks",
                       Quoted(r.textureName).c_str(), kMaxNameLength);
    // A binary mesh may hold such names; the reader would take the text for a character file.
    if (skinName.starts_with("//Character") || std::string_view(r.textureName).starts_with("Character"))
        return Refused("its name %s or texture name %s begins as a character file does", Quoted(skinName).c_str(),
                       Quoted(r.textureName).c_str());
    // Must come before the loop that indexes boneNames and bones with this count. It also keeps
    // the count within kMaxBones, where ForEachWarpedVertex stops, so no bone's vertices are left
    // out.
    if (r.boneCount < 1 || r.boneCount > kMaxBones)
        return Refused("it has %lu bones; a skin has 1 to %d", static_cast<unsigned long>(r.boneCount), kMaxBones);
    // Summed in 64 bits because 32 would wrap: two bones of 0x80000000 vertices each would add up
    // to 0 and could match an empty record.
    std::uint64_t vertexSum = 0, blendSum = 0;
    for (std::uint32_t k = 0; k < r.boneCount; ++k) {
        if (!IsToken(r.boneNames[k], kMaxBoneNameLength))
            return Refused("bone name %lu, %s, must be 1 to %zu characters without blanks",
                           static_cast<unsigned long>(k), Quoted(r.boneNames[k]).c_str(), kMaxBoneNameLength);
        if (r.bones[k].nameIndex >= r.boneCount)
            return Refused("bone binding %lu names bone %lu of %lu", static_cast<unsigned long>(k),
                           static_cast<unsigned long>(r.bones[k].nameIndex), static_cast<unsigned long>(r.boneCount));
        vertexSum += r.bones[k].vertexCount;
        blendSum += r.bones[k].blendCount;
    }
    const std::size_t nv = r.vertexCount, nb = r.blendCount;
    // Bones own their vertices by running sums, so the sums must meet the record's count exactly:
    // bones of 10 and 20 vertices need a count of 30 and 30 entries in both arrays.
    if (vertexSum != nv || r.positions.size() != nv || r.normals.size() != nv)
        return Refused("its bones hold %llu vertices, but it has %zu (%zu positions, %zu normals)",
                       static_cast<unsigned long long>(vertexSum), nv, r.positions.size(), r.normals.size());
    // With the blend arrays equal in length, the loops here and in Build can use one index for
    // targets and weights.
    if (blendSum != nb || r.blendPositions.size() != nb || r.blendNormals.size() != nb ||
        r.blendTargets.size() != nb || r.blendWeights.size() != nb)
        return Refused("its bones hold %llu blended vertices, but it has %zu", static_cast<unsigned long long>(blendSum),
                       nb);
    if (r.faces.size() != r.faceCount)
        return Refused("it counts %lu faces but holds %zu", static_cast<unsigned long>(r.faceCount), r.faces.size());
    // Faces may use regular vertices only: with 10 of them, 9 is the highest index, even when
    // blended ones exist. Build relies on this when it casts the indexes to unsigned.
    for (std::size_t i = 0; i < r.faces.size(); ++i)
        for (const std::int32_t v : r.faces[i])
            if (v < 0 || static_cast<std::size_t>(v) >= nv)
                return Refused("face %zu uses vertex %ld of %zu", i, static_cast<long>(v), nv);
    // Each regular vertex needs a coordinate pair, but spare pairs are allowed: for 10 vertices,
    // 12 pairs pass and 9 do not.
    if (r.texU.size() != r.uvCount || r.texV.size() != r.uvCount || r.uvCount < nv)
        return Refused("it has %lu texture coordinates for %zu vertices", static_cast<unsigned long>(r.uvCount), nv);
    // An infinity or NaN would go out as a word instead of digits.
    for (std::size_t i = 0; i < r.uvCount; ++i)
        if (!std::isfinite(r.texU[i]) || !std::isfinite(r.texV[i]))
            return Refused("texture coordinate %zu is not a finite number", i);
    for (std::size_t j = 0; j < nb; ++j) {
        if (r.blendTargets[j] >= nv)
            return Refused("blend %zu pulls vertex %lu of %zu", j, static_cast<unsigned long>(r.blendTargets[j]), nv);
        if (!std::isfinite(r.blendWeights[j])) return Refused("the weight of blend %zu is not a finite number", j);
    }
    // Positions and normals are not tested for finite values here, since a finite source can still
    // overflow in the warp; Build tests the warped result.
    return {};
}

// The refusal is set as well as the flag, so a caller that tests only the bool still sees a
// failure.
SknText Cancelled() { return {{}, kSaveCancelledText, true}; }

SknText Build(const SkinRecord& r, std::string_view skinName, ui::WorkProgress* progress) {
    // SknText is true when it holds no refusal, so !refused means that a check failed.
    if (SknText refused = CheckRecord(r, skinName); !refused) return refused;
    const std::size_t nv = r.vertexCount, nb = r.blendCount;
    // Reserves once for the whole text to avoid repeated copying. A huge record can make this
    // throw, which SknFileText catches.
    Lines out((nv + nb) * kVertexLineBytes + r.uvCount * kUvLineBytes + (r.faceCount + nb + kMaxBones) * kIndexLineBytes);
    out.Text(skinName);
    out.Text(r.textureName);
    out.Long(r.boneCount);
    for (std::uint32_t k = 0; k < r.boneCount; ++k) out.Text(r.boneNames[k]);
    out.Long(r.faceCount);
    for (const Face& f : r.faces)
        out.Longs({static_cast<std::uint32_t>(f[0]), static_cast<std::uint32_t>(f[1]), static_cast<std::uint32_t>(f[2])});
    // The bone count is written a second time: the first headed the names, this one heads the
    // bindings, which refer to those names by index.
    out.Long(r.boneCount);
    for (std::uint32_t k = 0; k < r.boneCount; ++k) {
        const SkinBone& b = r.bones[k];
        out.Longs({b.nameIndex, b.firstVertex, b.vertexCount, b.firstBlend, b.blendCount});
    }
    out.Long(r.uvCount);
    for (std::size_t i = 0; i < r.uvCount; ++i) out.Uv(r.texU[i], r.texV[i]);
    out.Long(r.blendCount);
    for (std::size_t j = 0; j < nb; ++j) out.Longs({r.blendTargets[j], WeightField(r.blendWeights[j])});
    // One count covers both kinds, as they follow in a single list: 100 regular and 20 blended
    // vertices give 120.
    out.Long(static_cast<std::uint32_t>(nv + nb));

    // Regular vertices bone by bone, then the blended ones bone by bone: the grouping the reader expects.
    ui::ProgressSteps steps(progress, nv + nb);
    std::uint64_t written = 0;
    // Asked before the first vertex, so a stop is noticed even when the record has no vertices at
    // all.
    if (!steps.At(0)) return Cancelled();
    // The walk reports only that it was stopped; this carries the reason out of the callback.
    std::optional<SknText> stopped;
    ForEachWarpedVertex(r, [&](std::uint32_t k, bool blended, std::size_t i, const rm::Vector3& p, const rm::Vector3& n) {
        // Tested after the warp, where a large position times a large scale can exceed a float:
        // 1e30 times 1e10 becomes infinity.
        if (!IsFinite(p) || !IsFinite(n)) {
            stopped = Refused("the warps of bone %s carry %svertex %zu out of range of a number", r.boneNames[k].c_str(),
                              blended ? "blended " : "", i);
            return false;
        }
        out.Vertex(p, n);
        if (steps.At(++written)) return true;
        stopped = Cancelled();
        return false;
    });
    // The partly built text is dropped here, so a stopped save hands back no lines.
    if (stopped) return std::move(*stopped);
    return {out.Take(), {}};
}

}  // namespace

// A string asked to grow past its maximum size throws length_error, not bad_alloc, so both are
// caught and reported alike.
SknText SknFileText(const SkinRecord& record, std::string_view skinName, ui::WorkProgress* progress) {
    try {
        return Build(record, skinName, progress);
    } catch (const std::bad_alloc&) {
        return {{}, "The skin cannot be saved: there is not enough memory for its text"};
    } catch (const std::length_error&) {
        return {{}, "The skin cannot be saved: there is not enough memory for its text"};
    }
}

std::optional<SkinFileFormat> SkinFileFormatOf(std::string_view path) {
    // The directory's length is where the file name starts. In "old.skn/body" the dot lies before
    // that point, so the path has no extension; a file named just ".skn" does count as text.
    const std::size_t name = DirectoryPart(path).size();
    const std::size_t dot = path.rfind('.');
    if (dot == std::string_view::npos || dot < name) return std::nullopt;
    std::string extension(path.substr(dot));
    // Only A to Z are folded, so the result does not depend on the locale.
    for (char& c : extension)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (extension == ".skn") return SkinFileFormat::Text;
    if (extension == ".bmf") return SkinFileFormat::Binary;
    return std::nullopt;
}

SkinBytes SkinFileBytes(const SkinRecord& record, std::string_view skinName, SkinFileFormat format,
                        ui::WorkProgress* progress) {
    SkinBytes out;
    if (format == SkinFileFormat::Binary) {
        // The binary encoder is not given the progress, so this branch leaves cancelled false.
        EncodedMesh mesh = BmfFileBytes(record, skinName);
        if (mesh) out.bytes = std::move(mesh.bytes);
        else out.refusal = std::move(mesh.error);
        return out;
    }
    SknText text = SknFileText(record, skinName, progress);
    if (text) out.bytes = std::move(text.text);
    else out.refusal = std::move(text.refusal);
    out.cancelled = text.cancelled;
    return out;
}

// For a single bone the view points into the record's own name, so it must not outlive the record
// or a change of that name.
std::string_view WornBoneOf(const SkinRecord& record) {
    return record.boneCount > 1 ? std::string_view("PELVIS") : std::string_view(record.boneNames[0]);
}

SkinSaveOutcome SaveSkin(SkinRecord& record, std::string_view path, bool writeCmx, SkinFileFormat format,
                         ui::WorkProgress* progress) {
    SkinSaveOutcome outcome;
    const bool binary = format == SkinFileFormat::Binary;
    outcome.path = AddDefaultExtension(path, binary ? ".bmf" : ".skn");
    // Tests the path as given, because once an extension is added a bare directory could seem to
    // end in a file name.
    if (DirectoryPart(path).size() == path.size()) {
        outcome.error = "The skin cannot be saved: \"";
        outcome.error.append(path).append("\" names no file");
        return outcome;
    }
    // This one name goes on the skin's first line, into the record and to the character file, so
    // the three agree.
    const std::string name = BaseName(outcome.path);
    SkinBytes encoded = SkinFileBytes(record, name, format, progress);
    if (!encoded) {
        outcome.error = std::move(encoded.refusal);
        outcome.cancelled = encoded.cancelled;
        return outcome;
    }
    const std::string bytes = std::move(encoded.bytes);
    // The last chance to stop before the disk is touched: the steps are all done, the file is not.
    if (progress && !progress->Advance(record.vertexCount + record.blendCount, record.vertexCount + record.blendCount)) {
        outcome.error = kSaveCancelledText;
        outcome.cancelled = true;
        return outcome;
    }
    const SaveOutcome saved = SaveFileAtomically(outcome.path, bytes);
    if (!saved) {
        outcome.error = saved.error;
        return outcome;
    }
    // From here the skin counts as saved. The record changes only after the write has succeeded,
    // so a failed save leaves its modified mark in place.
    outcome.ok = true;
    record.skinPath = outcome.path;
    record.skinName = name;
    record.modified = 0;
    if (writeCmx) {
        const std::string_view bone = WornBoneOf(record);
        // Set before the write, so the caller can name the character file even when writing it
        // fails; that failure leaves ok true.
        outcome.cmxPath = CmxPath(DirectoryPart(outcome.path), name);
        if (const SaveOutcome cmx = WriteCmx(DirectoryPart(outcome.path), name, bone); !cmx) outcome.cmxError = cmx.error;
    }
    return outcome;
}

}  // namespace skin

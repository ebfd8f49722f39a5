/*
 * Checks a skin, and its texture if there is one, against what the game accepts, and returns the
 * results as a list of findings with a severity, an id and a message. A skin is read into bytes
 * and parsed; a refused one yields a single error and no record, while a parsed one goes through
 * the checks on its text, when it is not binary, and then those on its record. Each check collects
 * into its own Findings object and the lists are joined in the order the checks ran. Texture
 * checks work from the bitmap header and the loader's verdict, and the name check needs the skin's
 * record, so the skin is read before its texture is judged. Problems in the input become findings,
 * and most checks run on after an earlier one has reported something.
 */
#include "skin/GameCheck.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <optional>

#include "rm/BitmapHeader.h"
#include "rm/FileBytes.h"
#include "rm/Texture.h"
#include "archive/ArchiveMember.h"
#include "skin/BmfReader.h"
#include "skin/SkinReading.h"
#include "skin/SknReader.h"
#include "skin/InputFile.h"
#include "skeleton/StandardSkeletons.h"

namespace skin {
namespace {

namespace fs = std::filesystem;

// The reader takes nothing larger either.
constexpr std::uintmax_t kMaxSkinFileBytes = std::uintmax_t(256) << 20;
// Weights in the record are fractions with 1.0 as the whole, so messages multiply by this to show
// the number in the file's own units.
constexpr auto kFullWeight = static_cast<std::uint32_t>(kBlendWeightScale);  // a whole weight as files write it

// Collects findings about one file: the name is given once and copied into every entry, so lists
// from different files can be joined and each entry still says where it belongs.
class Findings {
public:
    explicit Findings(std::string_view file) : file_(file) {}

    // The format attribute counts the hidden this pointer as argument 1, so format is argument 4
    // and the values start at 5. With it the compiler checks each call's values against its format
    // string, which matters here because many calls mix %u, %zu and %llu.
    __attribute__((format(printf, 4, 5))) void Add(Severity severity, const char* id, const char* format, ...) {
        char line[512];
        va_list args;
        va_start(args, format);
        // vsnprintf writes at most 511 characters and the terminator, so a very long bone or skin
        // name shortens the message instead of running past the buffer.
        std::vsnprintf(line, sizeof line, format, args);
        va_end(args);
        std::string message = line;
        // Names come from the file: a line break in one would break the one-line promise.
        std::replace_if(message.begin(), message.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
        list_.push_back({id, file_, severity, std::move(message)});
    }

    // Moves the list out, so this is the last call on a Findings object.
    std::vector<GameFinding> Take() { return std::move(list_); }

private:
    std::string file_;
    std::vector<GameFinding> list_;
};

// "1 face uses", "2 faces use".
std::string Counted(std::uint64_t n, const char* one, const char* many) { return std::to_string(n) + ' ' + (n == 1 ? one : many); }

// An archive's entry is named by the entry, not by the archive.
fs::path NamedPath(std::string_view file) {
    std::string path(file);
    if (const std::optional<archive::MemberPath> member = archive::MemberOf(path)) path = member->entry;
    return path;
}
// stem drops only the last extension: "xskin-a.b.skn" gives "xskin-a.b". A name that is nothing
// but a leading dot and letters, such as ".skn", is kept whole.
std::string BaseName(std::string_view file) { return NamedPath(file).stem().string(); }
std::string FileName(std::string_view file) { return NamedPath(file).filename().string(); }

std::string Lower(std::string s) {
    // The lambda takes unsigned char because tolower is undefined for negative values, which bytes
    // above 127 would become where char is signed.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

// The game's skins are named "xskin-..." (any case).
bool FollowsGameNaming(std::string_view name) { return Lower(std::string(name.substr(0, 6))) == "xskin-"; }

// Compares the skin's first line with the file name in three steps: equal says nothing, equal but
// for case is a warning, anything else is an error. The error's advice depends on which name looks
// like the game's. With "xskin-b001" in the first line and the file "copy.skn", only the first
// line has the prefix, so the advice is to rename the file to "xskin-b001.skn". When both or
// neither have it, the message offers either change.
void CheckName(const SkinRecord& r, std::string_view file, Findings& out) {
    const std::string base = BaseName(file);
    if (r.skinName == base) return;
    if (Lower(r.skinName) == Lower(base))
        out.Add(Severity::Warning, "skin-name-case",
                "the first line \"%s\" differs from the file name \"%s\" only in case; make them the same",
                r.skinName.c_str(), base.c_str());
    else if (FollowsGameNaming(r.skinName) && !FollowsGameNaming(base))
        // The first line is the game's kind of name and the file's is not: the file is what was renamed.
        out.Add(Severity::Error, "skin-name",
                "the first line \"%s\" is not the file's name \"%s\"; the game finds a skin by it: rename the file "
                "to \"%s%s\"",
                r.skinName.c_str(), base.c_str(), r.skinName.c_str(), NamedPath(file).extension().string().c_str());
    else
        out.Add(Severity::Error, "skin-name",
                "the first line \"%s\" is not the file's name \"%s\"; the game finds a skin by it: change the first "
                "line to \"%s\" or rename the file",
                r.skinName.c_str(), base.c_str(), base.c_str());
}

void CheckBones(const SkinRecord& r, Findings& out) {
    // The count comes from the record, so it is capped before it is used as an index into bones.
    const std::uint32_t count = std::min<std::uint32_t>(r.boneCount, kMaxBones);
    // The sums are 64 bits wide, so adding up 32-bit counts cannot wrap and make a wrong start
    // look right.
    std::uint64_t vertexSum = 0, blendSum = 0;
    for (std::uint32_t k = 0; k < count; ++k) {
        const SkinBone& b = r.bones[k];
        if (!skel::matchStandardBone(skel::AdultSkeleton, b.name))
            out.Add(Severity::Error, "unknown-bone",
                    "bone \"%s\" is not a bone of the standard skeleton, so the game cannot place its %s: rename it "
                    "to a standard bone (names are case-sensitive)",
                    b.name.c_str(), Counted(b.vertexCount, "vertex", "vertices").c_str());
        // Looks only at earlier bindings and stops at the first match, so each repeated binding is
        // reported once. Three bindings of one bone give two findings, 0 with 1 and 0 with 2.
        for (std::uint32_t j = 0; j < k; ++j)
            if (r.bones[j].name == b.name) {
                out.Add(Severity::Error, "duplicate-bone",
                        "bone bindings %u and %u both bind bone \"%s\": bind each bone once", j, k, b.name.c_str());
                break;
            }
        // Bones must tile the vertices without gaps: after bones of 10 and 5 vertices the third
        // must start at 15. The sum grows by the counts, not from the stated starts, so one wrong
        // start does not make the following bones look wrong too. The start is printed as signed,
        // so a stored 0xFFFFFFFF appears as -1.
        if (b.firstVertex != vertexSum)
            out.Add(Severity::Error, "binding-order",
                    "bone binding %u (%s) starts at vertex %ld, but the bones bound before it hold %llu vertices: "
                    "its vertices must follow theirs, starting at %llu",
                    k, b.name.c_str(), static_cast<long>(static_cast<std::int32_t>(b.firstVertex)),
                    static_cast<unsigned long long>(vertexSum), static_cast<unsigned long long>(vertexSum));
        // A bone without blends has no range to place, so its firstBlend is not compared.
        if (b.blendCount > 0 && b.firstBlend != blendSum)
            out.Add(Severity::Error, "blend-order",
                    "bone binding %u (%s) starts at blend %ld, but the bones bound before it hold %llu blends: "
                    "its blends must follow theirs, starting at %llu",
                    k, b.name.c_str(), static_cast<long>(static_cast<std::int32_t>(b.firstBlend)),
                    static_cast<unsigned long long>(blendSum), static_cast<unsigned long long>(blendSum));
        vertexSum += b.vertexCount;
        blendSum += b.blendCount;
    }
}

void CheckFaces(const SkinRecord& r, Findings& out) {
    // Regular vertices are numbered first and blended ones follow. With 100 regular and 20
    // blended, a face may use 0 to 99, the numbers 100 to 119 are blended, and 120 or -1 is
    // outside the skin.
    const std::uint64_t regular = r.vertexCount, all = regular + r.blendCount;
    std::size_t blended = 0, outside = 0;
    std::optional<std::size_t> firstBlended, firstOutside;
    for (std::size_t i = 0; i < r.faces.size(); ++i) {
        // The flags are per face, so a face with three bad corners counts once. A face with one
        // blended and one outside corner counts in both tallies.
        bool usesBlended = false, usesOutside = false;
        for (const std::int32_t v : r.faces[i]) {
            if (v < 0 || static_cast<std::uint64_t>(v) >= all)
                usesOutside = true;
            else if (static_cast<std::uint64_t>(v) >= regular)
                usesBlended = true;
        }
        // The right side of && runs only for a flagged face, so the counter grows by one for each
        // such face, and the index is stored only while the old count was still 0, which keeps the
        // first one. The blend and texture coordinate checks below use the same pattern.
        if (usesBlended && !blended++) firstBlended = i;
        if (usesOutside && !outside++) firstOutside = i;
    }
    if (blended)
        out.Add(Severity::Error, "face-blended",
                "%s blended vertices (the first: face %zu); faces may use only the %s",
                Counted(blended, "face uses", "faces use").c_str(), *firstBlended,
                Counted(regular, "regular vertex", "regular vertices").c_str());
    if (outside)
        out.Add(Severity::Error, "face-range",
                "%s vertices the skin does not have (the first: face %zu); it has %s",
                Counted(outside, "face uses", "faces use").c_str(), *firstOutside,
                Counted(all, "vertex", "vertices").c_str());
}

void CheckBlends(const SkinRecord& r, Findings& out) {
    // Either array may be shorter than blendCount claims, and the loop reads both at the same
    // index, so it stops at the shortest of the three.
    const std::size_t n = std::min({r.blendTargets.size(), r.blendWeights.size(), std::size_t(r.blendCount)});
    std::size_t badTarget = 0, heavy = 0;
    std::size_t firstBadTarget = 0, firstHeavy = 0;
    for (std::size_t j = 0; j < n; ++j) {
        if (r.blendTargets[j] >= r.vertexCount && !badTarget++) firstBadTarget = j;
        // Exactly 1.0 is a whole weight and passes; only more than that is reported.
        if (r.blendWeights[j] > 1.0f && !heavy++) firstHeavy = j;
    }
    if (badTarget)
        out.Add(Severity::Error, "blend-target",
                "%s vertices the skin does not have (the first: blend %zu); a blend pulls one of the %s",
                Counted(badTarget, "blend pulls", "blends pull").c_str(), firstBadTarget,
                Counted(r.vertexCount, "regular vertex", "regular vertices").c_str());
    if (heavy)
        out.Add(Severity::Warning, "blend-weight",
                "%s more than %u, the whole (the first: blend %zu, %.0f); the vertex overshoots its bone: keep "
                "weights at %u or less",
                Counted(heavy, "blend weighs", "blends weigh").c_str(), kFullWeight, firstHeavy,
                double(r.blendWeights[firstHeavy]) * kFullWeight, kFullWeight);
}

// Both limits are exclusive: a coordinate lying exactly on the margin is still accepted.
bool FarOutside(float c) { return c < -kGameCheckUvMargin || c > 1.0f + kGameCheckUvMargin; }

void CheckUvs(const SkinRecord& r, Findings& out) {
    const std::size_t n = std::min({r.texU.size(), r.texV.size(), std::size_t(r.vertexCount)});
    std::size_t far = 0, first = 0;
    // Counts vertices, not coordinates: one whose u and v are both far out adds one.
    for (std::size_t i = 0; i < n; ++i)
        if ((FarOutside(r.texU[i]) || FarOutside(r.texV[i])) && !far++) first = i;
    if (far)
        out.Add(Severity::Warning, "uv-range",
                "%s texture coordinates far outside 0..1 (the first: vertex %zu at %g %g); the texture repeats "
                "there, so they show another part of it: bring them into 0..1",
                Counted(far, "vertex has", "vertices have").c_str(), first, double(r.texU[first]), double(r.texV[first]));
}

void CheckCounts(const SkinRecord& r, Findings& out) {
    // The limit itself is already too many, hence >=. As a note, this finding does not make
    // HasError true.
    if (r.vertexCount >= kGameCheckVertexLimit)
        out.Add(Severity::Note, "vertex-count",
                "%u vertices; from %u on, face splitting no longer works on the skin: keep it under %u",
                r.vertexCount, kGameCheckVertexLimit, kGameCheckVertexLimit);
}

// Subtracting 1 flips the lowest set bit and all bits below it, so the AND is zero only if there
// was a single set bit: 64 & 63 is 0, while 96 & 95 is 64. Zero would pass that test too and is
// ruled out first.
bool IsPowerOfTwo(std::uint32_t n) { return n != 0 && (n & (n - 1)) == 0; }

// A view of the same bytes, not a copy, so it is valid only as long as the buffer behind it.
std::string_view Text(std::span<const unsigned char> bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

void Append(std::vector<GameFinding>& to, std::vector<GameFinding> more) {
    to.insert(to.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
}

// Line breaks at the end are dropped first so that the reason lands on the same line: "Cannot
// open\n" with "no such file" becomes "Cannot open (no such file)". An empty reason adds no
// brackets.
std::string WithReason(std::string words, const std::string& reason) {
    while (!words.empty() && (words.back() == '\n' || words.back() == '\r')) words.pop_back();
    return reason.empty() ? words : words + " (" + reason + ")";
}

// The skin as read with the findings that needed only the bytes; a refused skin gives no record.
struct ReadSkin {
    // Null means the skin was refused; callers test this before any check that needs the record.
    std::unique_ptr<SkinRecord> record;
    std::vector<GameFinding> findings;
};

// file labels the findings, while gameName, when given, is the name the first line is compared
// with. The findings are in a fixed order: the text's ending, leftover tokens, then the record's
// checks.
ReadSkin Read(std::span<const unsigned char> bytes, std::string_view file, std::string_view gameName = {}) {
    ParsedSkin parsed = TryParseSkinBytes(Text(bytes), std::string(file));
    if (!parsed.record) {
        Findings out(file);
        out.Add(Severity::Error, "unreadable", "%s", WithReason(parsed.refusal, {}).c_str());
        return {nullptr, out.Take()};
    }
    ReadSkin read{std::move(parsed.record), {}};
    // A final line break and leftover tokens mean something only in a text skin, so binary meshes
    // skip both checks.
    if (!LooksLikeBinaryMesh(Text(bytes))) {
        read.findings = CheckSkinText(Text(bytes), file);
        if (const std::size_t left = CountTokensAfterSkin(Text(bytes)); left > 0) {
            Findings out(file);
            out.Add(Severity::Error, "trailing-tokens",
                    "%s after the last vertex: a damaged number before them (a digit turned into a line break "
                    "splits it in two) shifts every value after it by a place, so vertices from there on are "
                    "read from the wrong numbers; find the damaged number, or remove the extra text",
                    Counted(left, "token is left", "tokens are left").c_str());
            Append(read.findings, out.Take());
        }
    }
    Append(read.findings, CheckSkinRecord(*read.record, file, gameName));
    return read;
}

ReadSkin ReadFile(const std::string& path) {
    std::vector<unsigned char> bytes;
    // Covers a file over kMaxSkinFileBytes as well as one that cannot be opened, since the limit
    // is passed to the reader.
    if (rm::Failed(ReadInputFile(path, kMaxSkinFileBytes, &bytes))) {
        // The reader words the refusal as it does for the program; the system says why.
        Findings out(path);
        out.Add(Severity::Error, "unreadable", "%s",
                WithReason(TryParseSkin(path).refusal, rm::OpenFailureReason(path)).c_str());
        return {nullptr, out.Take()};
    }
    return Read(bytes, path);
}

}  // namespace

const char* SeverityName(Severity severity) {
    switch (severity) {
    case Severity::Error: return "error";
    case Severity::Warning: return "warning";
    case Severity::Note: return "note";
    }
    // Reached only by a value that is none of the enumerators.
    return "note";
}

// False for an empty list and for one holding only warnings and notes.
bool HasError(const std::vector<GameFinding>& findings) {
    return std::any_of(findings.begin(), findings.end(), [](const GameFinding& f) { return f.severity == Severity::Error; });
}

// The checks are independent and all run, so one record can give findings from several. The counts
// need not agree with the arrays beforehand, because each loop limits itself to what is there or
// walks the array itself.
std::vector<GameFinding> CheckSkinRecord(const SkinRecord& record, std::string_view file, std::string_view gameName) {
    Findings out(file);
    CheckName(record, gameName.empty() ? file : gameName, out);
    CheckBones(record, out);
    CheckFaces(record, out);
    CheckBlends(record, out);
    CheckUvs(record, out);
    CheckCounts(record, out);
    return out.Take();
}

std::vector<GameFinding> CheckSkinText(std::string_view text, std::string_view file) {
    Findings out(file);
    // A number cut short still parses, 0.25 as 0.2 for instance, so the missing line break may be
    // the only trace of the loss. Either line break character is accepted, and empty text is
    // passed over here.
    if (!text.empty() && text.back() != '\n' && text.back() != '\r')
        out.Add(Severity::Warning, "no-final-newline",
                "the file does not end in a line break; it may have been cut short inside its last number: check "
                "the last vertex, then end the file with a line break");
    return out.Take();
}

std::vector<GameFinding> CheckSkinBytes(std::span<const unsigned char> bytes, std::string_view file,
                                        std::string_view gameName) {
    return Read(bytes, file, gameName).findings;
}

// Only a missing header ends the check early, because everything after it reads header fields. The
// other tests add up, so one bitmap can be reported for its depth, compression and size together.
std::vector<GameFinding> CheckTextureBytes(std::span<const unsigned char> bytes, std::string_view file) {
    Findings out(file);
    const std::optional<rm::BitmapHeader> header = rm::ReadBitmapHeader(bytes);
    if (!header) {
        out.Add(Severity::Error, "texture-unreadable",
                "not a Windows bitmap (no whole bitmap header); the game shows the skin without it: save the "
                "texture as an 8-bit BMP");
        return out.Take();
    }
    const rm::BitmapHeader& h = *header;
    if (h.bits != 8)
        out.Add(Severity::Error, "texture-depth",
                "a bitmap of %u bits a pixel; the game takes 8-bit bitmaps with a palette only: save it with 256 "
                "colours",
                h.bits);
    if (h.compression == rm::kBitmapRle8 || h.compression == rm::kBitmapRle4)
        out.Add(Severity::Error, "texture-rle",
                "the bitmap is RLE-compressed; the game maps such a texture wrongly: save it uncompressed");
    // The loader's own decision, so that the check passes no bitmap the program refuses to show.
    if (const std::string why = rm::Texture::BitmapUnreadableReason({bytes.begin(), bytes.end()}); !why.empty())
        out.Add(Severity::Error, "texture-unreadable", "%s; the skin is shown without it: save the texture again",
                why.c_str());
    // The order matters: the warning for large sides is reached only by a square power of two that
    // is at least the minimum. A side that is too large and also not a power of two therefore gets
    // the error alone. A width of 0 fails the power test.
    if (h.width != h.height || !IsPowerOfTwo(h.width) || h.width < kGameTextureMinSide)
        out.Add(Severity::Error, "texture-size",
                "the texture is %u x %u; the game takes square textures whose side is a power of two from %u to "
                "%u: scale it to one of those",
                h.width, h.height, kGameTextureMinSide, kGameTextureMaxSide);
    else if (h.width > kGameTextureMaxSide)
        out.Add(Severity::Warning, "texture-large",
                "the texture is %u x %u; only newer editions of the game take sides above %u: scale it to %u x %u "
                "for the others",
                h.width, h.height, kGameTextureMaxSide, kGameTextureMaxSide, kGameTextureMaxSide);
    return out.Take();
}

// Gives the bitmap's file name for a texture name: any directory is dropped and ".bmp" added
// unless it is there in any case. "maps/b.BMP" gives "b.BMP", "b" gives "b.bmp" and "b.tga" gives
// "b.tga.bmp". An empty name stays empty rather than becoming ".bmp".
std::string TextureFileName(std::string_view textureName) {
    std::string name = fs::path(std::string(textureName)).filename().string();
    if (name.empty()) return name;
    // For names under four characters the unsigned size() - 4 would wrap and substr would throw,
    // so they count as having no extension.
    const std::string tail = Lower(name.size() >= 4 ? name.substr(name.size() - 4) : "");
    return tail == ".bmp" ? name : name + ".bmp";
}

std::vector<GameFinding> CheckTextureName(const SkinRecord& record, std::string_view skinFile,
                                          std::string_view textureFile) {
    Findings out(skinFile);
    // For a texture inside an archive, FileName yields the entry's name, so the archive's own name
    // plays no part in the comparison.
    const std::string named = TextureFileName(record.textureName), given = FileName(textureFile);
    // The game runs on file systems that do not tell case apart.
    if (Lower(named) != Lower(given))
        out.Add(Severity::Warning, "texture-name",
                "the skin names the texture \"%s\", but it is shown with \"%s\"; the game looks for \"%s\": change the "
                "second line to \"%s\" or rename the bitmap",
                record.textureName.c_str(), given.c_str(), named.c_str(), BaseName(given).c_str());
    return out.Take();
}

std::vector<GameFinding> CheckSkinFile(const std::string& path) { return ReadFile(path).findings; }

std::vector<GameFinding> CheckTextureFile(const std::string& path) {
    std::vector<unsigned char> bytes;
    if (rm::Failed(ReadInputFile(path, rm::Texture::kMaxFileBytes, &bytes))) {
        Findings out(path);
        const std::string reason = rm::OpenFailureReason(path);
        // When the system has no complaint about opening the file, the fallback words name the
        // other grounds for refusal: its kind or its size.
        out.Add(Severity::Error, "texture-unreadable", "%s",
                WithReason("the texture cannot be read", reason.empty() ? "not a regular file of a bitmap's size" : reason)
                    .c_str());
        return out.Take();
    }
    return CheckTextureBytes(bytes, path);
}

namespace {

// Shared end of both overloads: adds the texture's findings after the skin's. An empty texturePath
// means no texture was found, which is reported only with a record at hand, since the name the
// game looks for comes from it.
std::vector<GameFinding> CheckReadSkinAndTexture(ReadSkin read, const std::string& skinPath,
                                                 const std::string& texturePath, TextureCheck check) {
    if (texturePath.empty()) {
        if (read.record) {
            Findings out(skinPath);
            const std::string named = TextureFileName(read.record->textureName);
            out.Add(Severity::Warning, "texture-missing",
                    "no texture was found for the skin (the game looks for \"%s\"): put it beside the skin or in "
                    "its archive",
                    named.c_str());
            Append(read.findings, out.Take());
        }
        // A member of a parameter is not moved by a plain return, so without std::move the whole
        // list would be copied.
        return std::move(read.findings);
    }
    // With any value but Whole the bitmap is not opened here, and only its name is compared with
    // the skin's.
    if (check == TextureCheck::Whole) Append(read.findings, CheckTextureFile(texturePath));
    if (read.record) Append(read.findings, CheckTextureName(*read.record, skinPath, texturePath));
    return std::move(read.findings);
}

}  // namespace

std::vector<GameFinding> CheckSkinAndTexture(const std::string& skinPath, const std::string& texturePath,
                                             TextureCheck check) {
    return CheckReadSkinAndTexture(ReadFile(skinPath), skinPath, texturePath, check);
}

// For callers that can choose the texture only after seeing the skin: the skin is read once and
// its record handed to the choice. If the skin is refused, the choice is not called and the skin's
// findings are returned alone.
std::vector<GameFinding> CheckSkinAndTexture(const std::string& skinPath, const TextureChoice& texture,
                                             TextureCheck check) {
    ReadSkin read = ReadFile(skinPath);
    if (!read.record) return std::move(read.findings);
    // Must come before the next line, which moves the record away.
    const std::string path = texture(*read.record);
    return CheckReadSkinAndTexture(std::move(read), skinPath, path, check);
}

}  // namespace skin

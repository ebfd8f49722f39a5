/*
 * Moves character records between files and memory. Reading fetches the whole file, from disk or
 * out of an archive, guesses text or binary from the first bytes and hands them to the reader of
 * that form; failures come back as a refusal that starts with the path. Saving goes the other way,
 * but first walks the record to find anything the chosen form cannot hold. ReadWholeFile knows
 * nothing of characters and also serves the code that reads skins and textures.
 */
#include "character/CharacterIo.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <limits>
#include <new>
#include <stdexcept>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "archive/ArchiveMember.h"
#include "character/BinaryForm.h"
#include "character/CharacterWalk.h"
#include "character/TextForm.h"
#include "skin/TextTokens.h"

namespace character {
namespace {

constexpr const char* kMemoryWords = "not enough memory to read it";

// Starts from a fresh result, so nothing half read travels along with the refusal.
ParsedCharacter Refusal(std::string_view path, const std::string& what) {
    ParsedCharacter refused;
    refused.refusal = std::string(path) + ": " + what;
    return refused;
}

// Whole regular files only: a pipe or a device is never waited on.
bool ReadRegular(const std::string& path, std::size_t maxBytes, std::string& out, std::string& problem) {
    // O_NONBLOCK keeps the open itself from hanging on a pipe that has no writer. The type and
    // size are then asked of the open descriptor, not the path, so they belong to the very file
    // that is read.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        problem = errno == ENOENT ? "no such file" : "cannot be opened";
        return false;
    }
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    if (!ok) problem = "not a regular file";
    // Tested before the buffer is sized, so an oversized file costs no memory. The shift turns
    // bytes into MiB: 268435456 >> 20 is 256.
    if (ok && static_cast<std::uint64_t>(st.st_size) > maxBytes) {
        ok = false;
        problem = "larger than " + std::to_string(maxBytes >> 20) + " MiB";
    }
    if (ok) {
        out.resize(static_cast<std::size_t>(st.st_size));
        std::size_t done = 0;
        while (done < out.size()) {
            const ssize_t n = ::read(fd, out.data() + done, out.size() - done);
            // A read interrupted by a signal is tried again; this must come before the next test,
            // which would take the -1 for a failure.
            if (n < 0 && errno == EINTR) continue;
            // Zero means the file ended before the size fstat gave, for instance because it was
            // cut short meanwhile; the comparison after the loop then reports it. An empty file
            // never enters the loop and succeeds.
            if (n <= 0) break;
            done += static_cast<std::size_t>(n);
        }
        ok = done == out.size();
        if (!ok) problem = "could not be read whole";
    }
    ::close(fd);
    return ok;
}

// Finds what the form cannot hold, walking the record as the writer does.
class ProblemSink final : public FieldSink {
public:
    explicit ProblemSink(CharacterForm form) : form_(form) {}

    void String(std::string_view s) override {
        // The first problem is kept; later fields neither replace it nor get examined.
        if (!problem.empty()) return;
        // Lengths and counts are i32 in the binary form, which sets this limit; it is applied to
        // text as well.
        if (s.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
            problem = "a name or value is longer than a character file can hold";
        } else if (form_ == CharacterForm::Text) {
            // A CR inside a line reads back as it was; only a LF ends a line.
            if (s.find('\n') != std::string_view::npos)
                problem = "the name or value \"" + std::string(s.substr(0, 40)) + "\" holds a line break, which a text character file cannot hold";
            else if (TrimBlanks(s).size() != s.size())
                problem = "the name or value \"" + std::string(s.substr(0, 40)) + "\" begins or ends with a blank, which a text character file would drop";
        }
    }
    void Int(std::int32_t) override {}
    void Float(float v) override { Floats(&v, 1); }
    void Floats(const float* v, int n) override {
        for (int i = 0; i < n && problem.empty(); ++i)
            if (!std::isfinite(v[i])) problem = "a number is not finite";
    }
    void Count(std::size_t n) override {
        if (problem.empty() && n > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
            problem = "a list is longer than a character file can count";
    }

    std::string problem;

private:
    CharacterForm form_;
};

}  // namespace

// A binary file starts with its skeleton count; four text characters there would count more skeletons
// than a file of the largest size read could hold, so such a file is taken for text (and, without its
// comment line, refused as text).
bool LooksLikeTextCharacter(std::string_view bytes) {
    if (bytes.starts_with("//")) return true;
    // Anything shorter, an empty file included, goes to the binary reader and gets its error from
    // there.
    if (bytes.size() < 4) return false;
    // Four spaces, for example, would be the count 0x20202020, or 538976288 skeletons.
    for (std::size_t i = 0; i < 4; ++i) {
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        if (!(c >= 0x20 && c < 0x7f) && !skin::IsTextSpace(c)) return false;
    }
    return true;
}

ParsedCharacter ReadCharacterBytes(std::string_view bytes, std::string_view path) {
    // Strings and lists are sized from what the file says, so running out of memory is treated as
    // a refusal of this file and does not escape to the caller. A container asked for more than it
    // can ever hold throws length_error instead of bad_alloc, hence the two handlers.
    try {
        ParsedCharacter parsed;
        parsed.character.emplace();
        std::string error;
        bool ok = false;
        if (LooksLikeTextCharacter(bytes)) {
            parsed.form = CharacterForm::Text;
            ok = ReadTextForm(bytes, *parsed.character, parsed.spelling, error);
        } else {
            parsed.form = CharacterForm::Binary;
            ok = ReadBinaryForm(bytes, *parsed.character, error);
        }
        if (!ok) return Refusal(path, error);
        return parsed;
    } catch (const std::bad_alloc&) {
        return Refusal(path, kMemoryWords);
    } catch (const std::length_error&) {
        return Refusal(path, kMemoryWords);
    }
}

// On false, problem holds the reason without the path, which callers such as ReadCharacterFile add
// themselves.
bool ReadWholeFile(const std::string& path, std::size_t maxBytes, std::string& bytes, std::string& problem) {
    const std::optional<archive::MemberPath> member = archive::MemberOf(path);
    if (!member) return ReadRegular(path, maxBytes, bytes, problem);
    std::vector<std::uint8_t> entry;
    archive::Problem archiveProblem;
    if (!archive::ReadMember(*member, &entry, &archiveProblem)) {
        problem = archiveProblem.words.empty() ? "cannot be read from its archive" : archiveProblem.words;
        if (!archiveProblem.reason.empty()) problem += " (" + archiveProblem.reason + ")";
        return false;
    }
    // An entry's size is compared after it has been read out of the archive, whereas ReadRegular
    // compares before reading.
    if (entry.size() > maxBytes) {
        problem = "larger than " + std::to_string(maxBytes >> 20) + " MiB";
        return false;
    }
    bytes.assign(entry.begin(), entry.end());
    return true;
}

ParsedCharacter ReadCharacterFile(const std::string& path) {
    std::string bytes;
    std::string problem;
    if (!ReadWholeFile(path, kMaxCharacterFileBytes, bytes, problem)) return Refusal(path, problem);
    return ReadCharacterBytes(bytes, path);
}

// An empty result means the record can be written. The check uses the same WriteFields walk as the
// binary writer, so it meets the fields that writer would put out.
std::string WriteProblem(const CharacterFile& file, CharacterForm form) {
    ProblemSink sink(form);
    WriteFields(file, sink);
    return sink.problem;
}

std::string CharacterText(const CharacterFile& file, const TextSpelling* spelling) { return WriteTextForm(file, spelling); }

std::string CharacterBinary(const CharacterFile& file) { return WriteBinaryForm(file); }

skin::SaveOutcome SaveCharacterFile(const std::string& path, const CharacterFile& file, CharacterForm form,
                                    const TextSpelling* spelling) {
    // Comes before any writing, so a record that cannot be held leaves a file already at path as
    // it was.
    if (std::string problem = WriteProblem(file, form); !problem.empty()) return {false, "Could not write " + path + ": " + problem, problem};
    // The spelling matters to the text form alone; a binary save ignores it.
    return skin::SaveFileAtomically(path, form == CharacterForm::Text ? CharacterText(file, spelling) : CharacterBinary(file));
}

}  // namespace character

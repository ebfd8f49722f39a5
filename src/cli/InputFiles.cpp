/*
 * Turns one input name into bytes or a parsed skin record, whether the name means standard input,
 * an archive's entry or a file on disk. ReadSkin tries them in that order and hands a failure back
 * as words plus a reason, so a caller with several files can go on to the next; ReadSkinOrFail and
 * ReadArchiveInput go through Fail instead. When parsing fails, the bytes are also tested for a
 * known kind of file, and a match replaces the parser's words.
 */
#include "cli/InputFiles.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include "archive/ArchiveMember.h"
#include "cli/Commands.h"
#include "cli/InputKinds.h"
#include "cli/Report.h"
#include "skin/SkinReading.h"

namespace cli {

std::optional<std::vector<std::uint8_t>> ReadArchiveInput(const std::string& path) {
    const std::optional<archive::MemberPath> member = archive::MemberOf(path);
    if (!member) return std::nullopt;
    std::vector<std::uint8_t> bytes;
    archive::Problem problem;
    if (!archive::ReadMember(*member, &bytes, &problem)) Fail(path, problem.words, problem.reason);
    return bytes;
}

std::string ArchiveInputProblem(const std::string& path) {
    const std::optional<archive::MemberPath> member = archive::MemberOf(path);
    if (!member) return {};
    std::vector<std::uint8_t> bytes;
    archive::Problem problem;
    // The entry is read in full and its bytes dropped: only whether the read works, and the
    // problem it fills in, matter here.
    if (archive::ReadMember(*member, &bytes, &problem)) return {};
    return problem.reason.empty() ? problem.words : problem.words + "; " + problem.reason;
}

std::optional<std::string> ReadStandardInput() {
    std::string bytes;
    char buffer[65536];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, stdin)) > 0) bytes.append(buffer, n);
    // fread returns 0 both at the end of the input and on an error, so only ferror tells them
    // apart. After an error the bytes already gathered are dropped, not returned as a short input.
    if (std::ferror(stdin)) return std::nullopt;
    return bytes;
}

SkinRead ReadSkin(const std::string& path) {
    SkinRead out;
    std::vector<std::uint8_t> bytes;
    // Tested before the archive and file lookups, so a file really named "-" has to be given as
    // "./-".
    if (path == kStandardInput) {
        const std::optional<std::string> in = ReadStandardInput();
        if (!in) {
            out.words = "Cannot read standard input";
            out.reason = std::strerror(errno);
            return out;
        }
        skin::ParsedSkin parsed = skin::TryParseSkinBytes(*in, "standard input");
        if (!parsed.record) {
            const std::string kind = KnownKindOf(*in, path);
            out.words = kind.empty() ? parsed.refusal : "Not a skin: this is " + kind;
        }
        out.record = std::move(parsed.record);
        return out;
    }
    const std::optional<archive::MemberPath> member = archive::MemberOf(path);
    if (member) {
        archive::Problem problem;
        if (!archive::ReadMember(*member, &bytes, &problem)) {
            out.words = problem.words;
            out.reason = problem.reason;
            return out;
        }
    }
    // For an entry, bytes must stay alive past this call, because the kind check below looks at
    // them again. For a file bytes stays empty, and that check reads the file itself.
    skin::ParsedSkin parsed =
        member ? skin::TryParseSkinBytes(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), path)
               : skin::TryParseSkin(path);
    if (!parsed.record) {
        // The reader words what it found; why the system would not open the file is the system's to say.
        out.words = parsed.refusal;
        // An entry's bytes were already read by now, so its failure lies in the content and has no
        // system reason.
        if (!member) out.reason = OpenFailureReason(path);
        // Another kind of file read as a skin gives nonsense counts: say what it is instead.
        const std::string kind =
            member ? KnownKindOf({reinterpret_cast<const char*>(bytes.data()), bytes.size()}, path) : KnownKindOfFile(path);
        if (!kind.empty()) {
            out.words = "Not a skin: this is " + kind;
            out.reason.clear();
        }
    }
    out.record = std::move(parsed.record);
    return out;
}

std::string SkinRead::Message() const { return reason.empty() ? words : words + " (" + reason + ")"; }

std::unique_ptr<skin::SkinRecord> ReadSkinOrFail(const std::string& path) {
    SkinRead read = ReadSkin(path);
    if (!read.record) Fail(path, read.words, read.reason);
    // The move is needed: record is a member of a local, not a local itself, so a plain return
    // would try to copy the unique_ptr.
    return std::move(read.record);
}

}  // namespace cli

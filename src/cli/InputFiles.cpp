/*
 * Turns a path into bytes or a parsed skin, whether it names a plain file or an archive's entry.
 * ReadSkinOrFail asks ReadArchiveInput first: an entry's bytes go to the byte parser, while
 * nullopt sends the path to the file parser. ArchiveInputProblem makes the same read but returns
 * the words instead of ending the command.
 */
#include "cli/InputFiles.h"

#include <utility>

#include "archive/ArchiveMember.h"
#include "cli/Commands.h"
#include "cli/Report.h"
#include "skin/SknReader.h"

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
    if (archive::ReadMember(*member, &bytes, &problem)) return {};
    return problem.reason.empty() ? problem.words : problem.words + "; " + problem.reason;
}

std::unique_ptr<skin::SkinRecord> ReadSkinOrFail(const std::string& path) {
    const std::optional<std::vector<std::uint8_t>> entry = ReadArchiveInput(path);
    // Tests whether there is an entry, not its size: an empty entry still goes to the byte parser.
    skin::ParsedSkin parsed =
        entry ? skin::TryParseSkinBytes(std::string_view(reinterpret_cast<const char*>(entry->data()), entry->size()), path)
              : skin::TryParseSkin(path);
    if (!parsed.record) {
        // The reader words what it found; why the system would not open the file is the system's to say.
        Fail(path, parsed.refusal, entry ? std::string() : OpenFailureReason(path));
    }
    return std::move(parsed.record);
}

}  // namespace cli

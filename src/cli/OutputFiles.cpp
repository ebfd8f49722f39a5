/*
 * Guards and performs a command's writes. The Refuse functions throw usage errors and are meant to
 * run before anything is written; WriteOutputOrFail then sends finished bytes to standard output
 * or through the atomic save. WriteSkinToStandardOutput builds a skin's bytes and uses that same
 * path, while SkinSaveOutputs only works out names, so they can be checked against the inputs
 * beforehand.
 */
#include "cli/OutputFiles.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <CLI/CLI.hpp>

#include "archive/ArchiveMember.h"
#include "cli/Report.h"
#include "skin/CmxWriter.h"
#include "skin/FileNames.h"
#include "skin/SaveFile.h"

namespace cli {
namespace {

// stat follows symbolic links, so a link compares as its target. A path that cannot be looked at
// counts as a different file.
bool SameFile(const struct stat& a, const std::string& path) {
    struct stat b {};
    return ::stat(path.c_str(), &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

// The result points into inputs, so it is valid only while the caller's vector lives unchanged.
const CommandInput* InputOverwrittenBy(const std::string& output, const std::vector<CommandInput>& inputs) {
    struct stat out {};
    // An output that is not there yet overwrites nothing; one that cannot be looked at is the save's to refuse.
    if (output.empty() || ::stat(output.c_str(), &out) != 0) return nullptr;
    for (const CommandInput& input : inputs) {
        // Callers may list optional inputs without testing them first: one that was not given has
        // an empty path.
        if (input.path.empty()) continue;
        const std::optional<archive::MemberPath> member = archive::MemberOf(input.path);
        // For "a.far:x.skn" the output is compared with a.far, and inPlace is not consulted. For a
        // plain file inPlace lifts the ban.
        if (member ? SameFile(out, member->archive) : !input.inPlace && SameFile(out, input.path)) return &input;
    }
    return nullptr;
}

void RefuseOutputOverInput(const std::string& option, const std::string& output, const std::vector<CommandInput>& inputs) {
    if (const CommandInput* input = InputOverwrittenBy(output, inputs))
        throw CLI::ValidationError(option, Quoted(output) + " is the input " + Quoted(input->path) +
                                               "; writing it would destroy what is read from it");
}

void RefuseStandardOutput(const std::string& option, const std::string& output, const std::string& why) {
    if (IsStandardOutput(output)) throw CLI::ValidationError(option, "standard output (-) takes one file; " + why);
}

void WriteOutputOrFail(const std::string& output, std::string_view bytes, const std::string& what) {
    if (IsStandardOutput(output)) {
        // fwrite may only fill the buffer, so an error such as a full disk can first appear in
        // fflush; without the flush it would go unreported.
        if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size() || std::fflush(stdout) != 0)
            Fail("standard output", "Cannot write " + what, std::strerror(errno));
        return;
    }
    // Whole or not at all: the old file stays on a failure.
    if (const skin::SaveOutcome saved = skin::SaveFileAtomically(output, bytes); !saved)
        Fail(output, "Cannot write " + what, saved.reason);
}

void WriteSkinToStandardOutput(const skin::SkinRecord& record, skin::SkinFileFormat format) {
    const skin::SkinBytes bytes = skin::SkinFileBytes(record, record.skinName, format);
    if (!bytes) Fail("standard output", "Cannot write the skin", bytes.refusal);
    WriteOutputOrFail(kStandardOutput, bytes.bytes, "the skin");
}

std::vector<std::string> SkinSaveOutputs(const std::string& output, skin::SkinFileFormat format, bool writeCmx) {
    std::vector<std::string> outputs{
        skin::AddDefaultExtension(output, format == skin::SkinFileFormat::Binary ? ".bmf" : ".skn")};
    // Built from outputs[0], not from output, so the character file's name follows the skin's name
    // after the default extension was applied.
    if (writeCmx) outputs.push_back(skin::CmxPath(skin::DirectoryPart(outputs[0]), skin::BaseName(outputs[0])));
    return outputs;
}

}  // namespace cli

// plindra-cli far list ARCHIVE [--json] and far extract ARCHIVE [NAME...] -C DIR: the entries of a FAR archive.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include <nlohmann/json.hpp>

#include "archive/ArchiveMember.h"
#include "archive/ExtractionName.h"
#include "archive/FarArchive.h"
#include "cli/Commands.h"
#include "cli/FarCommands.h"
#include "cli/OutputFiles.h"
#include "cli/Report.h"
#include "skin/SaveFile.h"

namespace cli {
namespace {

namespace fs = std::filesystem;

// Raised when a key of the JSON object changes meaning or goes away; new keys keep it.
constexpr int kJsonSchemaVersion = 1;

// Lists the entries of a FAR archive as text or JSON, or writes chosen entries as files below a
// folder. Both commands open the archive through OpenFarOrFail, which ends the run on a refusal,
// and then work from the opened file's entry list. Extraction judges each entry by itself: one
// that is refused or fails is reported and skipped, the rest go on, and the exit status tells of
// it at the end. The subcommands that write archives are hung on the same parent command.
struct ListOptions {
    std::string archive;
    bool json = false;
    bool verbose = false;
};

struct ExtractOptions {
    std::string archive;
    // Empty means every entry.
    std::vector<std::string> names;
    std::string folder;
    bool verbose = false;
};

// --verbose changes only the text form; the JSON form carries the offsets either way.
void List(const ListOptions& o) {
    const std::unique_ptr<archive::FarFile> file = OpenFarOrFail(o.archive);
    if (o.json) {
        nlohmann::ordered_json entries = nlohmann::ordered_json::array();
        for (const archive::FarEntry& e : file->Entries())
            entries.push_back({{"name", e.name}, {"size", e.size}, {"offset", e.offset}});
        const nlohmann::ordered_json all = {
            {"schemaVersion", kJsonSchemaVersion}, {"path", o.archive}, {"entries", std::move(entries)}};
        // Names come from outside: bytes that are not UTF-8 are replaced rather than refused.
        std::cout << all.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << '\n';
        return;
    }
    const std::string out = archive::ListingText(file->Entries(), o.verbose);
    // Written by length and not as a format string, so a percent sign or a zero byte in the text
    // goes out unchanged.
    std::fwrite(out.data(), 1, out.size(), stdout);
}

// Whether path, once its links are followed, still lies inside folder (a link already in the folder could
// lead out of it).
bool StaysInside(const fs::path& folder, const fs::path& path) {
    std::error_code ec;
    const fs::path base = fs::weakly_canonical(folder, ec), real = fs::weakly_canonical(path, ec);
    if (ec) return false;
    // Paths are compared part by part, not as text. With base /out, the path /out/a/b.bmp matches
    // up to the end of base and is inside; /outside/b.bmp already differs at its second part,
    // though its text begins with /out.
    const auto mismatch = std::mismatch(base.begin(), base.end(), real.begin(), real.end());
    return mismatch.first == base.end();
}

void Extract(const ExtractOptions& o) {
    const std::unique_ptr<archive::FarFile> file = OpenFarOrFail(o.archive);
    bool failed = false;
    // Points into the entry list of file, so file has to outlive the loop below.
    std::vector<const archive::FarEntry*> chosen;
    for (const std::string& name : o.names) {
        if (const archive::FarEntry* e = archive::FindEntry(file->Entries(), name)) {
            chosen.push_back(e);
        } else {
            Report(o.archive, "The archive holds no entry named " + archive::PrintableName(name));
            failed = true;
        }
    }
    // Asks whether names were given, not whether any were found: a run whose only name is mistyped
    // extracts nothing instead of everything.
    if (o.names.empty())
        for (const archive::FarEntry& e : file->Entries()) chosen.push_back(&e);

    std::error_code ec;
    // A folder that is already there is no error. Making it before the loop also means StaysInside
    // compares against a folder that exists.
    fs::create_directories(o.folder, ec);
    if (ec) Fail(o.folder, "Cannot make the folder", ec.message());
    // Holds the paths already claimed in this run. A path is claimed before its entry is written,
    // so it stays taken even if that entry then fails. Naming one entry twice on the command line
    // also ends up here: the second is reported and the status is 1.
    std::set<std::string> written;
    for (const archive::FarEntry* e : chosen) {
        const std::string subject = archive::MemberPathText(o.archive, archive::PrintableName(e->name));
        const archive::ExtractionPath safe = archive::SafeExtractionPath(e->name);
        if (!safe.refusal.empty()) {
            Report(subject, "Not extracted: " + safe.refusal);
            failed = true;
            continue;
        }
        // Two entries of one name: the second would silently take the first one's place.
        if (!written.insert(safe.path).second) {
            Report(subject, "Not extracted: an earlier entry was extracted to " + safe.path);
            failed = true;
            continue;
        }
        const fs::path target = fs::path(o.folder) / safe.path;
        // Before any folder is made: making one through such a link would already write outside.
        if (!StaysInside(o.folder, target)) {
            Report(subject, "Not extracted: a link in the folder leads out of it");
            failed = true;
            continue;
        }
        // An entry's name may bring folders of its own: a/b.bmp needs a below the output folder
        // first.
        fs::create_directories(target.parent_path(), ec);
        if (ec) {
            Report(target.parent_path().string(), "Cannot make the folder", ec.message());
            failed = true;
            continue;
        }
        // The archive may lie in the output folder and hold an entry of its own name, such as
        // x.far extracted beside itself.
        if (InputOverwrittenBy(target.string(), {{o.archive}})) {
            Report(subject, "Not extracted: it would be written over the archive itself");
            failed = true;
            continue;
        }
        std::vector<std::uint8_t> bytes;
        archive::Problem problem;
        // The entry is read whole before its target is touched, so one that cannot be read leaves
        // an existing file of that name as it was.
        if (!file->ReadEntry(*e, &bytes, &problem)) {
            Report(subject, problem.words, problem.reason);
            failed = true;
            continue;
        }
        const skin::SaveOutcome saved = skin::SaveFileAtomically(
            target.string(), std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        if (!saved) {
            Report(target.string(), saved.error);
            failed = true;
        } else if (o.verbose) {
            std::printf("%s\n", target.string().c_str());
        }
    }
    // Thrown only after the loop, so status 1 can go with files that were written; it means that
    // at least one name or entry failed.
    if (failed) throw CLI::RuntimeError(1);
}

}  // namespace

// Kept out of the unnamed namespace because far add opens its archive through it as well.
std::unique_ptr<archive::FarFile> OpenFarOrFail(const std::string& path) {
    archive::Problem problem;
    std::unique_ptr<archive::FarFile> file = archive::FarFile::Open(path, &problem);
    if (!file) Fail(path, problem.words, problem.reason);
    return file;
}

void AddFarCommand(CLI::App& app) {
    CLI::App* far = app.add_subcommand("far", "List, extract, create or add to FAR archives (*.far)");
    // Exactly one subcommand is needed; far alone is a usage error.
    far->require_subcommand(1);
    AddFarWriteCommands(far);

    // Shared with the callback, which runs after this function has returned; the same holds for
    // extract below.
    auto list = std::make_shared<ListOptions>();
    CLI::App* listing = far->add_subcommand("list", "Print each entry's size and name, in the archive's order");
    listing->add_option("ARCHIVE", list->archive, "The archive")->required();
    listing->add_flag("--json", list->json, "A JSON object with the entries' names, sizes and offsets instead of text");
    listing->add_flag("-v,--verbose", list->verbose, "Each entry's offset in the archive too, between its size and its name");
    listing->callback([list] { List(*list); });

    auto extract = std::make_shared<ExtractOptions>();
    CLI::App* extracting = far->add_subcommand("extract", "Write entries as files below a folder");
    extracting->add_option("ARCHIVE", extract->archive, "The archive")->required();
    extracting->add_option("NAME", extract->names, "The entries to extract (default: all of them)");
    extracting->add_option("-C,--directory", extract->folder, "The folder to write them in (made when missing)")->required();
    extracting->add_flag("-v,--verbose", extract->verbose, "Print the path of each file written");
    extracting->callback([extract] { Extract(*extract); });
}

}  // namespace cli

// plindra-cli far create OUT.far FILE... and far add ARCHIVE FILE...: archives written in the version the
// reader reads, the entries in the order given, each named by its path as given (below -C DIR when given),
// a name that extraction would refuse or that an earlier entry already has refused before anything is
// written, and the archive saved whole or not at all.
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "archive/ExtractionName.h"
#include "archive/FarArchive.h"
#include "cli/Commands.h"
#include "cli/FarCommands.h"
#include "cli/OutputFiles.h"
#include "cli/Report.h"
#include "rm/FileBytes.h"
#include "skin/SaveFile.h"

namespace cli {
namespace {

namespace fs = std::filesystem;

// Far beyond any archive of the game; an entry must also fit the format's 32-bit sizes.
constexpr std::uintmax_t kMaxEntryBytes = 0xFFFFFFFFu;

struct WriteOptions {
    std::string archive;
    std::vector<std::string> files;
    std::string folder;  // -C: files are named from here
    bool verbose = false;
};

struct Entry {
    std::string name;
    std::vector<std::uint8_t> bytes;
    bool given = false;  // one of this run's files, not an entry the archive already held
};

// Whether two names would be one entry to the game, whose file system ignores ASCII case.
bool SameName(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// The files as entries; every problem is reported, and any ends the command before anything is written.
// entries may hold the archive's own, which a file of the same name replaces in place.
void ReadFiles(const WriteOptions& o, std::vector<Entry>& entries) {
    bool failed = false;
    // An archive on standard output leaves no room there for the list.
    std::FILE* const listing = IsStandardOutput(o.archive) ? stderr : stdout;
    for (const std::string& file : o.files) {
        const archive::ExtractionPath safe = archive::SafeExtractionPath(file);
        if (!safe.refusal.empty()) {
            Report(file, "Not added: " + safe.refusal + "; name files from inside the folder (-C DIR)");
            failed = true;
            continue;
        }
        const fs::path path = o.folder.empty() ? fs::path(file) : fs::path(o.folder) / file;
        std::vector<unsigned char> bytes;
        if (rm::ReadRegularFile(path, kMaxEntryBytes, &bytes) != D3DRM_OK) {
            const std::string why = OpenFailureReason(path.string());
            Report(path.string(), "Not added: cannot read the file", why.empty() ? "not a regular file" : why);
            failed = true;
            continue;
        }
        Entry entry{safe.path, {bytes.begin(), bytes.end()}, true};
        std::size_t same = entries.size();
        for (std::size_t i = 0; i < entries.size(); ++i)
            if (SameName(entries[i].name, entry.name)) same = i;
        if (same < entries.size() && !entries[same].given) {
            if (o.verbose) std::fprintf(listing, "replaced %s\n", archive::PrintableName(entry.name).c_str());
            entries[same] = std::move(entry);
        } else if (same < entries.size()) {
            Report(file, "Not added: an entry named " + archive::PrintableName(entries[same].name) +
                             " is already given (the game ignores case in names)");
            failed = true;
        } else {
            if (o.verbose) std::fprintf(listing, "added %s\n", archive::PrintableName(entry.name).c_str());
            entries.push_back(std::move(entry));
        }
    }
    if (failed) Fail(o.archive, "Nothing written: some files could not be added");
}

void Save(const std::string& path, const std::vector<Entry>& entries) {
    std::vector<archive::FarInput> inputs;
    for (const Entry& e : entries) inputs.push_back({e.name, e.bytes});
    std::vector<std::uint8_t> bytes;
    try {
        bytes = archive::WriteFar(inputs);
    } catch (const std::length_error&) {
        Fail(path, "Nothing written: the archive would pass the format's 4 GiB");
    }
    WriteOutputOrFail(path, {reinterpret_cast<const char*>(bytes.data()), bytes.size()}, "the archive");
}

void Create(const WriteOptions& o) {
    std::vector<CommandInput> inputs;
    for (const std::string& file : o.files)
        inputs.push_back({o.folder.empty() ? file : (fs::path(o.folder) / file).string()});
    if (!IsStandardOutput(o.archive)) RefuseOutputOverInput("ARCHIVE", o.archive, inputs);
    std::vector<Entry> entries;
    ReadFiles(o, entries);
    Save(o.archive, entries);
}

void Add(const WriteOptions& o) {
    // The archive is read and written again under its own name: standard output is neither.
    if (IsStandardOutput(o.archive))
        throw CLI::ValidationError("ARCHIVE", "far add rewrites the archive in place; - is no archive (far create - writes one to standard output)");
    std::vector<CommandInput> inputs{{o.archive, true}};
    for (const std::string& file : o.files)
        inputs.push_back({o.folder.empty() ? file : (fs::path(o.folder) / file).string()});
    RefuseOutputOverInput("ARCHIVE", o.archive, inputs);
    const std::unique_ptr<archive::FarFile> file = OpenFarOrFail(o.archive);
    std::vector<Entry> entries;
    for (const archive::FarEntry& e : file->Entries()) {
        Entry entry{e.name, {}, false};
        archive::Problem problem;
        if (!file->ReadEntry(e, &entry.bytes, &problem)) Fail(o.archive, problem.words, problem.reason);
        entries.push_back(std::move(entry));
    }
    ReadFiles(o, entries);
    Save(o.archive, entries);
}

void AddWriteOptions(CLI::App* sub, WriteOptions& o, const char* archiveHelp) {
    sub->add_option("ARCHIVE", o.archive, archiveHelp)->required();
    sub->add_option("FILE", o.files, "The files, in the order they go in; each entry is named by the path as given")
        ->required();
    sub->add_option("-C,--directory", o.folder, "Read the files from this folder (their names stay as given)");
    sub->add_flag("-v,--verbose", o.verbose, "Print each entry as it goes in");
}

}  // namespace

void AddFarWriteCommands(CLI::App* far) {
    auto create = std::make_shared<WriteOptions>();
    CLI::App* creating = far->add_subcommand("create", "Write a new archive holding the files, in the order given");
    AddWriteOptions(creating, *create, "The archive to write (replaced when it is there), or - for standard output");
    creating->callback([create] { Create(*create); });

    auto add = std::make_shared<WriteOptions>();
    CLI::App* adding = far->add_subcommand(
        "add", "Add files at the end of an archive; a file of an entry's name (in any case) replaces it in place");
    AddWriteOptions(adding, *add, "The archive, which must be there (far create makes one)");
    adding->callback([add] { Add(*add); });
}

}  // namespace cli

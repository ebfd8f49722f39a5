// plindra-cli check FILE... [--texture BMP] [--json]: what the game would refuse in skins and textures, and in
// character files and everything they name.
#include <algorithm>
#include <cstdio>
#include <iostream>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "character/CharacterCheck.h"
#include "character/SkinTexture.h"
#include "cli/CharacterInput.h"
#include "cli/Commands.h"
#include "cli/InputFiles.h"
#include "cli/InputKinds.h"
#include "cli/Progress.h"
#include "cli/Report.h"
#include "rm/SearchPath.h"
#include "skin/GameCheck.h"
#include "skin/SkinReading.h"

namespace cli {
namespace {

struct CheckOptions {
    std::vector<std::string> paths;
    std::string texture;
    bool json = false;
    bool summary = false;
};

constexpr int kJsonSchemaVersion = 1;

// One line of the report: a skin (with its texture) or the given texture.
struct Checked {
    std::string path;
    // Not owned: the callers pass string literals.
    const char* kind;
    std::vector<skin::GameFinding> findings;
    // Findings of any other severity are counted in neither, so two zeros do not mean that
    // findings is empty.
    std::size_t errors = 0, warnings = 0;
};

// The loop goes over c.findings because the parameter has been moved from by then.
Checked Count(std::string path, const char* kind, std::vector<skin::GameFinding> findings) {
    Checked c{std::move(path), kind, std::move(findings)};
    for (const skin::GameFinding& f : c.findings) {
        if (f.severity == skin::Severity::Error) ++c.errors;
        if (f.severity == skin::Severity::Warning) ++c.warnings;
    }
    return c;
}

std::string Plural(std::size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// A file the skin reader refused that is another kind of file: the finding says which, and what reads it.
std::vector<skin::GameFinding> NamedKind(const std::string& path, std::vector<skin::GameFinding> findings) {
    // Only the message changes. The id and severity stay, so the counts and the exit status are
    // the same as before. Comparing the file with path leaves alone an unreadable finding about
    // another file, such as the skin's texture.
    for (skin::GameFinding& f : findings)
        if (f.id == "unreadable" && f.file == path)
            if (const std::string kind = KnownKindOfFile(path); !kind.empty()) f.message = "not a skin: this is " + kind;
    return findings;
}

void PrintFindings(const Checked& c) {
    for (const skin::GameFinding& f : c.findings)
        std::printf("%s: %s %s: %s\n", f.file.c_str(), skin::SeverityName(f.severity), f.id.c_str(), f.message.c_str());
}

void PrintLine(const Checked& c) {
    // "ok" needs an empty list, not merely no errors.
    if (c.findings.empty()) {
        std::printf("%s: ok\n", c.path.c_str());
        return;
    }
    // Each id is listed once, in the order first met, while the counts take in every finding.
    // Three errors with the ids x, x and y print as "3 errors, 0 warnings (x, y)".
    std::vector<std::string> ids;
    for (const skin::GameFinding& f : c.findings)
        if (std::find(ids.begin(), ids.end(), f.id) == ids.end()) ids.push_back(f.id);
    std::string listed;
    for (const std::string& id : ids) listed += (listed.empty() ? "" : ", ") + id;
    std::printf("%s: %s, %s (%s)\n", c.path.c_str(), Plural(c.errors, "error", "errors").c_str(),
                Plural(c.warnings, "warning", "warnings").c_str(), listed.c_str());
}

// The line, then each finding's reason under it (the file named again only when it is another one, as a
// skin's texture).
void PrintLineAndReasons(const Checked& c) {
    PrintLine(c);
    // The joined string is a temporary that lives until the printf call is over, so its c_str()
    // may be passed here but not kept in a variable.
    for (const skin::GameFinding& f : c.findings)
        std::printf("  %s%s %s: %s\n", f.file == c.path ? "" : (f.file + ": ").c_str(), skin::SeverityName(f.severity),
                    f.id.c_str(), f.message.c_str());
}

// A file is counted once, under its worst severity: one with both errors and warnings goes to the
// errors. That keeps the subtraction for the ok files right: of 5 files, 2 with errors and 1 with
// warnings only leave 2. Files whose findings are neither errors nor warnings count as ok here.
void PrintSummary(const std::vector<Checked>& all) {
    std::size_t withErrors = 0, withWarnings = 0;
    for (const Checked& c : all) {
        if (c.errors)
            ++withErrors;
        else if (c.warnings)
            ++withWarnings;
    }
    std::printf("%s checked: %zu with errors, %zu with warnings only, %zu ok\n",
                Plural(all.size(), "file", "files").c_str(), withErrors, withWarnings,
                all.size() - withErrors - withWarnings);
}

nlohmann::ordered_json Json(const Checked& c) {
    nlohmann::ordered_json findings = nlohmann::ordered_json::array();
    for (const skin::GameFinding& f : c.findings)
        findings.push_back(
            {{"id", f.id}, {"file", f.file}, {"severity", skin::SeverityName(f.severity)}, {"message", f.message}});
    return {{"schemaVersion", kJsonSchemaVersion}, {"path", c.path},     {"kind", c.kind},
            {"errors", c.errors},                  {"warnings", c.warnings}, {"findings", findings}};
}

}  // namespace

// The callback runs during parsing, after this function has returned, so it holds the options
// through a shared pointer; a reference to the local variable would dangle.
void AddCheckCommand(CLI::App& app) {
    auto options = std::make_shared<CheckOptions>();
    CLI::App* sub = app.add_subcommand(
        "check", "List what the game would refuse in skins and their textures; status 1 when anything is an error");
    sub->add_option("FILE", options->paths,
                    "The skin files, and character files (*.cmx, *.cmx.bcf) with every skin and texture they name")
        ->required();
    sub->add_option("--texture", options->texture,
                    "The bitmap the skins are shown with (default: each skin's own: the bitmap it names, else the one "
                    "named like its file, beside it, in archives or on the search path)");
    sub->add_flag("--json", options->json, "A JSON array, one object per file, instead of text");
    sub->add_flag("--summary", options->summary,
                  "With several files, one line per file without the findings' reasons under it");
    sub->callback([options] {
        std::vector<Checked> all;
        const bool given = !options->texture.empty();
        // A texture given with --texture is an item of its own, in the progress and in the report.
        const std::size_t total = options->paths.size() + (given ? 1 : 0);
        Progress progress(total, "checking");
        if (given) {
            // The texture goes in before the paths; the output for a single path relies on the
            // last entry being that path's.
            all.push_back(Count(options->texture, "texture", skin::CheckTextureFile(options->texture)));
            progress.Done(all.size());
        }
        // A given bitmap has its own entry from above, so the skins ask only for the check of its
        // name. Without one, the whole texture is checked along with each skin.
        const skin::TextureCheck check = given ? skin::TextureCheck::NameOnly : skin::TextureCheck::Whole;
        for (const std::string& path : options->paths) {
            if (path == kStandardInput) {
                // No file name to hold the first line to: the skin is checked as if named after it.
                const std::optional<std::string> in = ReadStandardInput();
                std::vector<skin::GameFinding> findings;
                if (!in) {
                    // Reported as a finding rather than by ending the command, so the other inputs
                    // are still checked; as an error it still makes the status 1.
                    findings.push_back({"unreadable", "standard input", skin::Severity::Error, "Cannot read standard input"});
                } else {
                    // The span only views the bytes held by in, which must stay alive and
                    // unchanged while it is used.
                    const std::span<const unsigned char> bytes(reinterpret_cast<const unsigned char*>(in->data()), in->size());
                    const skin::ParsedSkin parsed = skin::TryParseSkinBytes(*in, "standard input");
                    // The parse above serves to get this name: a skin that calls itself "body" is
                    // checked as if its file were "body.skn". When parsing fails the name is
                    // empty.
                    findings = skin::CheckSkinBytes(bytes, "standard input", parsed.record ? parsed.record->skinName + ".skn" : "");
                    // Does for bytes what NamedKind does for a file, since standard input has no
                    // path to open again.
                    for (skin::GameFinding& f : findings)
                        if (f.id == "unreadable")
                            if (const std::string kind = KnownKindOf(*in, path); !kind.empty()) f.message = "not a skin: this is " + kind;
                }
                all.push_back(Count("standard input", "skin", std::move(findings)));
            } else if (IsCharacterPath(path)) {
                // This branch comes before the one for a given texture, so --texture has no part
                // in checking a character file.
                character::FileFinder finder = FinderFor(path);
                all.push_back(Count(path, "character", character::CheckCharacter(path, finder)));
            } else if (given) {
                all.push_back(Count(path, "skin", NamedKind(path, skin::CheckSkinAndTexture(path, options->texture, check))));
            } else {
                // Which bitmap to use depends on the name inside the skin, known only once it has
                // been read, so the check is handed a function to call with the record instead of
                // a path.
                const skin::TextureChoice itsTexture = [&](const skin::SkinRecord& record) {
                    return character::FindSkinTexture(path, record.textureName, rm::SearchPath::FolderNames()).found.path;
                };
                all.push_back(Count(path, "skin", NamedKind(path, skin::CheckSkinAndTexture(path, itsTexture, check))));
            }
            progress.Done(all.size());
        }

        bool error = false;
        // The entry of a given texture counts too, so a bad bitmap alone is enough for status 1.
        for (const Checked& c : all) error = error || c.errors > 0;
        if (options->json) {
            nlohmann::ordered_json array = nlohmann::ordered_json::array();
            for (const Checked& c : all) array.push_back(Json(c));
            // Names come from outside: bytes that are not UTF-8 are replaced rather than refused.
            std::cout << array.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << '\n';
        } else if (options->paths.size() == 1) {
            // One skin: every finding on a line of its own.
            bool any = false;
            // One path can still mean two entries, the given texture and the skin. "ok" is printed
            // only when neither has findings, and under the path's name, as that entry is the
            // last. --summary changes nothing in this branch.
            for (const Checked& c : all) {
                PrintFindings(c);
                any = any || !c.findings.empty();
            }
            if (!any) std::printf("%s: ok\n", all.back().path.c_str());
        } else {
            for (const Checked& c : all) options->summary ? PrintLine(c) : PrintLineAndReasons(c);
            PrintSummary(all);
        }
        // Thrown last, so the report is complete before the command ends. Warnings alone leave the
        // status at 0.
        if (error) throw CLI::RuntimeError(1);
    });
}

}  // namespace cli

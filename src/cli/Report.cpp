#include "cli/Report.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <CLI/CLI.hpp>

#include "rm/ErrorText.h"
#include "rm/FileBytes.h"
#include "rm/SearchPath.h"
#include "ui/ErrorBox.h"

namespace cli {
namespace {

// A text that may span lines (the error box's "words\nreason\r\n") as one line's pieces.
std::string Joined(std::string text, const char* separator) {
    std::string out;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos) end = text.size();
        if (end > start) {
            if (!out.empty()) out += separator;
            out.append(text, start, end - start);
        }
        start = end + 1;
    }
    return out;
}

bool IsControl(char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; }

}  // namespace

std::string Quoted(const std::string& name) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out = "\"";
    for (const char c : name) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (IsControl(c)) {
                const auto byte = static_cast<unsigned char>(c);
                out += "\\x";
                out += kHex[byte >> 4];
                out += kHex[byte & 0xF];
            } else {
                out += c;
            }
        }
    }
    return out + "\"";
}

std::string ShownName(const std::string& name) {
    const bool plain = std::none_of(name.begin(), name.end(), IsControl) &&
                       (name.empty() || (name.front() != ' ' && name.back() != ' '));
    return plain ? name : Quoted(name);
}

void Report(const std::string& subject, const std::string& words, const std::string& reason) {
    std::string line = std::string(kProgramName) + ": ";
    if (!subject.empty()) line += ShownName(subject) + ": ";
    line += Joined(words, " ");
    const std::string why = Joined(reason, "; ");
    if (!why.empty()) line += " (" + why + ")";
    line += '\n';
    std::fputs(line.c_str(), stderr);
}

namespace {
bool& QuietFlag() {
    static bool quiet = false;
    return quiet;
}
}  // namespace

void SetQuiet(bool quiet) { QuietFlag() = quiet; }
bool Quiet() { return QuietFlag(); }

void Notice(const std::string& subject, const std::string& words) {
    if (!Quiet()) Report(subject, words);
}

void Fail(const std::string& subject, const std::string& words, const std::string& reason) {
    Report(subject, words, reason);
    throw CLI::RuntimeError(1);
}

void ReportErrorBoxes() {
    ui::SetErrorPresenter([](const std::string&, const std::string& text) {
        // The program's boxes put their words on the first line and the layer's reason after it.
        const std::size_t end = std::min(text.find_first_of("\r\n"), text.size());
        std::string reason = Joined(text.substr(end), "; ");
        // A data file the layer did not find: where it was looked for.
        if (reason == rm::ErrorText(D3DRMERR_FILENOTFOUND)) reason += "; looked in " + rm::SearchPath::FolderList();
        const std::string& subject = ui::ErrorSubject::File();
        if (reason.empty()) reason = ui::ErrorSubject::Reason();
        // The subject the box is about that cannot be opened: the system's reason.
        if (reason.empty() && !subject.empty()) reason = OpenFailureReason(subject);
        Report(subject, text.substr(0, end), reason);
    });
}

std::string OpenFailureReason(const std::string& path) {
    struct stat info {};
    const bool there = ::stat(path.c_str(), &info) == 0;
    // A pipe or a device opens, but is no file to read: the readers pass it over.
    if (there && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode))
        return std::string("not a regular file: ") + (S_ISFIFO(info.st_mode)   ? "a pipe"
                                                      : S_ISSOCK(info.st_mode) ? "a socket"
                                                                               : "a device");
    // "FILE:ENTRY" for a FILE that is there: an entry of it was meant, and only archives have entries.
    if (!there) {
        const std::size_t colon = path.rfind(':');
        struct stat before {};
        if (colon != std::string::npos && colon > 0 && ::stat(path.substr(0, colon).c_str(), &before) == 0 &&
            S_ISREG(before.st_mode))
            return ShownName(path.substr(0, colon)) + " is not an archive; an archive's entry is named ARCHIVE.far:ENTRY";
    }
    return rm::OpenFailureReason(path);
}

}  // namespace cli

/*
 * Composes the character file for a skin and writes it, unless a file already there must be kept.
 * WriteCmx builds the path, asks CmxReplaceProblem about the existing file, and saves the text
 * from CmxText only if no objection comes back. CmxText and CmxReplaceProblem share one fixed
 * layout, so a change to the number or order of lines in one must be made in the other.
 */
#include "skin/CmxWriter.h"

#include <algorithm>
#include <vector>

#include "rm/FileBytes.h"
#include "skin/FileNames.h"

namespace skin {

std::string CmxText(std::string_view skinName, std::string_view boneName) {
    std::string text;
    // The last line is ended too; LinesOf adds no empty line for that, so the text reads back as
    // thirteen lines.
    auto line = [&text](std::string_view s) {
        text += s;
        text += "\r\n";
    };
    line(kCharacterFileComment);
    line("version 300");
    line("0");
    line("1");
    line(RootName(skinName));
    line("0");
    line("0");
    line("1");
    line(boneName);
    line(BaseName(skinName));
    line("0");
    line("0");
    line("0");
    return text;
}

std::string CmxPath(std::string_view directory, std::string_view skinName) {
    std::string path(directory);
    path.append(RootName(skinName)).append(".cmx");
    return path;
}

namespace {

// Far above our thirteen lines; a larger file is certainly not ours.
constexpr std::uintmax_t kMaxOwnCmxBytes = 4096;

// Folds only A to Z, independent of the locale; other bytes must match exactly. The sizes are
// compared first because std::equal reads as many characters of b as a has.
bool SameIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
               return lower(x) == lower(y);
           });
}

// Splits at LF and drops one CR before it, so both line endings are accepted. The results are
// views into text, whose buffer must outlive them.
std::vector<std::string_view> LinesOf(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = std::min(text.find('\n'), text.size());
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        // A last line without LF has end equal to the size, and end + 1 would then step beyond the
        // text.
        text.remove_prefix(std::min(end + 1, text.size()));
    }
    return lines;
}

}  // namespace

std::string CmxReplaceProblem(const std::string& path, std::string_view skinName) {
    std::vector<unsigned char> bytes;
    const rm::Result read = rm::ReadRegularFile(path, kMaxOwnCmxBytes, &bytes);
    if (read == D3DRMERR_FILENOTFOUND) return {};
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    const std::vector<std::string_view> lines = LinesOf(text);
    const std::string ownName = BaseName(skinName);
    // Ours: the thirteen lines CmxText writes, one skin, named on line 10.
    const bool ours = read == D3DRM_OK && lines.size() == 13 && lines[0] == kCharacterFileComment && lines[3] == "1";
    if (ours && SameIgnoringCase(lines[9], ownName)) return {};
    const std::string file = BaseName(path) + ".cmx";
    if (ours)
        return "The character file " + file + " names the skin " + std::string(lines[9]) + ", not " + ownName +
               "; it was left as it is (skins whose names share the root " + RootName(skinName) +
               " share it: give this skin another root name to save its character file)";
    return "The character file " + file + " is not one this program wrote for " + ownName +
           " (it may list other skins); it was left as it is";
}

SaveOutcome WriteCmx(std::string_view directory, std::string_view skinName, std::string_view boneName) {
    const std::string path = CmxPath(directory, skinName);
    // A refusal returns here, before SaveFileAtomically is called, so the existing file is not
    // touched.
    if (std::string problem = CmxReplaceProblem(path, skinName); !problem.empty()) return {false, problem, problem};
    return SaveFileAtomically(path, CmxText(skinName, boneName));
}

}  // namespace skin

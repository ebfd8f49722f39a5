// plindra-cli warp-info W.wrp: the bone blocks of a warp file; and the warp file put on a skin for the
// other commands.
#include <cstdio>
#include <memory>
#include <string>

#include "cli/Commands.h"
#include "cli/Report.h"
#include "skin/TextNumbers.h"
#include "skin/WarpValues.h"

namespace cli {
namespace {

// An unlisted code still gets its row in PrintReading; the longest text here, 23 characters, fits
// the 24-wide column.
const char* CodeName(std::int64_t code) {
    switch (code) {
    case skin::kWarpPoseRotation: return "poseRotation";
    case skin::kWarpShownPoseRotation: return "shownPoseRotation";
    case skin::kWarpOffset: return "warpOffset";
    case skin::kWarpShownOffset: return "shownOffset";
    case skin::kWarpScale: return "warpScale";
    case skin::kWarpShownScale: return "shownScale";
    case skin::kWarpRotation: return "warpRotation";
    case skin::kWarpShownRotation: return "shownRotation";
    default: return "(unknown code, skipped)";
    }
}

// The system is asked first, by trying the path again. If the file can be opened by now, that
// answer is empty and the reader's own reason is given instead.
[[noreturn]] void CannotRead(const std::string& path, const std::string& reason) {
    const std::string system = OpenFailureReason(path);
    Fail(path, "Can't Open File", system.empty() ? reason : system);
}

void PrintReading(const std::string& path, const skin::WarpFileReading& reading) {
    std::printf("file:   %s\n", path.c_str());
    // Without the counts there is nothing more to list; the caller reports why the reading
    // stopped.
    if (!reading.countsRead) return;
    std::printf("blocks: %lld, marker %lld\n", static_cast<long long>(reading.blockCount),
                static_cast<long long>(reading.marker));
    if (!reading.HasBlocks()) {
        // The marker is tested first, so a file with both a wrong marker and a count of 0 is
        // explained by its marker.
        std::printf("no bone blocks are read: %s\n",
                    reading.marker != skin::kWarpFileMarker ? "the marker is not 100" : "the block count is 0");
        return;
    }
    for (const skin::WarpBlock& block : reading.blocks) {
        std::printf("%s%s, %lld value lines\n", block.name.c_str(),
                    block.nameTooLong ? "... (longer than a bone name: matches no bone)" : "",
                    static_cast<long long>(block.lineCount));
        for (const skin::WarpValueLine& line : block.lines)
            std::printf("  %lld %-24s %s %s %s\n", static_cast<long long>(line.code), CodeName(line.code),
                        skin::FormatG(static_cast<double>(line.value.x)).c_str(), skin::FormatG(static_cast<double>(line.value.y)).c_str(),
                        skin::FormatG(static_cast<double>(line.value.z)).c_str());
    }
}

}  // namespace

void ApplyWarpFileOrFail(skin::SkinRecord& record, const std::string& path) {
    const skin::WarpFileRead read = skin::ReadWarpFile(path);
    if (!read.opened) CannotRead(path, read.reason);
    const skin::WarpFileReading& reading = read.reading;
    const std::size_t stored = skin::ApplyWarpReading(record, reading);
    // A script must not take a half-applied shape for the whole one.
    if (!reading.stop.empty()) Fail(path, "Warp file stops short", reading.stop);
    if (!reading.HasBlocks()) return;
    // A warp file whose bones the skin has not loads nothing, without a word in the program; here the user
    // learns why nothing moved, and for which skin the file was made when that is another.
    if (stored > 0) return;
    const bool otherSkin = !reading.skinName.empty() && reading.skinName != record.skinName;
    std::string names;
    for (const skin::WarpBlock& b : reading.blocks) names += (names.empty() ? "" : ", ") + b.name;
    Notice(path, "none of its bones (" + names + ") is a bone of the skin " + record.skinName + "; nothing changed" +
                     (otherSkin ? " (the warp file was made for " + reading.skinName + ")" : ""));
}

void AddWarpInfoCommand(CLI::App& app) {
    // Shared with the callback, which runs after this function has returned.
    auto path = std::make_shared<std::string>();
    CLI::App* sub = app.add_subcommand("warp-info", "Print the bone blocks of a warp file (*.wrp)");
    sub->add_option("W.wrp", *path, "The warp file")->required();
    sub->callback([path] {
        const skin::WarpFileRead read = skin::ReadWarpFile(*path);
        if (!read.opened) CannotRead(*path, read.reason);
        // What was read is listed even when the file stops short, so the user sees how far the
        // reading came before the error.
        PrintReading(*path, read.reading);
        if (!read.reading.stop.empty()) {
            // Standard output is buffered; flushing it here puts the listing ahead of the error
            // line when both streams go to the same place.
            std::fflush(stdout);
            Fail(*path, "Warp file stops short", read.reading.stop);
        }
    });
}

}  // namespace cli

/*
 * Scans the program's arguments for a request that text alone can answer, and hands that text back
 * to the caller instead of printing it.
 */
#include "app/CommandLine.h"

#include <string_view>

namespace app {

// The first match in argument order wins: "--help --version" gives the usage text.
std::optional<std::string> CommandLineAnswer(std::span<const char* const> args) {
    for (const char* arg : args) {
        // A null entry counts as empty, because a string_view must not be built from a null
        // pointer.
        const std::string_view a = arg ? arg : "";
        if (a == "--version") return std::string("plindra ") + PLINDRA_VERSION + "\n";
        if (a == "--help" || a == "-h")
            return "usage: plindra [FILE.skn [TEXTURE.bmp]] [FILE.skn|FILE.bmf|WARP.wrp|TEXTURE.bmp]...\n"
                   "\n"
                   "Opens each skin (.skn, .bmf) given, with the bitmap named like it or the .bmp that follows it;\n"
                   "a .wrp goes on the skin before it.\n"
                   "\n"
                   "  -h, --help     print this help and exit\n"
                   "  --version      print the version and exit\n"
                   "\n"
                   "In the program, Help > Keyboard Shortcuts (F1) lists every key and mouse binding.\n";
    }
    return std::nullopt;
}

}  // namespace app

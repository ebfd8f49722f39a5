// shot_check IMAGE [--window X,Y,W,H] CHECK...: the loose screenshot checks of the end-to-end test.
// Exit 0 when every check passes, 1 when one fails, 2 for bad arguments or an unreadable image.
#include <cstdio>
#include <string>
#include <vector>

#include <QImage>

#include "ShotCheck.h"

// Reads all arguments before running a check, so a bad one ends the program without partial
// results.
int main(int argc, char** argv) {
    const char* usage =
        "usage: shot_check IMAGE [--window X,Y,W,H] CHECK...\n"
        "  CHECK: figure:L,T,R,B:MIN | red:L,T,R,B:MIN | nored:L,T,R,B:MAX, the box in percent of the window\n";
    if (argc < 3) {
        std::fputs(usage, stderr);
        return 2;
    }
    const QImage image(QString::fromLocal8Bit(argv[1]));
    if (image.isNull()) {
        std::fprintf(stderr, "shot_check: cannot read the image %s\n", argv[1]);
        return 2;
    }
    // Without --window the percentages refer to the whole image.
    QRect window = image.rect();
    std::vector<shotcheck::Check> checks;
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        std::string error;
        // As the last argument, --window has no value and falls through to ParseCheck, which
        // refuses it. The window applies to all checks, wherever it stands among them; if given
        // twice, the last one wins.
        if (arg == "--window" && i + 1 < argc) {
            const auto parsed = shotcheck::ParseWindow(argv[++i], &error);
            if (!parsed) {
                std::fprintf(stderr, "shot_check: %s\n", error.c_str());
                return 2;
            }
            window = *parsed;
        } else if (const auto check = shotcheck::ParseCheck(arg, &error)) {
            checks.push_back(*check);
        } else {
            std::fprintf(stderr, "shot_check: %s\n%s", error.c_str(), usage);
            return 2;
        }
    }
    // A window partly outside the image is accepted, since BoxOf clips to both.
    if (checks.empty() || !window.intersects(image.rect())) {
        std::fprintf(stderr, "shot_check: %s\n", checks.empty() ? "no check given" : "the window is outside the image");
        return 2;
    }
    bool passed = true;
    for (const shotcheck::Check& check : checks) {
        const shotcheck::Outcome outcome = shotcheck::Run(check, image, window);
        std::printf("%s\n", outcome.line.c_str());
        // Run has already been called by this point, so a failure does not stop later checks from
        // being run and logged.
        passed = passed && outcome.passed;
    }
    return passed ? 0 : 1;
}

// Files of other kinds given where a skin belongs are named by their kind with the command that reads them,
// by every command that reads a skin, instead of the counts a skin reader makes of their bytes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QImage>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../support/ScratchDir.h"
#include "CliRun.h"
#include "archive/FarArchive.h"

namespace {

namespace fs = std::filesystem;
using cli_test::Cli;
using cli_test::ShellQuoted;

// Writes or copies files of several kinds under .skn names, then gives each one to five commands
// that read a skin. As the extension is the same throughout, the kind has to be recognised from
// the contents. A table pairs each file with the words expected in the message, and plain text
// serves as the counterexample that must not be given a kind.
TEST(NotASkin, EachKnownKindIsNamedWithTheCommandThatReadsIt) {
    const test::ScratchDir dir("plindra-not-a-skin");
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(Qt::red);
    // The explicit format decides what Qt writes, since the .skn suffix names no picture format.
    ASSERT_TRUE(picture.save(QString::fromStdString((dir / "photo.skn").string()), "JPEG"));
    ASSERT_TRUE(picture.save(QString::fromStdString((dir / "shot.skn").string()), "PNG"));
    ASSERT_TRUE(picture.save(QString::fromStdString((dir / "texture.skn").string()), "BMP"));
    // An archive without entries is enough, as only its kind has to be recognised.
    const std::vector<std::uint8_t> far = archive::WriteFar({});
    std::ofstream(dir / "pack.skn", std::ios::binary).write(reinterpret_cast<const char*>(far.data()), std::streamsize(far.size()));
    fs::copy_file(cli_test::DataPath("shape.wrp"), dir / "warp.skn");
    fs::copy_file(cli_test::DataPath("character/full.cmx.bcf"), dir / "character.skn");
    std::ofstream(dir / "words.skn") << "just some words\n";

    // Each text is only the start of the description, cut off inside the parenthesis, so the
    // wording after it may change freely.
    const struct {
        const char* file;
        const char* kind;  // nullptr: no known kind, the reader's own words stand
    } files[] = {
        {"photo.skn", "a JPEG picture (plindra-cli texture"}, {"shot.skn", "a PNG picture (plindra-cli texture"},
        {"texture.skn", "a bitmap ("},                       {"pack.skn", "a FAR archive (plindra-cli far list"},
        {"warp.skn", "a warp file (plindra-cli warp-info"},  {"character.skn", "a character file (named .cmx"},
        {"words.skn", nullptr},
    };
    const std::string out = (dir / "out").string();
    for (const auto& f : files) {
        const std::string in = ShellQuoted(dir / f.file);
        for (const std::string& command :
             {"info " + in, "check " + in, "render " + in + " -o " + ShellQuoted(out + ".png"),
              "convert " + in + " -o " + ShellQuoted(out + ".bmf"), "uvmap " + in + " -o " + ShellQuoted(out + ".bmp")}) {
            SCOPED_TRACE(command);
            const auto r = Cli(command);
            EXPECT_EQ(r.status, 1) << r.err;
            // Both streams are searched, so a command may report the kind on either one.
            const std::string said = r.err + r.out;
            if (f.kind) {
                // The first letter is left out so that "Not a skin" and "not a skin" both match.
                EXPECT_NE(said.find(std::string("ot a skin: this is ") + f.kind), std::string::npos) << said;
            } else {
                // Without a known kind the message must make no guess, yet still name the file.
                EXPECT_EQ(said.find("ot a skin: this is"), std::string::npos) << said;
                EXPECT_NE(said.find("words.skn"), std::string::npos) << said;
            }
        }
    }
}

}  // namespace

// Where the commands may write: never over a pipe, a device, a folder, a loop of links or a read-only
// file, never over a file the same command reads (however it is spelled), except the skin that convert,
// apply and split rewrite in place; a link to a regular file stays a link.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <QImage>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../support/ScratchDir.h"
#include "CliRun.h"

using cli_test::ShellQuoted;
#include "archive/FarArchive.h"
#include "skin/GameCheck.h"
#include "skin/SkinReading.h"

namespace {

namespace fs = std::filesystem;
using cli_test::Cli;
using cli_test::Outcome;
using cli_test::Slurp;

std::string Quoted(const fs::path& p) { return "\"" + p.string() + "\""; }

mode_t TypeOf(const fs::path& p) {
    struct stat info {};
    return ::lstat(p.c_str(), &info) == 0 ? (info.st_mode & S_IFMT) : 0;
}

class CliOutputs : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(dir / "in");
        fs::copy_file(cli_test::DataPath("three-bones.skn"), Skin());
        fs::copy_file(cli_test::DataPath("shape.wrp"), dir / "in" / "shape.wrp");
        QImage bitmap(8, 8, QImage::Format_Indexed8);
        bitmap.setColorTable({0xFF102030u});
        bitmap.fill(0);
        ASSERT_TRUE(bitmap.save(QString::fromStdString((dir / "in" / "picture.bmp").string()), "BMP"));
        // The bitmap the skin names, beside it, which render reads as its texture.
        const auto parsed = skin::TryParseSkin(Skin().string());
        ASSERT_TRUE(parsed.record) << parsed.refusal;
        ownTexture = dir / "in" / skin::TextureFileName(parsed.record->textureName);
        fs::copy_file(dir / "in" / "picture.bmp", ownTexture);
    }
    fs::path Skin() const { return dir / "in" / "body.skn"; }
    // A file's bytes as a snapshot, to see that a refusal left every input as it was.
    std::vector<std::string> Inputs() const {
        std::vector<std::string> all;
        for (const auto& e : fs::directory_iterator(dir / "in")) all.push_back(e.path().string() + "=" + Slurp(e.path()));
        std::sort(all.begin(), all.end());
        return all;
    }
    // An archive beside the inputs holding the skin and an entry of its own name.
    fs::path Archive() const {
        const std::string skinText = Slurp(Skin()), text = "data";
        const std::vector<std::uint8_t> skinBytes(skinText.begin(), skinText.end()), bytes(text.begin(), text.end());
        const std::vector<archive::FarInput> entries{{"body.skn", skinBytes}, {"pack.far", bytes}};
        const std::vector<std::uint8_t> far = archive::WriteFar(entries);
        const fs::path path = dir / "in" / "pack.far";
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(far.data()), std::streamsize(far.size()));
        return path;
    }

    const test::ScratchDir dir{"plindra-outputs"};
    fs::path ownTexture;
};

// The commands that write one file, the output named OUT.
std::vector<std::pair<const char*, std::string>> Writers(const fs::path& skin, const fs::path& warp) {
    return {
        {"render", "render " + ShellQuoted(skin) + " --size 32x32 -o OUT.png"},
        {"uvmap", "uvmap " + ShellQuoted(skin) + " --size 64 -o OUT.bmp"},
        {"convert", "convert " + ShellQuoted(skin) + " -o OUT.skn"},
        {"apply", "apply " + ShellQuoted(skin) + " --warp " + ShellQuoted(warp) + " --no-cmx -o OUT.skn"},
        {"split", "split " + ShellQuoted(skin) + " --bone all --no-cmx -o OUT.skn"},
    };
}

TEST_F(CliOutputs, AnOutputThatIsNoRegularFileOrIsReadOnlyIsRefusedAndLeftAsItWas) {
    enum class Kind { Pipe, Device, LinkLoop, Folder, ReadOnly };
    const struct {
        Kind kind;
        const char* what;
        const char* reason;
    } kinds[] = {
        {Kind::Pipe, "a pipe", "it is not a regular file (a pipe)"},
        {Kind::Device, "a device", "it is not a regular file (a character device)"},
        {Kind::LinkLoop, "a loop of links", "its symbolic links lead round in a loop"},
        {Kind::Folder, "a folder", "it is not a regular file (a folder)"},
        {Kind::ReadOnly, "a read-only file (as root too)", "the file is read-only"},
    };
    for (const auto& [command, args] : Writers(Skin(), dir / "in" / "shape.wrp")) {
        for (const auto& k : kinds) {
            SCOPED_TRACE(testing::Message() << command << " onto " << k.what);
            const fs::path out = dir / "out";
            fs::remove_all(out);
            fs::create_directories(out);
            // The output's extension as the command line gives it: a folder named so is still no folder output.
            const std::string extension = args.substr(args.find("OUT") + 3);
            const fs::path target = out / ("target" + extension);
            switch (k.kind) {
            case Kind::Pipe: ASSERT_EQ(::mkfifo(target.c_str(), 0644), 0); break;
            case Kind::Device:
                // The node of the full device, made where the test may remove it again.
                if (::mknod(target.c_str(), S_IFCHR | 0666, makedev(1, 7)) != 0) continue;
                break;
            case Kind::LinkLoop: fs::create_symlink(target.filename(), target); break;
            case Kind::Folder: fs::create_directory(target); break;
            case Kind::ReadOnly:
                std::ofstream(target) << "read-only contents";
                fs::permissions(target, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
                break;
            }
            const mode_t before = TypeOf(target);
            std::string line = args;
            line.replace(line.find("OUT"), 3 + extension.size(), ShellQuoted(target));
            const Outcome r = Cli(line);
            EXPECT_EQ(r.status, 1) << r.err;
            EXPECT_NE(r.err.find(target.string()), std::string::npos) << r.err;
            EXPECT_NE(r.err.find(k.reason), std::string::npos) << r.err;
            EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
            EXPECT_EQ(TypeOf(target), before);
            if (k.kind == Kind::ReadOnly) {
                EXPECT_EQ(Slurp(target), "read-only contents");
            }
            if (k.kind == Kind::Folder) {
                EXPECT_TRUE(fs::is_empty(target));
            }
            EXPECT_EQ(std::distance(fs::directory_iterator(out), {}), 1) << "something was left beside it";
        }
    }
    // Standard output stays what "-" names.
    const Outcome r = Cli("render " + ShellQuoted(Skin()) + " --size 32x32 -o -");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.substr(1, 3), "PNG");
}

TEST_F(CliOutputs, AnOutputThatIsAnInputIsRefusedHoweverItIsSpelled) {
    const fs::path warp = dir / "in" / "shape.wrp", picture = dir / "in" / "picture.bmp";
    const fs::path far = Archive();
    const struct {
        const char* what;
        std::string args;  // OUT: the input, spelled as the row below says; OUTDIR: its folder so spelled
        fs::path input;
        int status;
        const char* said = nullptr;  // default: "is the input", or the extraction's words for status 1
    } cases[] = {
        // A skin's name is no picture's: refused for its extension before any file is compared.
        {"uvmap over its skin", "uvmap " + ShellQuoted(Skin()) + " -o OUT", Skin(), 2, "must end in .png or .bmp"},
        {"render over its skin", "render " + ShellQuoted(Skin()) + " --format bmp -o OUT", Skin(), 2},
        {"render over its --texture", "render " + ShellQuoted(Skin()) + " --texture " + ShellQuoted(picture) + " -o OUT", picture, 2},
        {"render over its --backdrop", "render " + ShellQuoted(Skin()) + " --backdrop " + ShellQuoted(picture) + " -o OUT", picture, 2},
        {"render over the skin's own bitmap", "render " + ShellQuoted(Skin()) + " -o OUT", ownTexture, 2},
        {"render over the archive of its skin", "render " + ShellQuoted(far.string() + ":body.skn") + " --format png -o OUT", far, 2},
        {"apply over its warp file", "apply " + ShellQuoted(Skin()) + " --warp " + ShellQuoted(warp) + " --no-cmx -o OUT", warp, 2},
        {"far extract over the archive", "far extract " + ShellQuoted(far) + " pack.far -C OUTDIR", far, 1},
    };
    const fs::path elsewhere = dir / "links";
    for (const auto& c : cases) {
        for (const char* spelling : {"as given", "through ./", "through a link", "as a hard link"}) {
            SCOPED_TRACE(testing::Message() << c.what << ", " << spelling);
            fs::remove_all(elsewhere);
            fs::create_directories(elsewhere);
            fs::path out = c.input;
            const std::string spelled = spelling;
            // A link in the folder extract writes to is refused before any name is compared (it could lead out).
            if (c.status == 1 && spelled == "through a link") continue;
            if (spelled == "through ./") out = c.input.parent_path() / "." / c.input.filename();
            if (spelled == "through a link") fs::create_symlink(c.input, out = elsewhere / c.input.filename());
            if (spelled == "as a hard link") fs::create_hard_link(c.input, out = elsewhere / c.input.filename());
            std::string line = c.args;
            if (const std::size_t at = line.find("OUTDIR"); at != std::string::npos) line.replace(at, 6, ShellQuoted(out.parent_path()));
            if (const std::size_t at = line.find("OUT"); at != std::string::npos) line.replace(at, 3, ShellQuoted(out));
            const std::vector<std::string> before = Inputs();
            const Outcome r = Cli(line);
            EXPECT_EQ(r.status, c.status) << r.err;
            EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
            const char* said = c.said ? c.said : c.status == 2 ? "is the input" : "would be written over the archive";
            EXPECT_NE(r.err.find(said), std::string::npos) << r.err;
            EXPECT_EQ(Inputs(), before) << "an input was changed";
        }
    }
    // The character file a save writes beside its skin is an output too: a skin read under that name stays.
    const fs::path asCmx = dir / "in" / "body.cmx";
    fs::copy_file(Skin(), asCmx);
    const std::vector<std::string> before = Inputs();
    for (const std::string& command : {"split " + ShellQuoted(asCmx) + " --bone all", "apply " + ShellQuoted(asCmx) + " --warp " + ShellQuoted(warp)}) {
        SCOPED_TRACE(command);
        const Outcome r = Cli(command + " -o " + ShellQuoted(dir / "in" / "xskin-body.skn"));
        EXPECT_EQ(r.status, 2) << r.err;
        EXPECT_NE(r.err.find(Quoted(asCmx) + " is the input"), std::string::npos) << r.err;
        EXPECT_EQ(Inputs(), before);
    }
}

// convert, apply and split say they rewrite their skin when given its own name: that stays, and gives the
// same file as writing it anew. A link to the skin stays a link, and the skin it leads to is rewritten.
TEST_F(CliOutputs, ConvertApplyAndSplitRewriteTheirSkinInPlace) {
    const fs::path warp = dir / "in" / "shape.wrp";
    const struct {
        const char* what;
        std::string options;
    } cases[] = {
        {"convert", "convert IN -o OUT"},
        {"apply", "apply IN --warp " + ShellQuoted(warp) + " --no-cmx -o OUT"},
        {"split", "split IN --bone all --no-cmx -o OUT"},
    };
    for (const auto& c : cases) {
        for (const bool throughLink : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.what << (throughLink ? " through a link" : ""));
            const fs::path fresh = dir / "fresh", place = dir / "place";
            fs::remove_all(fresh);
            fs::remove_all(place);
            fs::create_directories(fresh);
            fs::create_directories(place);
            fs::copy_file(Skin(), place / "body.skn");
            fs::path named = place / "body.skn";
            if (throughLink) fs::create_symlink("body.skn", named = place / "link.skn");
            std::string expected = c.options, inPlace = c.options;
            expected.replace(expected.find("IN"), 2, ShellQuoted(Skin()));
            expected.replace(expected.find("OUT"), 3, ShellQuoted(fresh / named.filename()));
            inPlace.replace(inPlace.find("IN"), 2, ShellQuoted(named));
            inPlace.replace(inPlace.find("OUT"), 3, ShellQuoted(named));
            const Outcome made = Cli(expected);
            ASSERT_EQ(made.status, 0) << made.err;
            const Outcome r = Cli(inPlace);
            ASSERT_EQ(r.status, 0) << r.err;
            EXPECT_EQ(r.err, "");
            EXPECT_EQ(Slurp(place / "body.skn"), Slurp(fresh / named.filename()));
            EXPECT_NE(Slurp(place / "body.skn"), Slurp(Skin())) << "the skin was not rewritten";
            EXPECT_EQ(fs::is_symlink(named), throughLink);
        }
    }
}

}  // namespace

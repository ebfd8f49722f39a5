// Paths into archives, reading an entry by such a path, and the texture that goes with a mesh.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "../support/ScratchDir.h"
#include "archive/ArchiveMember.h"

namespace fs = std::filesystem;

namespace {

// Checks how a path such as "skins.far:head.skn" is split into archive and entry, how the entry is
// then read, and how mesh and texture names are matched. The name rules are run from tables of
// literal strings. The reading tests write real files into a scratch directory, with archives
// built by the library's own writer, and compare the bytes that come back. Failed reads are also
// checked for their message, their missing flag and an untouched output buffer.
std::vector<std::uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

// Each test gets a new fixture object, and so a scratch directory object of its own.
class ArchiveMember : public ::testing::Test {
protected:
    std::string WriteFile(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
        const fs::path p = dir / name;
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete before its path is returned. Binary mode keeps the bytes as given.
        std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                 static_cast<std::streamsize>(bytes.size()));
        return p.string();
    }
    // An archive of the named entries, each holding its own name.
    std::string WriteArchive(const std::string& name, const std::vector<std::string>& entries) const {
        std::vector<std::vector<std::uint8_t>> data;
        // The bytes depend on the entry's name, so a read shows which entry was found. All data is
        // in place before the first input is made from it, so no later growth of the vector can
        // move the bytes under an input.
        for (const std::string& e : entries) data.push_back(Bytes("data of " + e));
        std::vector<archive::FarInput> inputs;
        for (std::size_t i = 0; i < entries.size(); ++i) inputs.push_back({entries[i], data[i]});
        return WriteFile(name, archive::WriteFar(inputs));
    }
    const test::ScratchDir dir{"plindra_member"};
};

// An empty optional stands for a path that names no entry in an archive.
TEST_F(ArchiveMember, SplitsAPathAtItsLastArchiveName) {
    struct Case {
        const char* path;
        std::optional<archive::MemberPath> expected;
    };
    // The split falls at the last colon that follows ".far" in either case: "a.far:b.far:head.skn"
    // gives "a.far:b.far" and "head.skn", while "a.far:x:y" keeps "x:y" as the entry. An empty
    // entry name or a longer extension such as ".farx" gives no split.
    const Case cases[] = {
        {"skins.far:head.skn", archive::MemberPath{"skins.far", "head.skn"}},
        {"game/Skins.FAR:sub\\head.bmp", archive::MemberPath{"game/Skins.FAR", "sub\\head.bmp"}},
        {"a.far:b.far:head.skn", archive::MemberPath{"a.far:b.far", "head.skn"}},
        {"a.far:x:y", archive::MemberPath{"a.far", "x:y"}},
        {"skins.far:", std::nullopt},
        {"skins.far", std::nullopt},
        {"head.skn", std::nullopt},
        {"skins.farx:head.skn", std::nullopt},
        {".far:head.skn", archive::MemberPath{".far", "head.skn"}},
        {":head.skn", std::nullopt},
    };
    for (const Case& c : cases) {
        const auto got = archive::MemberOf(c.path);
        // Must be fatal, because the lines below dereference both optionals once one is known to
        // hold a value.
        ASSERT_EQ(got.has_value(), c.expected.has_value()) << c.path;
        if (!got) continue;
        EXPECT_EQ(got->archive, c.expected->archive) << c.path;
        EXPECT_EQ(got->entry, c.expected->entry) << c.path;
        // Joining the halves gives back the exact input, so the split changes neither case nor
        // slashes.
        EXPECT_EQ(archive::MemberPathText(got->archive, got->entry), c.path);
    }
}

TEST_F(ArchiveMember, AFileOnDiskIsAFileWhateverItsName) {
    // By its text alone this path would split into "odd.far" and "head.skn"; the existing file
    // takes precedence.
    const std::string odd = WriteFile("odd.far:head.skn", Bytes("a file"));
    EXPECT_FALSE(archive::MemberOf(odd).has_value());
}

TEST_F(ArchiveMember, ReadsAnEntryOrSaysWhyNot) {
    const std::string far = WriteArchive("skins.far", {"head.skn", "HEAD.bmp"});
    std::vector<std::uint8_t> got;
    archive::Problem problem;
    ASSERT_TRUE(archive::ReadMember({far, "head.skn"}, &got, &problem)) << problem.words;
    EXPECT_EQ(got, Bytes("data of head.skn"));
    // Entry names match without regard to case: "head.BMP" finds "HEAD.bmp".
    ASSERT_TRUE(archive::ReadMember({far, "head.BMP"}, &got, &problem)) << problem.words;
    EXPECT_EQ(got, Bytes("data of HEAD.bmp"));

    // Known bytes are put in before the three failing reads, and the last check shows that none of
    // them wrote to the buffer.
    got = Bytes("kept");
    EXPECT_FALSE(archive::ReadMember({far, "hands.skn"}, &got, &problem));
    EXPECT_EQ(problem.words, "The archive holds no entry named hands.skn");
    EXPECT_TRUE(problem.missing);
    EXPECT_FALSE(archive::ReadMember({(dir / "none.far").string(), "head.skn"}, &got, &problem));
    EXPECT_EQ(problem.words, "Cannot open the archive");
    EXPECT_TRUE(problem.missing);
    const std::string notFar = WriteFile("text.far", Bytes("just some text, not an archive"));
    EXPECT_FALSE(archive::ReadMember({notFar, "head.skn"}, &got, &problem));
    EXPECT_NE(problem.words.find("Not a FAR archive"), std::string::npos) << problem.words;
    // The missing flag is set when the archive or the entry is not there, but not when the file
    // exists and is no archive.
    EXPECT_FALSE(problem.missing);
    EXPECT_EQ(got, Bytes("kept"));
}

TEST(ArchiveMemberNames, AMeshsTextureIsNamedLikeIt) {
    // Only the final extension is replaced, so "a.b.skn" becomes "a.b.bmp" and the stem keeps its
    // case. The dot in "sub.d/head" belongs to the folder, so ".bmp" is simply added there.
    const std::pair<const char*, const char*> cases[] = {{"head.skn", "head.bmp"}, {"HEAD.SKN", "HEAD.bmp"},
                                                         {"a.b.skn", "a.b.bmp"}, {"sub.d/head", "sub.d/head.bmp"},
                                                         {"sub\\head.skn", "sub\\head.bmp"}, {"head", "head.bmp"}};
    for (const auto& [mesh, texture] : cases) EXPECT_EQ(archive::TextureNameFor(mesh), texture) << mesh;
}

TEST(ArchiveMemberNames, MeshesAreSkinFilesByExtension) {
    // The last extension decides, in any case: ".skn" and ".bmf" count as meshes, "head.skn.bmp"
    // does not, and neither does a bare "skn" without a dot.
    const std::pair<const char*, bool> cases[] = {{"head.skn", true}, {"HEAD.SKN", true}, {"sub/a.Skn", true},
                                                  {"head.bmp", false}, {"head.skn.bmp", false}, {"skn", false},
                                                  {"head.cmx", false}, {"", false}, {"head.bmf", true}, {"HEAD.BMF", true}};
    for (const auto& [name, mesh] : cases) EXPECT_EQ(archive::IsMeshName(name), mesh) << name;
}

}  // namespace

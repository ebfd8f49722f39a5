// Reading and writing FAR archives: what is written reads back, and every archive that lies about its
// sizes is refused with words that say what is wrong, from memory and from disk alike.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "../support/ScratchDir.h"
#include "ArchiveBytes.h"
#include "archive/FarArchive.h"

namespace fs = std::filesystem;
using archive_test::Entry;
using archive_test::RawArchive;
using archive_test::RawEntry;

namespace {

// Checks the two readers of FAR archives, ReadFarListing on a buffer and FarFile::Open on a path,
// against archives from WriteFar and against damaged ones put together with RawArchive. A refusal
// shows as a listing that is not ok() and has no entries, or as a null file, with the reason in
// Problem::words. HostileCases is the one table of bad archives and feeds both readers, so the
// disk reader is held to the memory reader's exact words. Entries carry a name, a size and an
// offset, and their data is fetched afterwards through EntryBytes or ReadEntry.
std::vector<std::uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

// GoogleTest builds a new fixture object for each test, so each test constructs its own ScratchDir
// and its file names need not differ from those of other tests.
class TempDir : public ::testing::Test {
protected:
    // The stream is a temporary, destroyed at the end of its statement, so the file is flushed and
    // closed before the path is returned and a reader can open it at once.
    fs::path Write(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
        const fs::path p = dir / name;
        std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                 static_cast<std::streamsize>(bytes.size()));
        return p;
    }
    const test::ScratchDir dir{"plindra_far"};
};

TEST(FarArchive, WhatIsWrittenReadsBackEntryForEntry) {
    // The mesh is 6 + 6 + 3 + 6 = 21 bytes long; the offset check below rests on that length.
    const auto mesh = Bytes("head\r\nhead\r\n1\r\nHEAD\r\n"), empty = Bytes(""), bitmap = Bytes("BM\x01\x02");
    // An empty entry stands between two filled ones, one name holds a backslash and the last name
    // is empty: names must come back unaltered and empty entries must not be dropped.
    const std::vector<archive::FarInput> inputs = {
        {"head.skn", mesh}, {"empty.txt", empty}, {"sub\\head.bmp", bitmap}, {"", empty}};
    const auto bytes = archive::WriteFar(inputs);
    const archive::FarListing listing = archive::ReadFarListing(bytes);
    // Assertions, not expectations, because the loop indexes listing.entries by the positions of
    // inputs.
    ASSERT_TRUE(listing.ok()) << listing.problem.words;
    ASSERT_EQ(listing.entries.size(), inputs.size());
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        EXPECT_EQ(listing.entries[i].name, inputs[i].name);
        const auto got = archive::EntryBytes(bytes, listing.entries[i]);
        // The form of std::equal with four iterators also compares the lengths, so data that is
        // too short or too long fails as well.
        EXPECT_TRUE(std::equal(got.begin(), got.end(), inputs[i].bytes.begin(), inputs[i].bytes.end())) << i;
    }
    // The layout the format describes: data right after the header, the manifest at the end.
    EXPECT_EQ(listing.entries[0].offset, 16u);
    // 16 + 21 = 37: the empty entry before it takes up no room.
    EXPECT_EQ(listing.entries[2].offset, 16u + mesh.size());
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 8), "FAR!byAZ");
}

TEST(FarArchive, AnArchiveWithNoEntriesReadsAsEmpty) {
    const auto bytes = archive::WriteFar({});
    // The 16-byte header and a manifest that is nothing but its four-byte count of zero.
    EXPECT_EQ(bytes.size(), 20u);
    const archive::FarListing listing = archive::ReadFarListing(bytes);
    EXPECT_TRUE(listing.ok()) << listing.problem.words;
    EXPECT_TRUE(listing.entries.empty());
}

// Empty entries hold no bytes, so they may sit anywhere, together.
TEST(FarArchive, EmptyEntriesMaySharePlaces) {
    // The data covers offsets 16 to 19. The empty entries sit at the start of a, in its middle and
    // at 20, where the manifest begins; none of these places counts as an overlap.
    const auto bytes = RawArchive("abcd", {Entry(4, 16, "a"), Entry(0, 16, "b"), Entry(0, 18, "c"), Entry(0, 20, "d")});
    const archive::FarListing listing = archive::ReadFarListing(bytes);
    EXPECT_TRUE(listing.ok()) << listing.problem.words;
    EXPECT_EQ(listing.entries.size(), 4u);
}

TEST(FarArchive, EveryCutShortCopyIsRefused) {
    const auto mesh = Bytes("0123456789"), bitmap = Bytes("BMxyz");
    const std::vector<archive::FarInput> inputs = {{"a.skn", mesh}, {"a.bmp", bitmap}};
    const auto whole = archive::WriteFar(inputs);
    // The manifest is last in the file, so even a cut of one byte damages it. The loop starts at 0
    // to include the empty buffer and stops before the full size, which would be a valid archive.
    for (std::size_t n = 0; n < whole.size(); ++n) {
        // A buffer of its own, so the sanitizers see a read past the prefix.
        const std::vector<std::uint8_t> prefix(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(n));
        const archive::FarListing listing = archive::ReadFarListing(prefix);
        EXPECT_FALSE(listing.ok()) << "prefix of " << n << " bytes";
        EXPECT_TRUE(listing.entries.empty()) << n;
    }
}

// One bad archive: what labels a failing check, and words is looked for as a substring, so the
// rest of the message may change without breaking the test.
struct HostileCase {
    const char* what;
    std::vector<std::uint8_t> bytes;
    const char* words;  // a part of the refusal
};

std::vector<HostileCase> HostileCases() {
    // Overwrites four bytes at the given position with v, lowest byte first: 4000 is 0x0FA0 and
    // becomes A0 0F 00 00. The vector is taken by value, so good stays intact for the next case.
    // Position 8 holds the version and 12 the manifest offset.
    auto withHeader = [](std::vector<std::uint8_t> bytes, std::size_t at, std::uint32_t v) {
        for (int k = 0; k < 4; ++k) bytes[at + std::size_t(k)] = static_cast<std::uint8_t>(v >> (8 * k));
        return bytes;
    };
    // A valid archive with 8 bytes of data, so its manifest starts at 24. Cases built from it
    // differ in one field only, which ties the refusal to that field.
    const auto good = RawArchive("abcdefgh", {Entry(8, 16, "a.skn")});
    // The manifest states the size of an entry twice; here the two disagree, 4 against 3.
    RawEntry compressed = Entry(4, 16, "a.skn");
    compressed.storedSize = 3;
    // Claims 1000 bytes for a name of five, which reaches far beyond the end of the buffer.
    RawEntry longName = Entry(4, 16, "a.skn");
    longName.nameLength = 1000;
    // The 20-byte name makes the manifest long enough for a count of 2 to look possible, so the
    // refusal has to come from parsing the second entry. With the one-byte name "x" the count
    // itself is refused.
    RawEntry eatsTheRest = Entry(0, 16, std::string(20, 'n'));
    // A copy, since good is still needed; index 3 is the exclamation mark of the signature.
    std::vector<std::uint8_t> badSignature = good;
    badSignature[3] = '?';
    // Some cases depend on exact numbers. 0xFFFFFFF0 + 0x20 wraps to 16 in 32 bits, which would
    // look like a valid end, so the sum must not be taken in 32 bits. Six bytes at 16 and four at
    // 20 share offsets 20 and 21. Eight bytes at 16 end at 24, though the manifest starts at 20.
    // An empty entry at 9000 is refused too: holding no bytes does not excuse an offset outside
    // the file. The last case expects the escape byte to be shown as a question mark.
    return {
        {"shorter than a header", Bytes("FAR!byAZ\x01"), "shorter than the 16-byte header"},
        {"another signature", badSignature, "does not start with FAR!byAZ"},
        {"another version", withHeader(good, 8, 3), "version 3 is not read"},
        {"manifest inside the header", withHeader(good, 12, 8), "manifest offset 8 lies outside"},
        {"manifest past the end", withHeader(good, 12, 4000), "manifest offset 4000 lies outside"},
        {"no room for the count", withHeader(good, 12, static_cast<std::uint32_t>(good.size() - 2)), "lies outside"},
        {"a count of four billion", RawArchive("", 4000000000u, {}), "lists 4000000000 entries"},
        {"more entries than bytes", RawArchive("", 2, {Entry(0, 16, "x")}), "lists 2 entries"},
        {"a manifest cut inside an entry", RawArchive("", 2, {eatsTheRest}), "Entry 2 of the manifest is cut short"},
        {"a name past the end", RawArchive("abcd", {longName}), "name (1000 bytes) runs past the end"},
        {"an entry past the end", RawArchive("abcd", {Entry(100, 16, "a.skn")}), "Entry 1 (a.skn) lies past the end"},
        {"an offset past the end", RawArchive("abcd", {Entry(0, 9000, "a.skn")}), "lies past the end"},
        {"an offset near 4 GB", RawArchive("abcd", {Entry(0x20, 0xFFFFFFF0u, "a.skn")}), "lies past the end"},
        {"two sizes", RawArchive("abcd", {compressed}), "two different sizes (4 and 3)"},
        {"overlapping entries", RawArchive("abcdefgh", {Entry(6, 16, "a.skn"), Entry(4, 20, "b.bmp")}),
         "entry 2 (b.bmp) shares bytes with entry 1 (a.skn)"},
        {"the same bytes twice", RawArchive("abcd", {Entry(4, 16, "a.skn"), Entry(4, 16, "b.skn")}),
         "entry 2 (b.skn) shares bytes with entry 1 (a.skn)"},
        {"an entry over the header", RawArchive("abcd", {Entry(8, 8, "a.skn")}), "entry 1 (a.skn) shares bytes with the header"},
        {"an entry over the manifest", RawArchive("abcd", {Entry(8, 16, "a.skn")}),
         "entry 1 (a.skn) shares bytes with the manifest"},
        {"a control byte in a name, shown", RawArchive("abcd", {Entry(100, 16, "a\x1b[2J")}), "Entry 1 (a?[2J)"},
    };
}

TEST(FarArchive, HostileArchivesAreRefusedWithTheirFault) {
    for (const HostileCase& c : HostileCases()) {
        const archive::FarListing listing = archive::ReadFarListing(c.bytes);
        EXPECT_FALSE(listing.ok()) << c.what;
        // A refusal must not hand out the entries parsed before the fault was met.
        EXPECT_TRUE(listing.entries.empty()) << c.what;
        EXPECT_NE(listing.problem.words.find(c.words), std::string::npos) << c.what << ": " << listing.problem.words;
    }
}

using FarFileTest = TempDir;

TEST_F(FarFileTest, RefusesOnDiskWhatItRefusesInMemory) {
    int n = 0;
    for (const HostileCase& c : HostileCases()) {
        // Made anew for each case, so words left by an earlier refusal cannot pass for this one's.
        archive::Problem problem;
        // The counter gives each case a file of its own.
        const auto file = archive::FarFile::Open(Write("hostile" + std::to_string(n++) + ".far", c.bytes).string(), &problem);
        EXPECT_EQ(file, nullptr) << c.what;
        EXPECT_EQ(problem.words, archive::ReadFarListing(c.bytes).problem.words) << c.what;
    }
}

// Far more manifest than one read of the file takes, with names of every length: the reads must join up.
TEST_F(FarFileTest, ListsAndReadsALargeArchiveAsMemoryDoes) {
    std::vector<std::vector<std::uint8_t>> data;
    std::vector<archive::FarInput> inputs;
    // Lengths run from 0 to 6 and letters through the alphabet: entry 9 holds "jj". Neighbours
    // differ, so data fetched from the wrong place is noticed.
    for (int i = 0; i < 12000; ++i) data.push_back(Bytes(std::string(static_cast<std::size_t>(i % 7), char('a' + i % 26))));
    // Between 0 and 40 underscores vary the length of the manifest entries, so that the borders
    // between reads fall at many different places within an entry.
    for (int i = 0; i < 12000; ++i)
        inputs.push_back({"entry" + std::to_string(i) + std::string(static_cast<std::size_t>(i % 41), '_') + ".bmp", data[std::size_t(i)]});
    const auto bytes = archive::WriteFar(inputs);
    archive::Problem problem;
    const auto file = archive::FarFile::Open(Write("large.far", bytes).string(), &problem);
    ASSERT_NE(file, nullptr) << problem.words;
    EXPECT_EQ(file->Size(), bytes.size());
    ASSERT_EQ(file->Entries().size(), inputs.size());
    // A stride of 997 gives 13 samples. It leaves remainder 3 when divided by 7, so the first
    // seven samples already cover the data lengths 0 to 6.
    for (std::size_t i = 0; i < inputs.size(); i += 997) {
        const archive::FarEntry& e = file->Entries()[i];
        EXPECT_EQ(e.name, inputs[i].name);
        std::vector<std::uint8_t> got;
        ASSERT_TRUE(file->ReadEntry(e, &got, &problem)) << problem.words;
        EXPECT_EQ(got, data[i]) << i;
    }
    // The stride ends at 11964, so the last entry, 11999, is checked separately; its name shows
    // that the manifest was followed to its end.
    EXPECT_EQ(file->Entries().back().name, inputs.back().name);
}

TEST_F(FarFileTest, SaysWhyAPathIsNoArchive) {
    // One Problem serves the three attempts, so each refusal has to replace the words of the one
    // before.
    archive::Problem problem;
    EXPECT_EQ(archive::FarFile::Open((dir / "missing.far").string(), &problem), nullptr);
    EXPECT_EQ(problem.words, "Cannot open the archive");
    EXPECT_EQ(problem.reason, "No such file or directory");

    EXPECT_EQ(archive::FarFile::Open(dir.String(), &problem), nullptr);
    EXPECT_EQ(problem.words, "The archive is a folder, not a file");

    // A pipe without a writer must not hang the reader.
    const fs::path pipe = dir / "pipe.far";
    // Opening such a pipe for reading normally waits until some process opens it for writing, and
    // here none does.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    EXPECT_EQ(archive::FarFile::Open(pipe.string(), &problem), nullptr);
    EXPECT_EQ(problem.words, "The archive is not a regular file");
}

// The manifest is read when the archive is opened; an entry cut off afterwards is noticed when it is read.
TEST_F(FarFileTest, AnEntryCutOffAfterOpeningIsAFailureNotShortData) {
    const auto data = Bytes(std::string(100, 'x'));
    const std::vector<archive::FarInput> inputs = {{"a.skn", data}};
    const fs::path p = Write("cut.far", archive::WriteFar(inputs));
    archive::Problem problem;
    const auto file = archive::FarFile::Open(p.string(), &problem);
    ASSERT_NE(file, nullptr) << problem.words;
    // The entry covers offsets 16 to 115. Cutting the file to 50 bytes leaves 34 of its 100 bytes,
    // and the manifest is gone, so the read works from the entry list kept since opening.
    fs::resize_file(p, 50);
    // Filled beforehand to show that a failed read leaves the caller's buffer as it was, with no
    // partial data in it.
    std::vector<std::uint8_t> got = Bytes("kept");
    EXPECT_FALSE(file->ReadEntry(file->Entries()[0], &got, &problem));
    EXPECT_NE(problem.words.find("could not be read whole"), std::string::npos) << problem.words;
    EXPECT_EQ(got, Bytes("kept"));
}

TEST(FarArchive, FindsAnEntryByItsExactNameFirstThenIgnoringCase) {
    // The first two names differ only in case, so the order of the list decides between them when
    // neither matches exactly.
    const std::vector<archive::FarEntry> entries = {{"HEAD.skn", 1, 16}, {"head.skn", 2, 17}, {"Hands.bmp", 3, 19}};
    struct Case {
        const char* name;
        const archive::FarEntry* expected;
    };
    // "head.skn" must pass over the earlier HEAD.skn, while "Head.SKN" matches neither exactly and
    // gets the first of the two. "hands.bm" shows that the start of a name is not a match.
    const Case cases[] = {{"head.skn", &entries[1]}, {"HEAD.skn", &entries[0]}, {"Head.SKN", &entries[0]},
                          {"hands.BMP", &entries[2]}, {"hands.bm", nullptr}, {"", nullptr}};
    // Compares addresses: the result points into the vector passed in, so it is valid only as long
    // as that vector is unchanged.
    for (const Case& c : cases) EXPECT_EQ(archive::FindEntry(entries, c.name), c.expected) << c.name;
}

}  // namespace

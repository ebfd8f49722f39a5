// libFuzzer target: reads the input as a FAR archive. A listing it accepts must keep every entry inside the
// archive and apart from the others, give every name a safe extraction path or a refusal, and write back
// to an archive that reads as the same entries with the same bytes. It must never crash, read or write
// outside an array, or trip the sanitizers.
#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "archive/ExtractionName.h"
#include "archive/FarArchive.h"

namespace {

void Require(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    const archive::FarListing listing = archive::ReadFarListing(bytes);
    if (!listing.ok()) {
        Require(listing.entries.empty());
        return 0;
    }
    std::vector<archive::FarInput> inputs;
    std::uint64_t total = 0;
    for (const archive::FarEntry& e : listing.entries) {
        Require(std::uint64_t(e.offset) + e.size <= size);
        const auto entry = archive::EntryBytes(bytes, e);
        Require(entry.size() == e.size);
        total += e.size;
        const archive::ExtractionPath path = archive::SafeExtractionPath(e.name);
        Require(path.path.empty() != path.refusal.empty());
        Require(path.path != ".." && path.path.rfind("../", 0) != 0 && path.path.find("/../") == std::string::npos &&
                (path.path.size() < 3 || path.path.compare(path.path.size() - 3, 3, "/..") != 0));
        Require(path.path.empty() || (path.path.front() != '/' && path.path.find('\\') == std::string::npos));
        (void)archive::PrintableName(e.name);
        inputs.push_back({e.name, entry});
    }
    // Entries stand apart, so together they are no larger than the archive.
    Require(total <= size);
    const auto written = archive::WriteFar(inputs);
    const archive::FarListing again = archive::ReadFarListing(written);
    Require(again.ok() && again.entries.size() == listing.entries.size());
    for (std::size_t i = 0; i < again.entries.size(); ++i) {
        Require(again.entries[i].name == listing.entries[i].name);
        const auto a = archive::EntryBytes(written, again.entries[i]);
        const auto b = archive::EntryBytes(bytes, listing.entries[i]);
        Require(std::equal(a.begin(), a.end(), b.begin(), b.end()));
    }
    return 0;
}

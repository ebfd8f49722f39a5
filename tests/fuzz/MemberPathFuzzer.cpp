// libFuzzer target: "ARCHIVE.far:ENTRY" names as the commands take them. A name split into an archive
// and an entry must give both parts (the archive ending in ".far" in any case, the entry not empty) and be
// put back together as it was; an entry's name must give a safe extraction path or a refusal. The input's
// first byte, when 0, puts the rest in a scratch folder as an archive of one entry and reads that entry.
#include <unistd.h>

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "archive/ArchiveMember.h"
#include "archive/ExtractionName.h"
#include "archive/FarArchive.h"

namespace {

void Require(bool ok) {
    if (!ok) std::abort();
}

bool EndsInFar(const std::string& path) {
    if (path.size() < 4) return false;
    std::string tail = path.substr(path.size() - 4);
    for (char& c : tail) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return tail == ".far";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    // A NUL ends a path the system is given: such a name is not looked at on disk.
    if (text.find('\0') != std::string::npos) return 0;
    if (const std::optional<archive::MemberPath> member = archive::MemberOf(text)) {
        Require(EndsInFar(member->archive));
        Require(!member->entry.empty());
        Require(archive::MemberPathText(member->archive, member->entry) == text);
        const archive::ExtractionPath safe = archive::SafeExtractionPath(member->entry);
        Require(safe.path.empty() != safe.refusal.empty());
    }
    if (data[0] == 0 && text.size() < 200) {
        // The entry's name is the text; the archive a real file, read back through its member path.
        static const std::filesystem::path dir =
            std::filesystem::temp_directory_path() / ("plindra-fuzz-member-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        const std::vector<std::uint8_t> payload{'o', 'k'};
        const std::vector<archive::FarInput> inputs{{text, payload}};
        const std::vector<std::uint8_t> far = archive::WriteFar(inputs);
        const std::string path = (dir / "a.far").string();
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(far.data()), std::streamsize(far.size()));
        std::vector<std::uint8_t> bytes;
        archive::Problem problem;
        if (!text.empty() && archive::ReadMember({path, text}, &bytes, &problem)) Require(bytes == payload);
    }
    return 0;
}

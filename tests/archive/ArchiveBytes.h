#pragma once
// Archives made byte by byte, so that a test can write any field, true or not.
#include <cstdint>
#include <string>
#include <vector>

namespace archive_test {

struct RawEntry {
    std::uint32_t size, storedSize, offset;
    std::string name;
    std::uint32_t nameLength;  // as written; the name's bytes follow whatever it says
};

inline RawEntry Entry(std::uint32_t size, std::uint32_t offset, std::string name) {
    const auto length = static_cast<std::uint32_t>(name.size());
    return {size, size, offset, std::move(name), length};
}

inline void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

// The header, `data` from byte 16, then a manifest of `entries` whose count is `count`.
inline std::vector<std::uint8_t> RawArchive(const std::string& data, std::uint32_t count,
                                            const std::vector<RawEntry>& entries) {
    std::vector<std::uint8_t> out = {'F', 'A', 'R', '!', 'b', 'y', 'A', 'Z'};
    PutU32(out, 1);
    PutU32(out, static_cast<std::uint32_t>(16 + data.size()));
    out.insert(out.end(), data.begin(), data.end());
    PutU32(out, count);
    for (const RawEntry& e : entries) {
        PutU32(out, e.size);
        PutU32(out, e.storedSize);
        PutU32(out, e.offset);
        PutU32(out, e.nameLength);
        out.insert(out.end(), e.name.begin(), e.name.end());
    }
    return out;
}

inline std::vector<std::uint8_t> RawArchive(const std::string& data, const std::vector<RawEntry>& entries) {
    return RawArchive(data, static_cast<std::uint32_t>(entries.size()), entries);
}

}  // namespace archive_test

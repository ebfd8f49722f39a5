// libFuzzer target: the input, after a "//" comment line's start, as a text character file (see
// CharacterFuzz.h for what an accepted one must do).
#include <cstddef>
#include <cstdint>
#include <string>

#include "CharacterFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    if (!text.starts_with("//")) text.insert(0, "//");
    fuzz::CheckCharacterRoundTrips(text);
    return 0;
}

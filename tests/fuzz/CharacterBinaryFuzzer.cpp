// libFuzzer target: the input as a binary character file, as the reader takes it (an input the reader
// would read as text is left to the text target; see CharacterFuzz.h for what an accepted one must do).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "CharacterFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (character::LooksLikeTextCharacter(bytes)) return 0;
    fuzz::CheckCharacterRoundTrips(bytes);
    return 0;
}

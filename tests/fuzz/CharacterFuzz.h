#pragma once
// What both character-file fuzz targets hold the reader to: a file it accepts writes back in its own form
// to the same bytes, and in the other form (when that can hold it) reads back to the same record.
#include <cstdlib>
#include <string_view>

#include "character/CharacterIo.h"

namespace fuzz {

inline void CheckCharacterRoundTrips(std::string_view bytes) {
    using namespace character;
    const ParsedCharacter parsed = ReadCharacterBytes(bytes, "fuzz.cmx");
    if (parsed.character.has_value() == !parsed.refusal.empty()) std::abort();
    if (!parsed.character) return;
    const CharacterFile& file = *parsed.character;
    const bool text = parsed.form == CharacterForm::Text;
    if (!WriteProblem(file, parsed.form).empty()) std::abort();
    if ((text ? CharacterText(file, &parsed.spelling) : CharacterBinary(file)) != bytes) std::abort();
    const CharacterForm other = text ? CharacterForm::Binary : CharacterForm::Text;
    if (!WriteProblem(file, other).empty()) return;
    const ParsedCharacter again = ReadCharacterBytes(text ? CharacterBinary(file) : CharacterText(file), "fuzz.cmx");
    if (!again.character || !(*again.character == file)) std::abort();
}

}  // namespace fuzz

#pragma once
// The record's fields in file order, read from a FieldSource or written to a FieldSink (one walk for both
// forms). Internal to the layer: the readers and writers use it.
#include <string>

#include "character/CharacterFile.h"
#include "character/FieldStream.h"

namespace character {

// Fills out from source, checking every count against what is left before anything is made for it, and
// the bones, parents and suit skins as they come. On refusal returns false with source.error set to the
// whole message after the file name ("line 12: ...").
[[nodiscard]] bool ReadFields(FieldSource& source, CharacterFile& out);

void WriteFields(const CharacterFile& file, FieldSink& sink);

}  // namespace character

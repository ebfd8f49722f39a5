#pragma once
// The game's skin tones and how a skin's texture is named for each: the tone part lgt, med or drk of the
// suit's texture names ("B001FAFit_01" wears "B001FAFitlgt_01.bmp", "B001FAFitmed_...", "B001FAFitdrk_...";
// hands "hmlo" wear "hmlolgt.bmp"). Names are compared without regard to case everywhere.
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "character/CharacterFile.h"

namespace character {

enum class Tone { Light, Medium, Dark };
inline constexpr std::array<Tone, 3> kTones{Tone::Light, Tone::Medium, Tone::Dark};

// "lgt", "med", "drk".
[[nodiscard]] std::string_view ToneName(Tone tone);
// The tone named (any case), or none.
[[nodiscard]] std::optional<Tone> ParseTone(std::string_view name);

// The texture a name stands for in one tone: exactly exact, else (when prefix is not empty) the first
// file, by name, that begins with prefix and ends in ".bmp" ("B001FAFitlgt_" then any name).
struct ToneTexture {
    std::string exact;
    std::string prefix;
    bool operator==(const ToneTexture&) const = default;
};

// The rule on a stem: a stem holding a tone part (the last lgt, med or drk in it, any case) has it
// replaced; a stem with a '_' gets the tone before its first '_'; any other stem gets it at its end.
[[nodiscard]] ToneTexture ToneTextureName(std::string_view stem, Tone tone);

// Whether name holds lgt, med or drk (any case).
[[nodiscard]] bool HasTonePart(std::string_view name);

// The name the rule starts from for one skin of a suit: the suit's name for the body (the skin on PELVIS),
// the mesh's own part for the others ("xskin-c001ma_01-HEAD-HEAD" gives "c001ma_01").
[[nodiscard]] std::string TextureStem(const Suit& suit, const SuitSkin& skin);

// Whether a skin file's texture line means "no texture".
[[nodiscard]] bool IsNoTexture(std::string_view textureName);

// ASCII letters folded to lower case; other bytes kept.
[[nodiscard]] std::string FoldCase(std::string_view s);
[[nodiscard]] bool SameNameIgnoringCase(std::string_view a, std::string_view b);
// Whether name ends in end, ASCII letters compared without regard to case (".BMP", ".Cmx").
[[nodiscard]] bool EndsWithIgnoringCase(std::string_view name, std::string_view end);

}  // namespace character

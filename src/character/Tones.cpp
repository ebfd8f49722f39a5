/*
 * Compares names without regard to ASCII case and works out the texture names of a suit's skins
 * for each tone. TextureStem picks the stem for a skin, and ToneTextureName puts the tone into it,
 * using LastTonePart to find a tone already there. The rules assume that each tone's name is three
 * characters long.
 */
#include "character/Tones.h"

#include <algorithm>

namespace character {
namespace {

constexpr std::string_view kBodyBone = "PELVIS";
constexpr std::string_view kMeshPrefix = "xskin-";

// Only A to Z change, whatever the locale, and the length stays the same, so positions in folded
// text hold in the original.
char Fold(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

std::string FoldCase(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), Fold);
    return out;
}

bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return Fold(x) == Fold(y); });
}

bool EndsWithIgnoringCase(std::string_view name, std::string_view end) {
    // The length is checked first, as the subtraction would wrap for a name shorter than the
    // ending.
    return name.size() >= end.size() && SameNameIgnoringCase(name.substr(name.size() - end.size()), end);
}

std::string_view ToneName(Tone tone) {
    switch (tone) {
        case Tone::Light: return "lgt";
        case Tone::Medium: return "med";
        case Tone::Dark: return "drk";
    }
    return "lgt";
}

std::optional<Tone> ParseTone(std::string_view name) {
    for (const Tone tone : kTones)
        if (SameNameIgnoringCase(name, ToneName(tone))) return tone;
    return std::nullopt;
}

namespace {

// Where the last tone part of name begins, or npos.
std::size_t LastTonePart(std::string_view name) {
    const std::string folded = FoldCase(name);
    std::size_t at = std::string::npos;
    for (const Tone t : kTones) {
        const std::size_t found = folded.rfind(ToneName(t));
        // The greatest position over all three tones wins: in "medlgt" it is 3, for "lgt".
        if (found != std::string::npos && (at == std::string::npos || found > at)) at = found;
    }
    return at;
}

}  // namespace

bool HasTonePart(std::string_view name) { return LastTonePart(name) != std::string::npos; }

// "B001FAFit_01" in Dark has its '_' at 9, so the name becomes "B001FAFitdrk_01" and toneEnd 12,
// giving the prefix "B001FAFitdrk_". "hmlo" ends with its tone and gets no prefix.
ToneTexture ToneTextureName(std::string_view stem, Tone tone) {
    const std::size_t at = LastTonePart(stem);
    std::string name(stem);
    std::size_t toneEnd = 0;
    if (at != std::string::npos) {
        name.replace(at, 3, ToneName(tone));
        toneEnd = at + 3;
    } else if (const std::size_t underscore = name.find('_'); underscore != std::string::npos) {
        name.insert(underscore, ToneName(tone));
        toneEnd = underscore + 3;
    } else {
        name.append(ToneName(tone));
        toneEnd = name.size();
    }
    ToneTexture texture{name + ".bmp", {}};
    // Whatever follows the tone's '_' is the texture's own name, which need not be the suit's.
    if (toneEnd < name.size() && name[toneEnd] == '_') texture.prefix = name.substr(0, toneEnd + 1);
    return texture;
}

std::string TextureStem(const Suit& suit, const SuitSkin& skin) {
    // The bone's name must match exactly, case included, unlike the mesh prefix below.
    if (skin.boneName == kBodyBone) return suit.name;
    std::string_view mesh = skin.meshName;
    // A mesh named just "xskin-" is kept whole, since removing the prefix would leave an empty
    // stem.
    if (mesh.size() > kMeshPrefix.size() && SameNameIgnoringCase(mesh.substr(0, kMeshPrefix.size()), kMeshPrefix)) {
        mesh.remove_prefix(kMeshPrefix.size());
        return std::string(mesh.substr(0, mesh.find('-')));
    }
    return std::string(mesh);
}

bool IsNoTexture(std::string_view textureName) { return textureName.empty() || SameNameIgnoringCase(textureName, "x"); }

}  // namespace character

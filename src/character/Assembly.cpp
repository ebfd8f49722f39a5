/*
 * Turns a suit's skin entries into worn skins and reports what could not be opened. For each entry
 * WearSuit finds and reads the skin file, parses it, puts the record on the stance's skeleton and
 * then looks for its texture. A failure is kept in that skin's own entry, so one bad skin does not
 * stop the rest, and MissingParts later turns those entries into lines of text. TonesOnDisk works
 * from the suit alone and opens no skin.
 */
#include "character/Assembly.h"

#include "character/CharacterIo.h"
#include "skin/SkinReading.h"
#include "skin/VertexSkinning.h"

namespace character {
namespace {

// Skin files are read whole; the skin readers hold larger ones to their own limits.
constexpr std::size_t kMaxSkinFileBytes = std::size_t{256} << 20;

}  // namespace

// The built-in skeleton goes in first and a file's skeleton then replaces it; in the other order
// the built-in one would win. The record takes a share in the file's skeleton beside the raw
// pointer, so the pointer stays valid after the stance is gone.
void UseStance(skin::SkinRecord& record, const Stance& stance) {
    skin::UseStandardSkeleton(record, stance.adult);
    if (stance.fileSkeleton) {
        record.fileSkeleton = stance.fileSkeleton;
        record.skeleton = stance.fileSkeleton.get();
    }
}

// The skeleton and the onCharacter flag are set before SkinVertices runs, so that the vertices are
// placed from the finished state.
void WearOnCharacter(skin::SkinRecord& record, const Stance& stance) {
    UseStance(record, stance);
    record.onCharacter = true;
    skin::SkinVertices(record, skin::SkinUsesTranslations(record));
}

FoundFile FindWornTexture(const Suit& suit, const SuitSkin& skin, const skin::SkinRecord* record, Tone tone,
                          FileFinder& finder, ToneTexture* looked) {
    const ToneTexture byRule = ToneTextureName(TextureStem(suit, skin), tone);
    // Written before any search, so a caller can name the texture it lacks even when nothing is
    // found.
    if (looked) *looked = byRule;
    if (FoundFile found = finder.FindTexture(byRule)) return found;
    if (!record || IsNoTexture(record->textureName)) return {};
    const std::string& own = record->textureName;
    // An own name without a tone part, say "abc", is looked for as "abc.bmp" whatever the tone, so
    // several tones can lead to the same file.
    return finder.FindTexture(HasTonePart(own) ? ToneTextureName(own, tone) : ToneTexture{own + ".bmp", {}});
}

std::vector<WornSkin> WearSuit(const Suit& suit, FileFinder& finder, const Stance& stance, Tone tone) {
    std::vector<WornSkin> worn;
    worn.reserve(suit.skins.size());
    for (const SuitSkin& suitSkin : suit.skins) {
        WornSkin w;
        w.suitSkin = suitSkin;
        w.skinFile = finder.FindSkin(suitSkin.meshName);
        std::string bytes;
        if (!w.skinFile) {
            w.problem = "not found";
        } else if (!ReadWholeFile(w.skinFile.path, kMaxSkinFileBytes, bytes, w.problem)) {
            // problem says why
        } else {
            skin::ParsedSkin parsed = skin::TryParseSkinBytes(bytes, w.skinFile.path);
            if (parsed.record) {
                w.record = std::move(parsed.record);
                WearOnCharacter(*w.record, stance);
            } else {
                w.problem = parsed.refusal;
            }
        }
        // Runs for a failed skin too; with a null record the tone rule's name is the one name
        // tried.
        w.texture = FindWornTexture(suit, suitSkin, w.record.get(), tone, finder, &w.textureName);
        worn.push_back(std::move(w));
    }
    return worn;
}

std::vector<std::string> MissingParts(const std::vector<WornSkin>& worn) {
    constexpr const char* kNowhere = "not found beside the character file, in an archive beside it or on the search path";
    std::vector<std::string> lines;
    for (const WornSkin& w : worn) {
        const std::string& mesh = w.suitSkin.meshName;
        // The earliest failure speaks for the skin: a skin that is missing or refused gets one
        // line, and its texture is not mentioned.
        if (!w.skinFile) {
            lines.push_back("skin " + mesh + " (on " + w.suitSkin.boneName + "): " + kNowhere);
            continue;
        }
        if (!w.record) {
            lines.push_back("skin " + mesh + " (" + w.skinFile.path + "): " + w.problem);
            continue;
        }
        if (!w.texture) lines.push_back("texture " + w.textureName.exact + " of skin " + mesh + ": " + kNowhere);
    }
    return lines;
}

std::vector<Tone> TonesOnDisk(const Suit& suit, FileFinder& finder) {
    std::vector<Tone> tones;
    // The break leaves the loop over skins, so a tone is listed once at most, in the order of
    // kTones. Just the tone rule's name counts here, not the skin file's own texture name that
    // FindWornTexture falls back on.
    for (const Tone tone : kTones)
        for (const SuitSkin& skin : suit.skins)
            if (finder.FindTexture(ToneTextureName(TextureStem(suit, skin), tone))) {
                tones.push_back(tone);
                break;
            }
    return tones;
}

}  // namespace character

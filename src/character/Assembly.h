#pragma once
// A character assembled from its files: each skin of a suit found, read, and worn on the character's
// skeleton, attached to its bone (the head follows HEAD, hands their hand bones), so that body, head and
// hands stand as one figure; and each skin's texture in the chosen tone. The program and plindra-cli both
// open characters through here.
#include <memory>
#include <string>
#include <vector>

#include "character/CharacterFile.h"
#include "character/FileFinder.h"
#include "character/Tones.h"
#include "skeleton/StandardSkeletons.h"
#include "skin/SkinRecord.h"

namespace character {

// The skeleton a character stands on: a skeleton read from a file, or the built-in adult or child one.
struct Stance {
    std::shared_ptr<const skel::Skeleton> fileSkeleton;  // null: the built-in one
    bool adult = true;
};

// Puts record on the stance's skeleton (vertices not placed again).
void UseStance(skin::SkinRecord& record, const Stance& stance);

// Puts record on the stance's skeleton as part of a character and places its vertices there: even a skin
// of one bone is carried to its bone's place.
void WearOnCharacter(skin::SkinRecord& record, const Stance& stance);

struct WornSkin {
    SuitSkin suitSkin;
    FoundFile skinFile;                        // where the skin was found, or missing
    std::unique_ptr<skin::SkinRecord> record;  // read and worn; null when missing or refused
    std::string problem;                       // why record is null: the reader's refusal, or "not found"
    ToneTexture textureName;                   // the name the tone rule gives
    FoundFile texture;                         // the texture in the tone, or missing
};

// The skin's texture in tone: the tone rule's name, else the skin file's own texture name (a tone part in
// it taking the tone); a skin whose own texture line is "x" and whose tone texture is missing has none.
[[nodiscard]] FoundFile FindWornTexture(const Suit& suit, const SuitSkin& skin, const skin::SkinRecord* record,
                                        Tone tone, FileFinder& finder, ToneTexture* looked = nullptr);

// Every skin of suit, in the suit's order.
[[nodiscard]] std::vector<WornSkin> WearSuit(const Suit& suit, FileFinder& finder, const Stance& stance, Tone tone);

// What of a worn suit could not be opened, one line per skin or texture in the suit's order, for the
// listing beside the program's status bar and plindra-cli's messages: "skin M (on BONE): not found ...",
// "skin M (PATH): the reader's refusal", "texture T of skin M: not found ...". Empty when all is there.
[[nodiscard]] std::vector<std::string> MissingParts(const std::vector<WornSkin>& worn);

// The tones in which at least one skin of the suit has its texture on disk.
[[nodiscard]] std::vector<Tone> TonesOnDisk(const Suit& suit, FileFinder& finder);

}  // namespace character

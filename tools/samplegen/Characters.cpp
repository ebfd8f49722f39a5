/*
 * Builds the files of a sample character from three finished skins. Each worn part is renamed,
 * baked onto the adult skeleton and written as a mesh with a light and a medium bitmap, while its
 * bone and mesh name are added to a suit. The suit then goes into the character files, and the
 * same list is extended with a second suit for another file. The skeleton is written separately
 * from its table of bone definitions.
 */
#include "Characters.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "Bake.h"
#include "SknText.h"
#include "character/CharacterIo.h"
#include "character/SkeletonFiles.h"
#include "image/BmpFile.h"

namespace samplegen {
namespace {

constexpr const char* kFolder = "samples/character/";
constexpr const char* kSuit = "B001Plain_01";
constexpr const char* kHandsSuit = "H001Hands";
// The medium tone: the light texture's colours darkened by this much. The dark tone is left out on
// purpose, so that a missing tone shows as the program shows it.
constexpr float kMediumShade = 0.72f;

// Bone numbers as the hands' model uses them; PartOn compares them with the vertices' bones.
constexpr int kLeftHand = 22, kLeftFinger = 23, kRightHand = 27, kRightFinger = 28;

std::vector<std::uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// The part of model that lies on the bones given, renumbered.
SkinModel PartOn(const SkinModel& model, std::initializer_list<int> bones) {
    // Bones are taken in the order of model.boneOrder, not of this list, so the part keeps the
    // model's binding order.
    const auto wanted = [&](int bone) { return std::find(bones.begin(), bones.end(), bone) != bones.end(); };
    SkinModel part;
    for (int bone : model.boneOrder)
        if (wanted(bone)) part.boneOrder.push_back(bone);
    // Old vertex index to new one: if vertices 4 and 6 are the first two kept, they map to 0 and
    // 1.
    std::map<int, int> renumbered;
    for (std::size_t i = 0; i < model.vertices.size(); ++i)
        if (wanted(model.vertices[i].bone)) {
            renumbered[static_cast<int>(i)] = static_cast<int>(part.vertices.size());
            part.vertices.push_back(model.vertices[i]);
        }
    // A face stays when all three corners do. The contains() tests come first because operator[]
    // would insert a missing corner as vertex 0.
    for (const auto& face : model.faces)
        if (renumbered.contains(face[0]) && renumbered.contains(face[1]) && renumbered.contains(face[2]))
            part.faces.push_back({renumbered[face[0]], renumbered[face[1]], renumbered[face[2]]});
    // A blend needs both its target vertex and the bone that pulls it; a pulling bone outside the
    // part would make BakeSkin throw.
    for (const ModelBlend& blend : model.blends)
        if (renumbered.contains(blend.target) && wanted(blend.bone))
            part.blends.push_back({renumbered[blend.target], blend.bone, blend.weight});
    return part;
}

// Works on its own copy and changes the palette alone, so the pixels still index the same entries.
// At a shade of 0.72 a channel of 200 becomes 144.
image::IndexedImage Shaded(image::IndexedImage picture, float shade) {
    for (image::Rgb& c : picture.palette) {
        const auto darker = [shade](std::uint8_t v) { return static_cast<std::uint8_t>(std::lround(v * shade)); };
        c = {darker(c.r), darker(c.g), darker(c.b)};
    }
    return picture;
}

// One part of the figure. The model is a copy, since its names are changed before baking; picture
// points into the caller's skin, which must outlive the list.
struct Worn {
    const char* bone;
    std::string mesh;     // the skin's name and file name
    std::string texture;  // the light tone's name, which the skin names
    std::string medium;
    SkinModel model;
    const image::IndexedImage* picture;
};

}  // namespace

void AddSampleCharacter(std::vector<GeneratedFile>& out, const SampleSkin& body, const SampleSkin& head,
                        const SampleSkin& hands, const skel::Skeleton& adult) {
    // The order matters: the hands must stay at places 2 and 3, where the second suit picks them
    // up.
    std::vector<Worn> worn = {
        {"PELVIS", "xskin-b001plain_01-PELVIS-BODY", "b001plainlgt_01", "b001plainmed_01", body.model, &body.texture},
        {"HEAD", "xskin-c001plain_01-HEAD-HEAD", "c001plainlgt_01", "c001plainmed_01", head.model, &head.texture},
        {"L_HAND", "xskin-hmlo-L_HAND-HAND", "hmlolgt", "hmlomed", PartOn(hands.model, {kLeftHand, kLeftFinger}), &hands.texture},
        {"R_HAND", "xskin-hmro-R_HAND-HAND", "hmrolgt", "hmromed", PartOn(hands.model, {kRightHand, kRightFinger}), &hands.texture},
    };
    character::CharacterFile file;
    character::Suit suit{kSuit, 0, {}, {}};
    for (Worn& w : worn) {
        // Set before BakeSkin, which copies both names into the file.
        w.model.skinName = w.mesh;
        w.model.textureName = w.texture;
        out.push_back({kFolder + w.mesh + ".skn", Bytes(WriteSknText(BakeSkin(w.model, adult)))});
        out.push_back({kFolder + w.texture + ".bmp", image::EncodeBmp8(*w.picture)});
        out.push_back({kFolder + w.medium + ".bmp", image::EncodeBmp8(Shaded(*w.picture, kMediumShade))});
        suit.skins.push_back({w.bone, w.mesh, 0, {}});
    }
    // Adds a copy; suit itself is read again below for the hands.
    file.suits.push_back(suit);
    out.push_back({std::string(kFolder) + "plain-adult.cmx", Bytes(character::CharacterText(file))});
    out.push_back({std::string(kFolder) + "plain-adult.cmx.bcf", Bytes(character::CharacterBinary(file))});
    // Two suits, for the program's question which one to open: the whole figure, and its hands alone.
    character::Suit handsOnly{kHandsSuit, 0, {}, {suit.skins[2], suit.skins[3]}};
    // Added after the two plain-adult files are written, so those hold one suit and the next file
    // holds two.
    file.suits.push_back(handsOnly);
    out.push_back({std::string(kFolder) + "two-suits.cmx", Bytes(character::CharacterText(file))});
    character::CharacterFile skeleton;
    skeleton.skeletons.push_back(character::SkeletonFromTable("adult", skel::AdultBoneDefs));
    out.push_back({std::string(kFolder) + "adult-skeleton.cmx", Bytes(character::CharacterText(skeleton))});
}

}  // namespace samplegen

/*
 * Collects the generated resources, sample skins, character files, archives and animation seeds in
 * one list of paths and bytes, and writes nothing to disk. GenerateAll sets up the skeletons
 * first, since the figures are designed on them and baked against them. A skin goes from model to
 * text, and its binary mesh is made from that text. The order of the calls is the order of the
 * files in the result.
 */
#include "Generate.h"

#include "AppIcon.h"
#include "Archives.h"
#include "Backdrops.h"
#include "Bake.h"
#include "Characters.h"
#include "Figures.h"
#include "Markers.h"
#include "Skills.h"
#include "ToolbarStrip.h"
#include "archive/FarArchive.h"
#include "character/CharacterIo.h"
#include "skeleton/StandardSkeletons.h"
#include "skin/BmfWriter.h"
#include "skin/SknReader.h"

#include <stdexcept>

namespace samplegen {
namespace {

std::vector<std::uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// The binary mesh of a text skin, through the program's own reader and writer: the same record, its reals
// as the text gives them.
std::vector<std::uint8_t> BinaryMeshOf(const std::string& text, const std::string& name) {
    const skin::ParsedSkin parsed = skin::TryParseSkinText(text, name);
    // Throwing stops the whole run, so a skin that the reader refuses does not reach the result.
    if (!parsed.record) throw std::runtime_error(name + ": the reader refuses the generated skin: " + parsed.refusal);
    const skin::EncodedMesh mesh = skin::EncodeBmf(*parsed.record);
    if (!mesh) throw std::runtime_error(name + ": " + mesh.error);
    return Bytes(mesh.bytes);
}

void AddSkin(std::vector<GeneratedFile>& out, const std::string& name, const SampleSkin& skin,
             const skel::Skeleton& skeleton) {
    // One text serves both the .skn and the .bmf, so the two cannot drift apart.
    const std::string text = WriteSknText(BakeSkin(skin.model, skeleton));
    out.push_back({"samples/" + name + ".skn", Bytes(text)});
    out.push_back({"samples/" + name + ".bmf", BinaryMeshOf(text, name)});
    out.push_back({"samples/" + name + ".bmp", image::EncodeBmp8(skin.texture)});
}

// The sample skills as a text and a binary character file with their animation data beside them, all of
// them again in one archive, and the fuzz seeds: each skill's data behind its counts (16 bits each), and a
// binary character file of that skill alone behind its length (32 bits) with the data after it.
void AddSkills(std::vector<GeneratedFile>& out) {
    const SkillSample skills = MakeSkillSample();
    out.push_back({"samples/walk-skills.cmx", Bytes(character::CharacterText(skills.file))});
    const std::string binary = character::CharacterBinary(skills.file);
    out.push_back({"samples/walk-skills.cmx.bcf", Bytes(binary)});
    // A view of the string's bytes without a copy: binary and skills must stay alive and unchanged
    // until WriteFar has run.
    const auto span = [](const std::string& s) {
        return std::span(reinterpret_cast<const std::uint8_t*>(s.data()), s.size());
    };
    std::vector<archive::FarInput> entries{{"walk-skills.cmx.bcf", span(binary)}};
    for (const SkillSample::Animation& a : skills.animations) {
        out.push_back({"samples/" + a.name + ".cfp", Bytes(a.bytes)});
        entries.push_back({a.name + ".cfp", span(a.bytes)});
    }
    out.push_back({"tests/data/anim/skills.far", archive::WriteFar(entries)});
    // Skills and animations are matched by position, so animation k must hold the data of skill k.
    for (std::size_t k = 0; k < skills.file.skills.size(); ++k) {
        const character::Skill& skill = skills.file.skills[k];
        const std::string& data = skills.animations[k].bytes;
        std::string cfp;
        // Translations first, then rotations, low byte first: a count of 300 is written as 2C 01.
        // Bits above the sixteenth are dropped.
        for (const std::int32_t count : {skill.translationCount, skill.rotationCount}) {
            cfp.push_back(static_cast<char>(count & 0xFF));
            cfp.push_back(static_cast<char>((count >> 8) & 0xFF));
        }
        out.push_back({"tests/data/anim/seeds/" + skill.name + ".cfpin", Bytes(cfp + data)});
        // A fresh file for each skill, so that the seed holds that skill and no other.
        character::CharacterFile alone;
        alone.skills = {skill};
        const std::string file = character::CharacterBinary(alone);
        std::string input;
        // Low byte first again: a length of 260 gives 04 01 00 00. The length tells where the
        // character file ends and the animation data begins.
        for (int i = 0; i < 4; ++i) input.push_back(static_cast<char>((file.size() >> (8 * i)) & 0xFF));
        out.push_back({"tests/data/anim/seeds/" + skill.name + ".skillin", Bytes(input + file + data)});
    }
}

}  // namespace

std::vector<GeneratedFile> GenerateAll() {
    // Has to run before the figures are made, which read the placed bones of the two skeletons.
    skel::buildSkeletons();
    const skel::Skeleton& adult = skel::AdultSkeleton;
    const skel::Skeleton& child = skel::ChildSkeleton;
    std::vector<GeneratedFile> out;
    out.push_back({"resources/camera.x", Bytes(WriteXFile(MakeCameraMarker(), "CameraMarker"))});
    out.push_back({"resources/sphere2.x", Bytes(WriteXFile(MakeSphereMarker(12, 18), "SphereMarker"))});
    out.push_back({"resources/talvex.bmp", image::EncodeBmp24(MakeBackdrop(256, 256))});
    out.push_back({"resources/skinblank.bmp", image::EncodeBmp24(MakeBlankTexture(128, 128))});
    out.push_back({"resources/toolbar.bmp", image::EncodeBmp24(MakeToolbarStrip())});
    out.push_back({"resources/toolbar@2x.bmp", image::EncodeBmp24(MakeToolbarStrip(2))});
    out.push_back({"resources/icons/scalable/plindra.svg", Bytes(AppIconSvg())});
    // Each size has a folder of its own, such as 48x48, with the same file name in it.
    for (const int size : kIconSizes)
        out.push_back({"resources/icons/" + std::to_string(size) + "x" + std::to_string(size) + "/plindra.png",
                       AppIconPng(size)});
    // Kept in a variable, like the head and hands below, because the sample character wears the
    // same skins again.
    const SampleSkin body = MakeAdultBody(adult);
    AddSkin(out, "adult-body", body, adult);
    // Designed with both skeletons but baked on the child's, the one its vertices are to be placed
    // on.
    AddSkin(out, "child-body", MakeChildBody(child, adult), child);
    const SampleSkin head = MakeHead(adult), hands = MakeHands(adult);
    AddSkin(out, "head", head, adult);
    AddSkin(out, "hands", hands, adult);
    AddSampleCharacter(out, body, head, hands, adult);
    // Not const, so that the two byte buffers can be moved into the list instead of copied;
    // archives is not read after that.
    ArchiveFixtures archives = MakeArchiveFixtures();
    out.push_back({"tests/data/archive/skins.far", std::move(archives.skins)});
    out.push_back({"tests/data/archive/textures.far", std::move(archives.textures)});
    AddSkills(out);
    return out;
}

}  // namespace samplegen

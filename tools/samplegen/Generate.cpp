#include "Generate.h"

#include "AppIcon.h"
#include "Archives.h"
#include "Backdrops.h"
#include "Bake.h"
#include "Characters.h"
#include "Figures.h"
#include "Markers.h"
#include "ToolbarStrip.h"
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
    if (!parsed.record) throw std::runtime_error(name + ": the reader refuses the generated skin: " + parsed.refusal);
    const skin::EncodedMesh mesh = skin::EncodeBmf(*parsed.record);
    if (!mesh) throw std::runtime_error(name + ": " + mesh.error);
    return Bytes(mesh.bytes);
}

void AddSkin(std::vector<GeneratedFile>& out, const std::string& name, const SampleSkin& skin,
             const skel::Skeleton& skeleton) {
    const std::string text = WriteSknText(BakeSkin(skin.model, skeleton));
    out.push_back({"samples/" + name + ".skn", Bytes(text)});
    out.push_back({"samples/" + name + ".bmf", BinaryMeshOf(text, name)});
    out.push_back({"samples/" + name + ".bmp", image::EncodeBmp8(skin.texture)});
}

}  // namespace

std::vector<GeneratedFile> GenerateAll() {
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
    for (const int size : kIconSizes)
        out.push_back({"resources/icons/" + std::to_string(size) + "x" + std::to_string(size) + "/plindra.png",
                       AppIconPng(size)});
    const SampleSkin body = MakeAdultBody(adult);
    AddSkin(out, "adult-body", body, adult);
    AddSkin(out, "child-body", MakeChildBody(child, adult), child);
    const SampleSkin head = MakeHead(adult), hands = MakeHands(adult);
    AddSkin(out, "head", head, adult);
    AddSkin(out, "hands", hands, adult);
    AddSampleCharacter(out, body, head, hands, adult);
    ArchiveFixtures archives = MakeArchiveFixtures();
    out.push_back({"tests/data/archive/skins.far", std::move(archives.skins)});
    out.push_back({"tests/data/archive/textures.far", std::move(archives.textures)});
    return out;
}

}  // namespace samplegen

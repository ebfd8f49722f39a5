// libFuzzer target: reads the input as a glTF file (.glb or .gltf). Every skin it makes must hold together
// (counts, faces, bindings and blends inside the arrays), export again and read back with the same counts.
// It must never crash, read or write outside an array, or trip the sanitizers.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "interop/GltfExport.h"
#include "interop/GltfImport.h"
#include "skeleton/StandardSkeletons.h"

namespace {

void Require(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    skel::buildSkeletons();
    // No folder: a .gltf naming files beside it finds none.
    const interop::GltfImport imported = interop::ImportGltf(std::span<const unsigned char>(data, size), "");
    for (const interop::ImportedSkin& s : imported.skins) {
        const skin::SkinRecord& r = *s.record;
        Require(r.positions.size() == r.vertexCount && r.blendPositions.size() == r.blendCount &&
                r.faces.size() == r.faceCount && r.texU.size() == r.uvCount && r.uvCount >= r.vertexCount);
        for (const skin::Face& f : r.faces)
            for (std::int32_t c : f) Require(c >= 0 && static_cast<std::uint32_t>(c) < r.vertexCount);
        for (std::uint32_t t : r.blendTargets) Require(t < r.vertexCount);
        const interop::ExportSkin skins[] = {{&r, {}}};
        const interop::GltfFile again =
            interop::ExportGltf(skins, skel::AdultSkeleton, false, interop::GltfContainer::Binary);
        Require(static_cast<bool>(again));
        const interop::GltfImport back = interop::ImportGltf(
            std::span<const unsigned char>(reinterpret_cast<const unsigned char*>(again.bytes.data()), again.bytes.size()), "");
        Require(back.skins.size() == 1 && back.skins[0].record->vertexCount == r.vertexCount &&
                back.skins[0].record->blendCount == r.blendCount && back.skins[0].record->faceCount == r.faceCount);
    }
    return 0;
}

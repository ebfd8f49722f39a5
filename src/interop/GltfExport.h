#pragma once
// Skins on the standard skeleton as a glTF 2.0 asset (.glb or .gltf): the skeleton as nodes named after
// the bones, one skin with their inverse bind matrices, and per skin record one mesh with positions,
// normals, texture coordinates, joints and weights, its texture as an embedded PNG, and what glTF cannot
// hold (each vertex's index in the skin file, the blended vertices' own positions, the bindings) in our
// own attribute _PLINDRA_INDEX and in the mesh's extras. Vertices are warped as saving bakes them.
#include <span>
#include <string>
#include <utility>
#include <vector>

#include <QImage>

#include "interop/GltfAnimation.h"
#include "skeleton/StandardSkeletons.h"
#include "skin/SkinRecord.h"

namespace interop {

// The keys of our extras (asset.extras.plindra, mesh.extras.plindra) and of our vertex attribute.
inline constexpr const char* kExtrasKey = "plindra";
inline constexpr const char* kIndexAttribute = "_PLINDRA_INDEX";
// Blended vertices further apart than this (our units) from their target, at rest, are ones glTF skinning
// cannot show as we do: it has one position per vertex.
inline constexpr double kBlendApartLimit = 1e-3;

struct ExportSkin {
    ExportSkin(const skin::SkinRecord* r, QImage picture, std::string suitName = {}, std::string bone = {})
        : record(r), texture(std::move(picture)), suit(std::move(suitName)), wornOn(std::move(bone)) {}
    const skin::SkinRecord* record = nullptr;
    QImage texture;  // null: the material has no texture
    // For a suit's skin: the suit's name and the bone the suit wears it on, kept for the way back.
    std::string suit, wornOn;
};

enum class GltfContainer { Binary, Text };  // .glb, or .gltf with its buffer and picture inside

struct [[nodiscard]] GltfFile {
    std::string bytes;
    std::string error;  // why nothing was made; empty on success
    std::vector<std::string> notes;  // what the user should know of a file that was made
    std::vector<std::size_t> blendsApart;  // per skin: blended vertices further than kBlendApartLimit from their target
    explicit operator bool() const { return error.empty(); }
};

// The container a file name asks for by its extension (.glb, .gltf, any case); false for others.
[[nodiscard]] bool ContainerOfName(const std::string& name, GltfContainer* container);

// The skins, each on skeleton, in one scene, with the animations of the skeleton. Refused: no skin, a bone
// that is not a standard bone, a vertex pulled by more blends than glTF has joints for, a texture that does
// not encode.
GltfFile ExportGltf(std::span<const ExportSkin> skins, const skel::Skeleton& skeleton, bool childSkeleton,
                    GltfContainer container, const std::vector<ExportAnimation>& animations = {});

}  // namespace interop

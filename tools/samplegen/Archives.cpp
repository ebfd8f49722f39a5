/*
 * Builds two small archives in memory out of generated skins, bitmaps and a note. Each skin goes
 * from a SknFile to text to bytes, and each checker is encoded as a BMP, before they are packed
 * under their file names. The head's bitmap lies beside its skin, while the hand's lies only in
 * the second archive, so the pair covers both places for a texture.
 */
#include "Archives.h"

#include <cmath>

#include "archive/FarArchive.h"
#include "image/BmpFile.h"

namespace samplegen {
namespace {

std::vector<std::uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// A two-colour checker with a tint of its own, so that each texture is told apart in a picture.
image::IndexedImage Checker(image::Rgb light, image::Rgb dark) {
    image::IndexedImage image;
    image.width = image.height = 32;
    image.pixels.resize(32 * 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) image.pixels[static_cast<std::size_t>(y * 32 + x)] = ((x / 8 + y / 8) % 2) ? 1 : 0;
    // The squares are 8 pixels wide: pixel (0, 0) takes entry 0, the light colour, and (8, 0)
    // takes entry 1.
    image.palette[0] = light;
    image.palette[1] = dark;
    return image;
}

}  // namespace

SknFile MakeTinySkin(const std::string& name, const std::string& bone, float radius) {
    SknFile skin;
    skin.skinName = name;
    skin.textureName = name;
    skin.boneNames = {bone};
    // +x, -x, +y, -y, +z, -z; every face winds the same way seen from outside.
    const rm::Vector3 axes[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const rm::Vector3& a : axes) {
        skin.vertices.push_back({rm::Vector3{a.x * radius, a.y * radius, a.z * radius}, a});
        skin.uvs.push_back({0.5f + 0.5f * a.x + 0.25f * a.z, 0.5f + 0.5f * a.y});
    }
    // The ring goes round the equator as +x, +z, -x, -z. Each of its four edges makes one face
    // with the top (2) and one with the bottom (3), with the edge reversed to keep the winding:
    // the first edge gives 2, 4, 0 and 3, 0, 4.
    const int ring[4] = {0, 4, 1, 5};
    for (int k = 0; k < 4; ++k) {
        const int a = ring[k], b = ring[(k + 1) % 4];
        skin.faces.push_back({2, b, a});
        skin.faces.push_back({3, a, b});
    }
    // Bone 0 owns the six vertices from 0 on; -1 with a count of 0 means no blends.
    skin.bindings.push_back({0, 0, 6, -1, 0});
    return skin;
}

ArchiveFixtures MakeArchiveFixtures() {
    const auto headSkin = Bytes(WriteSknText(MakeTinySkin("tiny-head", "HEAD", 0.3f)));
    const auto handSkin = Bytes(WriteSknText(MakeTinySkin("tiny-hand", "L_HAND", 0.1f)));
    const auto headBitmap = image::EncodeBmp8(Checker({230, 190, 160}, {120, 80, 60}));
    const auto handBitmap = image::EncodeBmp8(Checker({160, 200, 230}, {40, 70, 120}));
    const auto note = Bytes("Made by tools/make_samples for the archive tests.\r\n");
    const std::vector<archive::FarInput> skins = {
        {"tiny-head.skn", headSkin}, {"tiny-head.bmp", headBitmap}, {"tiny-hand.skn", handSkin}, {"readme.txt", note}};
    const std::vector<archive::FarInput> textures = {{"tiny-hand.bmp", handBitmap}};
    return {archive::WriteFar(skins), archive::WriteFar(textures)};
}

}  // namespace samplegen

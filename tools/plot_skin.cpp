// Writes a plot (front and side views) of a skin as the program places it: its triangles shaded by
// bone, textured with --texture, or its vertices as dots with --dots:
//   plot_skin FILE.skn OUT.png [--child] [--dots | --texture BMP] [--height PIXELS]
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "rm/ErrorText.h"
#include "rm/Texture.h"
#include "samplegen/Plot.h"
#include "skeleton/BoneTransforms.h"
#include "skin/SkinReading.h"
#include "skin/VertexSkinning.h"

// Reads one skin, binds it to the standard skeleton, places its vertices and passes them to the
// plotter with their bone, normal and texture coordinates. The skeleton must be set before the
// vertices are placed, and the points are copied after that. Returns 2 for bad arguments, 1 when
// reading or writing fails, 0 on success.
int main(int argc, char** argv) {
    std::string in, out, texture;
    bool child = false, dots = false;
    int height = 700;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--child") == 0)
            child = true;
        else if (std::strcmp(argv[i], "--dots") == 0)
            dots = true;
        else if (std::strcmp(argv[i], "--texture") == 0 && i + 1 < argc)
            texture = argv[++i];
        else if (std::strcmp(argv[i], "--height") == 0 && i + 1 < argc)
            height = std::atoi(argv[++i]);
        else if (in.empty())
            in = argv[i];
        else if (out.empty())
            out = argv[i];
        else
            in.clear(), out.clear(), i = argc;
    }
    // A surplus plain argument has cleared both names, so it ends here too. Text that atoi cannot
    // read gives a height of 0, which is refused as well.
    if (in.empty() || out.empty() || height < 100) {
        std::fprintf(stderr,
                     "usage: plot_skin FILE.skn OUT.png [--child] [--dots | --texture BMP] [--height PIXELS]\n");
        return 2;
    }
    auto record = skin::ParseSkin(in);
    if (!record) return 1;  // the reader has said why
    skin::UseStandardSkeleton(*record, !child);
    // Decided once for both the vertices and the bone marks below, so that the two agree.
    const bool translations = skin::SkinUsesTranslations(*record);
    skin::SkinVertices(*record, translations);

    std::vector<samplegen::PlotPoint> points;
    std::vector<rm::Vector3> marks;
    std::uint32_t v = 0;
    for (std::uint32_t k = 0; k < record->boneCount; ++k) {
        const skin::SkinBone& bone = record->bones[k];
        // v runs on across the bones: with counts 3 and 2, the first bone takes vertices 0 to 2
        // and the second 3 and 4. The test against vertexCount stops counts that add up to too
        // much.
        for (std::uint32_t i = 0; i < bone.vertexCount && v < record->vertexCount; ++i, ++v) {
            const D3DRMVERTEX& d = record->vertices[v];
            points.push_back({d.position, d.normal, static_cast<int>(bone.boneIndex), d.tu, d.tv});
        }
        const math::Matrix4 m =
            skel::BoneWorldMatrix(*record->skeleton, static_cast<int>(bone.boneIndex), nullptr, translations);
        // Row 3 of the matrix is its translation, the bone's origin.
        marks.push_back({m.m[3][0], m.m[3][1], m.m[3][2]});
    }
    std::vector<std::array<int, 3>> faces;
    if (!dots)
        for (const auto& f : record->faces) faces.push_back({f[0], f[1], f[2]});
    QImage image;
    if (!texture.empty()) {
        std::shared_ptr<rm::Texture> bitmap;
        if (const rm::Result r = rm::Texture::Load(texture, &bitmap); rm::Failed(r)) {
            std::fprintf(stderr, "plot_skin: cannot read %s: %s\n", texture.c_str(), rm::ErrorText(r));
            return 1;
        }
        // Still empty here when --dots was given too; filling it lets --texture win.
        if (faces.empty())
            for (const auto& f : record->faces) faces.push_back({f[0], f[1], f[2]});
        image = samplegen::PlotTextured(points, faces, bitmap->Raster(), height);
    } else {
        image = samplegen::PlotPoints(points, marks, height, faces);
    }
    if (!image.save(QString::fromStdString(out))) {
        std::fprintf(stderr, "plot_skin: cannot write %s\n", out.c_str());
        return 1;
    }
    return 0;
}

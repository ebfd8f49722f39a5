/*
 * Exercises a mesh as a set of vertex groups: AddGroup fixes a group's vertex count and face list,
 * vertices are then written by range, and GetBatches and GetBox report what would be drawn and its
 * extent. Group ids come from AddGroup, so a group has to be added before its vertices, quality,
 * texture or colour can be set. The later tests cover shared ownership, with destroy callbacks
 * that wait for the last reference, and telling a mesh from a builder through the common Visual
 * interface.
 */
#include "rm/Mesh.h"

#include <gtest/gtest.h>

#include <QImage>

#include "rm/MeshBuilder.h"
#include "rm/Texture.h"

namespace {

using rm::GroupIndex;
using rm::Mesh;

// Builds a vertex with a fixed normal towards -z and opaque white unless told otherwise. The
// texture coordinates are not set here, so no test should rely on them.
D3DRMVERTEX V(float x, float y, float z, std::uint32_t color = 0xFFFFFFFF) {
    D3DRMVERTEX v;
    v.position = {x, y, z};
    v.normal = {0, 0, -1};
    v.color = color;
    return v;
}

TEST(Mesh, AddGroupRefusesBadFaceLists) {
    const std::uint32_t good[] = {0, 1, 2, 0, 2, 3, 0};
    // Index 4 is one past the last of the four vertices the case declares, the smallest value that
    // must be refused.
    const std::uint32_t outside[] = {0, 1, 4, 0};
    // Starts at a value no successful call here hands out, so the check after the loop shows that
    // refused calls left it unwritten.
    GroupIndex id = 99;
    struct Case {
        const char* what;
        std::uint32_t vertices, faces, perFace;
        const std::uint32_t* data;
        GroupIndex* id;
    } cases[] = {
        {"index not below the vertex count", 4, 1, 3, outside, &id},
        {"faces without a list", 4, 2, 3, nullptr, &id},
        {"two corners a face", 4, 1, 2, good, &id},
        {"no id", 4, 2, 3, good, nullptr},
    };
    auto mesh = Mesh::Create();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(mesh->AddGroup(c.vertices, c.faces, c.perFace, c.data, c.id), D3DRMERR_BADVALUE);
    }
    EXPECT_EQ(mesh->GetGroupCount(), 0u);
    EXPECT_EQ(id, 99u);
    ASSERT_EQ(mesh->AddGroup(4, 2, 3, good, &id), D3DRM_OK);
    EXPECT_EQ(id, 0u);
    // One face of three corners uses just 0, 1, 2 of the list. The 3 further on would be out of
    // range for three vertices, so success also shows that entries past faces * perFace do not
    // count.
    ASSERT_EQ(mesh->AddGroup(3, 1, 3, good, &id), D3DRM_OK);
    EXPECT_EQ(id, 1u);
    EXPECT_EQ(mesh->GetGroupFaceCount(0), 2u);
    EXPECT_EQ(mesh->GetGroupVertexCount(1), 3u);
}

TEST(Mesh, AGroupMayHaveNoFacesAndDrawsNothing) {
    auto mesh = Mesh::Create();
    GroupIndex id = 0;
    ASSERT_EQ(mesh->AddGroup(0, 0, 3, nullptr, &id), D3DRM_OK);
    std::vector<rm::VisualBatch> batches;
    mesh->GetBatches(batches);
    EXPECT_TRUE(batches.empty());
    // Filled with non-zero corners first, so the zeros below must have been written by GetBox and
    // cannot be left over.
    rm::Box box{{1, 1, 1}, {2, 2, 2}};
    ASSERT_EQ(mesh->GetBox(&box), D3DRM_OK);
    EXPECT_EQ(box.min, (rm::Vector3{0, 0, 0}));
    EXPECT_EQ(box.max, (rm::Vector3{0, 0, 0}));
}

TEST(Mesh, SetVerticesWritesOnlyTheRangeAndRefusesRangesOutside) {
    auto mesh = Mesh::Create();
    const std::uint32_t faces[] = {0, 1, 2, 1, 2, 3};
    GroupIndex id = 0;
    ASSERT_EQ(mesh->AddGroup(4, 2, 3, faces, &id), D3DRM_OK);
    const D3DRMVERTEX four[] = {V(0, 0, 0), V(1, 0, 0), V(0, 1, 0), V(1, 1, 5)};
    ASSERT_EQ(mesh->SetVertices(id, 0, 4, four), D3DRM_OK);
    const D3DRMVERTEX two[] = {V(7, 7, 7, 0xFFFF0000), V(8, 8, 8, 0xFFFF0000)};
    ASSERT_EQ(mesh->SetVertices(id, 1, 2, two), D3DRM_OK);

    // The group has four vertices. First 3 with count 2 ends at 5 and is refused; first 0xFFFFFFFF
    // with count 2 wraps to 1 in 32 bits, so comparing a plain 32-bit sum with 4 would wrongly let
    // it through. An empty range starting right at the end is accepted even with null data, and an
    // unknown group gives NOTFOUND, not BADVALUE.
    struct Case {
        GroupIndex group;
        std::uint32_t first, count;
        const D3DRMVERTEX* data;
        rm::Result expected;
    } cases[] = {
        {id, 3, 2, two, D3DRMERR_BADVALUE},       {id, 4, 1, two, D3DRMERR_BADVALUE},
        {id, 0xFFFFFFFFu, 2, two, D3DRMERR_BADVALUE}, {id, 0, 1, nullptr, D3DRMERR_BADVALUE},
        {5, 0, 1, two, D3DRMERR_NOTFOUND},        {id, 4, 0, nullptr, D3DRM_OK},
    };
    for (const auto& c : cases) EXPECT_EQ(mesh->SetVertices(c.group, c.first, c.count, c.data), c.expected);

    D3DRMVERTEX back[4];
    // Vertices 1 and 2 carry the second write while 0 and 3 keep the first, which also shows that
    // the refused calls above stored nothing.
    ASSERT_EQ(mesh->GetVertices(id, 0, 4, back), D3DRM_OK);
    EXPECT_EQ(back[0].position, (rm::Vector3{0, 0, 0}));
    EXPECT_EQ(back[1].position, (rm::Vector3{7, 7, 7}));
    EXPECT_EQ(back[2].color, 0xFFFF0000u);
    EXPECT_EQ(back[3].position, (rm::Vector3{1, 1, 5}));
    rm::Box box;
    ASSERT_EQ(mesh->GetBox(&box), D3DRM_OK);
    EXPECT_EQ(box.min, (rm::Vector3{0, 0, 0}));
    // The maximum comes from the rewritten vertex 2, so the box has to follow the current
    // positions.
    EXPECT_EQ(box.max, (rm::Vector3{8, 8, 8}));
}

TEST(Mesh, GroupQualityTextureAndColour) {
    auto mesh = Mesh::Create();
    const std::uint32_t quad[] = {0, 1, 2, 3};
    GroupIndex id = 0;
    ASSERT_EQ(mesh->AddGroup(4, 1, 4, quad, &id), D3DRM_OK);
    EXPECT_EQ(mesh->GetGroupQuality(id), D3DRMRENDER_GOURAUD);
    // What a render setting does: clear one part, keep the others.
    const std::uint32_t q = (mesh->GetGroupQuality(id) & ~D3DRMFILL_MASK) | D3DRMFILL_WIREFRAME;
    ASSERT_EQ(mesh->SetGroupQuality(id, q), D3DRM_OK);
    EXPECT_EQ(mesh->GetGroupQuality(id) & D3DRMSHADE_MASK, D3DRMSHADE_GOURAUD);
    EXPECT_EQ(mesh->GetGroupQuality(id) & D3DRMFILL_MASK, D3DRMFILL_WIREFRAME);
    EXPECT_EQ(mesh->SetGroupQuality(3, q), D3DRMERR_NOTFOUND);

    std::shared_ptr<rm::Texture> tex;
    QImage img(2, 2, QImage::Format_RGB32);
    img.fill(Qt::red);
    ASSERT_EQ(rm::Texture::FromImage(img, &tex), D3DRM_OK);
    ASSERT_EQ(mesh->SetGroupTexture(id, tex), D3DRM_OK);
    ASSERT_EQ(mesh->SetGroupColorRGB(id, 0, 1, 0), D3DRM_OK);

    std::vector<rm::VisualBatch> batches;
    mesh->GetBatches(batches);
    ASSERT_EQ(batches.size(), 1u);
    EXPECT_EQ(batches[0].triangleCount, 2u);  // the quad is fanned
    EXPECT_EQ(std::vector<std::uint32_t>(batches[0].indices, batches[0].indices + 6),
              (std::vector<std::uint32_t>{0, 1, 2, 0, 2, 3}));
    EXPECT_EQ(batches[0].texture, tex.get());
    // The group colour (0, 1, 0) arrives as opaque green in the tint, next to the texture and not
    // in place of it.
    EXPECT_EQ(batches[0].tint, 0xFF00FF00u);
    EXPECT_EQ(batches[0].quality, q);
    // Watches the texture without owning it. After tex.reset() the group's share is what keeps it
    // alive, and setting a null texture drops that share. The batch holds a plain pointer, so
    // batches[0].texture must not be followed after that.
    std::weak_ptr<rm::Texture> weak = tex;
    tex.reset();
    EXPECT_FALSE(weak.expired());  // the group holds it
    EXPECT_EQ(mesh->SetGroupTexture(id, nullptr), D3DRM_OK);
    EXPECT_TRUE(weak.expired());
}

struct CallbackLog {
    std::vector<std::pair<rm::Visual*, int>> calls;
};
void LogFirst(rm::Visual* v, void* arg) { static_cast<CallbackLog*>(arg)->calls.push_back({v, 1}); }
void LogSecond(rm::Visual* v, void* arg) { static_cast<CallbackLog*>(arg)->calls.push_back({v, 2}); }

TEST(Mesh, DestroyCallbacksRunOnceInOrderWhenTheLastReferenceGoes) {
    // Declared outside the block because the callbacks write to it while the mesh is being
    // destroyed at the block's end.
    CallbackLog log;
    rm::Visual* raw = nullptr;
    {
        auto mesh = Mesh::Create();
        raw = mesh.get();
        EXPECT_EQ(mesh->AddDestroyCallback(LogFirst, &log), D3DRM_OK);
        EXPECT_EQ(mesh->AddDestroyCallback(LogSecond, &log), D3DRM_OK);
        EXPECT_EQ(mesh->AddDestroyCallback(LogSecond, &log), D3DRM_OK);
        // LogSecond was registered twice with the same argument and one delete takes away one
        // entry, so LogFirst and a single LogSecond remain.
        EXPECT_EQ(mesh->DeleteDestroyCallback(LogSecond, &log), D3DRM_OK);
        // Function and argument must both match: LogSecond is still registered with &log, yet
        // asking with a null argument finds nothing.
        EXPECT_EQ(mesh->DeleteDestroyCallback(LogSecond, nullptr), D3DRMERR_NOTFOUND);
        EXPECT_EQ(mesh->AddDestroyCallback(nullptr, &log), D3DRMERR_BADVALUE);
        // The second owner keeps the mesh alive through mesh.reset(), so the log must stay empty
        // until the block closes.
        auto second = mesh;
        mesh.reset();
        EXPECT_TRUE(log.calls.empty());
    }
    ASSERT_EQ(log.calls.size(), 2u);
    // By now raw points to a destroyed mesh; it serves just as an address to compare with the one
    // the callbacks received.
    EXPECT_EQ(log.calls[0], std::make_pair(raw, 1));
    EXPECT_EQ(log.calls[1], std::make_pair(raw, 2));
}

TEST(Mesh, AppDataAndInterfaces) {
    auto mesh = Mesh::Create();
    int record = 0;
    EXPECT_EQ(mesh->GetAppData(), nullptr);
    mesh->SetAppData(&record);
    EXPECT_EQ(mesh->GetAppData(), &record);

    std::shared_ptr<rm::Visual> asVisual = mesh;
    EXPECT_EQ(asVisual->AsMesh(), mesh.get());
    EXPECT_EQ(asVisual->AsMeshBuilder(), nullptr);
    std::shared_ptr<rm::Visual> builder = rm::MeshBuilder::Create();
    EXPECT_EQ(builder->AsMesh(), nullptr);  // a builder is not a mesh
    EXPECT_NE(builder->AsMeshBuilder(), nullptr);
}

}  // namespace

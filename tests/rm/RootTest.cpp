/*
 * Checks the result codes and ownership of what a Root creates, and that a failure armed with
 * FailNext hits one later call of the matching kind.
 */
#include "rm/Root.h"

#include <gtest/gtest.h>

namespace {

TEST(Root, FramesMadeUnderAParentAreHeldByIt) {
    auto root = rm::Root::Create();
    std::shared_ptr<rm::Frame> scene, child;
    ASSERT_EQ(root->CreateFrame(nullptr, &scene), D3DRM_OK);
    ASSERT_EQ(root->CreateFrame(scene.get(), &child), D3DRM_OK);
    EXPECT_EQ(child->GetParent(), scene.get());
    // A weak_ptr adds no owner, so it can tell whether anyone still holds the frame after the
    // reset.
    std::weak_ptr<rm::Frame> weak = child;
    child.reset();  // the creator lets go of its reference; the parent keeps the frame
    EXPECT_FALSE(weak.expired());
    EXPECT_EQ(root->CreateFrame(nullptr, nullptr), D3DRMERR_BADVALUE);
    std::shared_ptr<rm::Light> light;
    EXPECT_EQ(root->CreateLightRGB(D3DRMLIGHTTYPE(12), 1, 1, 1, &light), D3DRMERR_BADVALUE);
}

TEST(Root, FailNextFailsOneCallOfItsKind) {
    auto root = rm::Root::Create();
    root->FailNext(rm::RootCall::CreateMesh, D3DRMERR_BADALLOC);
    std::shared_ptr<rm::Frame> frame;
    EXPECT_EQ(root->CreateFrame(nullptr, &frame), D3DRM_OK);  // other kinds go on working
    std::shared_ptr<rm::Mesh> mesh;
    EXPECT_EQ(root->CreateMesh(&mesh), D3DRMERR_BADALLOC);
    EXPECT_EQ(mesh, nullptr);
    // The failing call used up the armed result, so the same request now succeeds.
    EXPECT_EQ(root->CreateMesh(&mesh), D3DRM_OK);
    EXPECT_NE(mesh, nullptr);

    root->FailNext(rm::RootCall::CreateDevice, E_FAIL);
    // Arming the same kind again replaces the pending E_FAIL.
    root->FailNext(rm::RootCall::CreateDevice, D3DRM_OK);  // disarmed
    std::shared_ptr<rm::Device> device;
    EXPECT_EQ(root->CreateDevice(4, 4, D3DCOLOR_RGB, &device), D3DRM_OK);
}

}  // namespace

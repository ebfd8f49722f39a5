#pragma once
// A fixture of the default scene (no backdrop), made through a fresh root that is also the program's
// D3DRM, with the program state reset before and after each test.
#include <gtest/gtest.h>

#include <memory>

#include "rm/Root.h"
#include "scene/DefaultScene.h"
#include "state/AppState.h"

namespace scene_test {

inline void ExpectNear(rm::Vector3 a, rm::Vector3 b, float tolerance = 1e-5f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

class DefaultSceneFixture : public ::testing::Test {
protected:
    void SetUp() override {
        state::ResetGlobals();
        root = rm::Root::Create();
        state::G().D3DRM = root;
        ASSERT_FALSE(scene::BuildDefaultScene(*root, {.backdrop = false}, &s).Failed());
    }
    void TearDown() override { state::ResetGlobals(); }

    std::shared_ptr<rm::Root> root;
    scene::DefaultScene s;
};

}  // namespace scene_test

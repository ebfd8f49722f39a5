#pragma once
// A fixture of the default scene (no backdrop), made through a fresh root that is also the stage's.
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
        root = rm::Root::Create();
        stage.root = root;
        ASSERT_FALSE(scene::BuildDefaultScene(*root, {.backdrop = false}, &s).Failed());
    }

    std::shared_ptr<rm::Root> root;
    scene::Stage stage;
    scene::DefaultScene s;
};

}  // namespace scene_test

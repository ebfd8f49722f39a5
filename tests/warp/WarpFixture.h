#pragma once
// The scene tests' skin fixture (program state, scene, recording main window and bone selector, a working
// directory of its own) with a recording status bar, and skins loaded as the program loads them.
#include <gtest/gtest.h>

#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "../scene/SkinFixture.h"
#include "rm/Mesh.h"
#include "scene/SkinLoading.h"
#include "scene/SkinMesh.h"
#include "ui/StatusBar.h"
#include "warp/EditCommands.h"

namespace warp_test {

// Six bones of two vertices each but the last three (one each), in file order: PELVIS, L_ARM, R_ARM,
// L_LEG, R_LEG and TAIL, which matches no standard bone. Nine vertices, three faces.
inline constexpr const char* kPairsSkin =
    "pairs\nxskin-pairs\n6\nPELVIS\nL_ARM\nR_ARM\nL_LEG\nR_LEG\nTAIL\n"
    "3\n0 1 2\n3 4 5\n6 7 8\n"
    "6\n0 0 2 -1 0\n1 2 2 -1 0\n2 4 2 -1 0\n3 6 1 -1 0\n4 7 1 -1 0\n5 8 1 -1 0\n"
    "9\n0 0\n1 0\n0 1\n1 1\n0.5 0\n0 0.5\n0.5 0.5\n1 0.5\n0.5 1\n"
    "0\n"
    "9\n"
    "0.1 0.2 0.3 0 0 1\n0.2 0.1 0 0 1 0\n0.3 0.1 0.1 1 0 0\n0.1 0.3 0 0 0 1\n-0.3 0.1 0.1 1 0 0\n"
    "-0.1 0.3 0 0 0 1\n0.2 -0.2 0.1 0 1 0\n-0.2 -0.2 0.1 0 1 0\n0 0.1 0.2 0 0 -1\n";

enum Bone : std::uint32_t { kPelvis, kLArm, kRArm, kLLeg, kRLeg, kTail, kAll, kNone };

// The step of a step command id; any other id fails the test.
inline const warp::StepCommandDef& StepOf(int command) {
    const warp::StepCommandDef* step = warp::FindStepCommand(command);
    if (!step) throw std::invalid_argument("not a step command: " + std::to_string(command));
    return *step;
}

class WarpFixture : public scene_test::SkinFixture {
protected:
    using SkinFixture::SkinFixture;

    void SetUp() override {
        SkinFixture::SetUp();
        stage.ui.statusBar = &statusBar;
        stage.ui.mainWindow = &mainWindow;
    }

    // Writes text as NAME.skn in the working directory and loads it; the new skin is the selection.
    skin::SkinRecord* LoadText(const std::string& name, const std::string& text) {
        const std::string path = (dir / (name + ".skn")).string();
        std::ofstream(path) << text;
        return Load(path);
    }
    skin::SkinRecord* Load(const std::string& path) {
        skin::SkinRecord* record = Open(path, "");
        EXPECT_NE(record, nullptr) << errors.Last();
        errors.Clear();
        ClearLogs();
        return record;
    }
    static std::string Sample(const std::string& name) { return std::string(PLINDRA_SAMPLES_DIR) + "/" + name; }

    rm::Visual* Visual() const { return stage.picked.visual; }
    rm::Mesh* Mesh() const { return Visual() ? Visual()->AsMesh() : nullptr; }

    // What the group holds now.
    std::vector<D3DRMVERTEX> Shown(const skin::SkinRecord& record) const {
        std::vector<D3DRMVERTEX> out(record.vertexCount);
        EXPECT_EQ(Mesh()->GetVertices(record.groupId, 0, record.vertexCount, out.data()), D3DRM_OK);
        return out;
    }

    void ClearLogs() {
        statusBar.ClearCalls();
        mainWindow.ClearCalls();
        selector.ClearCalls();
    }

    ui::RecordingStatusBar statusBar;
};

inline bool SamePositions(const std::vector<D3DRMVERTEX>& a, const std::vector<D3DRMVERTEX>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].position.x != b[i].position.x || a[i].position.y != b[i].position.y ||
            a[i].position.z != b[i].position.z || a[i].normal.x != b[i].normal.x || a[i].normal.y != b[i].normal.y ||
            a[i].normal.z != b[i].normal.z)
            return false;
    return true;
}

}  // namespace warp_test

#pragma once
// The program's shell, started on a sample skin (or on none) for each test and shut down after it; every
// message box it would show is kept as text in shown_ instead.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../app/MessageRecorder.h"
#include "app/Prompter.h"
#include "app/Shell.h"
#include "scene/SkinMesh.h"
#include "skin/SkinRecord.h"

namespace test {

class ShellFixture : public ::testing::Test {
protected:
    // sample: a file of the samples folder the shell opens with; empty, it starts with no skin.
    explicit ShellFixture(std::string sample = "head.skn") : sample_(std::move(sample)) {}

    void SetUp() override {
        previous_ = app::SetPrompter(std::make_unique<apptest::MessageRecorder>(&shown_));
        app::ShellOptions options;
        if (!sample_.empty()) options.skinPath = std::string(PLINDRA_SAMPLES_DIR) + "/" + sample_;
        options.resizeDelayMs = 0;
        ASSERT_TRUE(shell_.Start(options));
        if (sample_.empty()) return;
        auto& stage = shell_.GetSession().workspace.stage;
        record_ = scene::SkinRecordOf(stage, stage.picked.visual);
        ASSERT_NE(record_, nullptr);
    }
    void TearDown() override {
        shell_.Shutdown();
        app::SetPrompter(std::move(previous_));
    }

    app::Shell shell_;
    skin::SkinRecord* record_ = nullptr;  // the opened sample's; null without one
    std::vector<std::string> shown_;

private:
    std::string sample_;
    std::unique_ptr<app::Prompter> previous_;
};

}  // namespace test

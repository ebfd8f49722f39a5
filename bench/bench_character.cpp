// Whole characters: opening the sample character of four skins (body, head, two hands) as the program
// opens one (the character file read, its skins and textures found, read and worn on the skeleton, each
// skin's mesh built and uploaded with its texture) in a fresh scene: target < 100 ms. Then warp steps on
// the character's body with all four skins drawn each step at 800x600: target >= 1,000 steps per second.
// The device and the scene are made outside the timed part of the opening.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "character/Assembly.h"
#include "character/CharacterIo.h"
#include "doc/Workspace.h"
#include "rm/ErrorText.h"
#include "rm/Root.h"
#include "scene/DefaultScene.h"
#include "scene/DeviceAndScene.h"
#include "scene/RenderSettings.h"
#include "doc/Commands.h"
#include "scene/Selection.h"
#include "scene/SkinLoading.h"
#include "scene/SkinMesh.h"
#include "ui/CommandIds.h"
#include "ui/Display.h"
#include "ui/ErrorBox.h"
#include "ui/StatusBar.h"
#include "ui/Window.h"
#include "warp/EditCommands.h"

namespace {

const std::string kCharacter = std::string(PLINDRA_SAMPLES_DIR) + "/character/plain-adult.cmx";

// The program's windows and workspace, with the view device made.
class Program {
public:
    Program() : main_({800 + 18, 600 + 70}), view_({0, 0, 800, 600}), display_(32, {1, 1}) {
        scene::Stage& stage = workspace_.stage;
        stage.root = rm::Root::Create();
        stage.ui.display = &display_;
        stage.ui.mainWindow = &main_;
        stage.ui.statusBar = &status_;
        ready_ = scene::CreateViewDevice(view_, stage);
    }
    ~Program() {
        workspace_.CloseAll();
        workspace_.stage.app = {};
    }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    bool Ready() const { return ready_; }
    doc::Workspace& Workspace() { return workspace_; }

    // Empty on success, else what failed. The suit's skins are one character; the body stays selected.
    std::string OpenCharacter() {
        scene::Stage& stage = workspace_.stage;
        const character::ParsedCharacter parsed = character::ReadCharacterFile(kCharacter);
        if (!parsed.character || parsed.character->suits.empty()) return "cannot read " + kCharacter + ": " + parsed.refusal;
        character::FileFinder finder(character::FolderOf(kCharacter), {});
        std::vector<character::WornSkin> worn =
            character::WearSuit(parsed.character->suits.front(), finder, {}, character::Tone::Light);
        doc::Character* suit = nullptr;
        for (character::WornSkin& w : worn) {
            if (!w.record || !w.texture) return "the sample character misses " + w.suitSkin.meshName;
            scene::ShownSkin shown;
            if (scene::AddSkinRecord(stage, std::move(w.record), w.texture.path, &shown) != scene::kSkinLoaded)
                return "cannot add " + w.suitSkin.meshName;
            doc::SkinDocument& d = workspace_.Adopt(std::move(shown), w.skinFile.path, suit);
            if (!suit) body_ = &d;
            suit = workspace_.CharacterOf(d);
        }
        scene::SelectObject(stage, &body_->Shown().Mesh(), &body_->Shown().Frame());
        return {};
    }
    doc::SkinDocument& Body() { return *body_; }

private:
    ui::HeadlessMainWindow main_;
    ui::HeadlessViewWindow view_;
    ui::HeadlessDisplay display_;
    ui::HeadlessStatusBar status_;
    doc::Workspace workspace_;
    doc::SkinDocument* body_ = nullptr;
    bool ready_ = false;
};

void BM_OpenCharacter(benchmark::State& state) {
    ui::ErrorRecorder errors;
    for (auto _ : state) {
        state.PauseTiming();
        auto program = std::make_unique<Program>();
        if (!program->Ready()) {
            state.SkipWithError(("cannot make the view device: " + errors.Last()).c_str());
            return;
        }
        state.ResumeTiming();
        if (const std::string failed = program->OpenCharacter(); !failed.empty()) {
            state.SkipWithError((failed + " " + errors.Last()).c_str());
            return;
        }
        state.PauseTiming();
        program.reset();
        state.ResumeTiming();
    }
}

void BM_CharacterWarpStep(benchmark::State& state) {
    ui::ErrorRecorder errors;
    Program program;
    if (!program.Ready()) {
        state.SkipWithError("cannot make the view device");
        return;
    }
    if (const std::string failed = program.OpenCharacter(); !failed.empty()) {
        state.SkipWithError(failed.c_str());
        return;
    }
    doc::Workspace& workspace = program.Workspace();
    const scene::Stage& stage = workspace.stage;
    const state::AppState& app = stage.app;
    const scene::View view{app.device, app.viewport};
    for (auto _ : state) {
        doc::Step(workspace, program.Body(), ui::kCmdRotateOut);
        if (const scene::Outcome drawn = scene::DrawFrame(*app.scene, view); drawn.Failed()) {
            state.SkipWithError(rm::ErrorText(drawn.result));
            return;
        }
    }
    if (!errors.Messages().empty()) state.SkipWithError(errors.Last().c_str());
    state.counters["steps_per_second"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK(BM_OpenCharacter)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CharacterWarpStep)->Unit(benchmark::kMicrosecond)->UseRealTime();

BENCHMARK_MAIN();

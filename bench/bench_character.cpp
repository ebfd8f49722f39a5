// Whole characters: opening the sample character of four skins (body, head, two hands) as the program
// opens one (the character file read, its skins and textures found, read and worn on the skeleton, each
// skin's mesh built and uploaded with its texture) in a fresh scene: target < 100 ms. Then warp steps on
// the character's body with all four skins drawn each step at 800x600: target >= 1,000 steps per second.
// The device and the scene are made outside the timed part of the opening.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "BenchProgram.h"
#include "doc/CharacterOpening.h"
#include "doc/Workspace.h"
#include "rm/ErrorText.h"
#include "scene/DefaultScene.h"
#include "scene/RenderSettings.h"
#include "doc/Commands.h"
#include "ui/CommandIds.h"
#include "ui/ErrorBox.h"
#include "warp/EditCommands.h"

namespace {

const std::string kCharacter = std::string(PLINDRA_SAMPLES_DIR) + "/character/plain-adult.cmx";

// The sample character's suit as one character of the program's workspace, opened as the program opens
// one, the body selected; empty on success, else what failed.
std::string OpenCharacter(bench::Program& program, doc::SkinDocument** body) {
    const doc::OpenedCharacter opened =
        doc::OpenCharacterFile(program.Workspace(), kCharacter, {}, character::Tone::Light, {});
    if (!opened.character) return "cannot open " + kCharacter + ": " + opened.error;
    if (!opened.missing.empty()) return "the sample character misses " + opened.missing.front();
    if (opened.character->Skins().size() != 4) return "the sample character is not of 4 skins";
    *body = opened.character->Skins().front().get();
    return {};
}

void BM_OpenCharacter(benchmark::State& state) {
    ui::ErrorRecorder errors;
    for (auto _ : state) {
        state.PauseTiming();
        auto program = std::make_unique<bench::Program>();
        if (!program->Ready()) {
            state.SkipWithError(("cannot make the view device: " + errors.Last()).c_str());
            return;
        }
        state.ResumeTiming();
        doc::SkinDocument* body = nullptr;
        if (const std::string failed = OpenCharacter(*program, &body); !failed.empty()) {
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
    bench::Program program;
    if (!program.Ready()) {
        state.SkipWithError("cannot make the view device");
        return;
    }
    doc::SkinDocument* body = nullptr;
    if (const std::string failed = OpenCharacter(program, &body); !failed.empty()) {
        state.SkipWithError(failed.c_str());
        return;
    }
    doc::Workspace& workspace = program.Workspace();
    const scene::Stage& stage = workspace.stage;
    const state::AppState& app = stage.app;
    const scene::View view{app.device, app.viewport};
    const warp::StepCommandDef& rotateOut = *warp::FindStepCommand(ui::kCmdRotateOut);
    for (auto _ : state) {
        doc::Step(workspace, *body, rotateOut);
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

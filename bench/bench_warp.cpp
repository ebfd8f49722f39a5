// Warp steps per second: a Rotate Out step on "All" of the sample adult body as the program runs it
// (the document's step: its history entry, every bone's warp, SkinVertices, the upload and the read-outs),
// then one frame of the program's scene at 800x600. The scene is opened as plindra-cli render opens it:
// the view device, the start-up render settings and the skin with the sample's texture, on headless
// windows. Target: >= 1,000 steps per second. BM_WarpStepOnly leaves the frame out, to show how the time
// divides; BM_WarpStepUnrecorded is the step alone without its history entry, the work a build without
// documents did for a step, to compare with one.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "BenchProgram.h"
#include "doc/Commands.h"
#include "doc/Workspace.h"
#include "rm/ErrorText.h"
#include "scene/DefaultScene.h"
#include "scene/RenderSettings.h"
#include "ui/CommandIds.h"
#include "ui/ErrorBox.h"
#include "warp/EditCommands.h"

namespace {

// The sample adult body, Gouraud-shaded with filtered textures, selected; empty on success, else what failed.
std::string OpenSample(bench::Program& program, doc::SkinDocument** document) {
    const std::filesystem::path samples(PLINDRA_SAMPLES_DIR);
    doc::Workspace& workspace = program.Workspace();
    if (!program.Ready()) return "cannot make the view device";
    scene::SetShadeMode(program.MainWindow(), workspace.stage, D3DRMSHADE_GOURAUD);
    if (!scene::ToggleTextureFiltering(program.MainWindow(), workspace.stage.app)) return "cannot switch texture filtering";
    *document = workspace.OpenSkin((samples / "adult-body.skn").string(), (samples / "adult-body.bmp").string());
    if (!*document) return "cannot open samples/adult-body.skn";
    return {};
}

enum class Run { StepAndFrame, Step, StepUnrecorded };

void WarpSteps(benchmark::State& state, Run run) {
    ui::ErrorRecorder errors;
    bench::Program program;
    doc::SkinDocument* document = nullptr;
    if (const std::string failed = OpenSample(program, &document); !failed.empty()) {
        state.SkipWithError((failed + ": " + errors.Last()).c_str());
        return;
    }
    doc::Workspace& workspace = program.Workspace();
    const state::AppState& app = workspace.stage.app;
    const scene::View view{app.device, app.viewport};
    const warp::StepCommandDef& rotateOut = *warp::FindStepCommand(ui::kCmdRotateOut);
    scene::ShownSkin& shown = document->Shown();
    for (auto _ : state) {
        if (run == Run::StepUnrecorded) {
            warp::StepCommand(workspace.stage.ui, workspace.locks, rotateOut, &shown.Frame(), &shown.Mesh(), &shown);
            continue;
        }
        doc::Step(workspace, *document, rotateOut);
        if (run == Run::Step) continue;
        if (const scene::Outcome drawn = scene::DrawFrame(*app.scene, view); drawn.Failed()) {
            state.SkipWithError(rm::ErrorText(drawn.result));
            return;
        }
    }
    if (!errors.Messages().empty()) state.SkipWithError(errors.Last().c_str());
    state.counters["steps_per_second"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["vertices"] = double(document->Record().vertexCount);
}

void BM_WarpStep(benchmark::State& state) { WarpSteps(state, Run::StepAndFrame); }
void BM_WarpStepOnly(benchmark::State& state) { WarpSteps(state, Run::Step); }
void BM_WarpStepUnrecorded(benchmark::State& state) { WarpSteps(state, Run::StepUnrecorded); }

}  // namespace

BENCHMARK(BM_WarpStep)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_WarpStepOnly)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_WarpStepUnrecorded)->Unit(benchmark::kMicrosecond)->UseRealTime();

BENCHMARK_MAIN();

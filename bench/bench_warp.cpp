// Warp steps per second: a Rotate Out step on "All" of the sample adult body as the program runs it
// (the document's step: its history entry, every bone's warp, SkinVertices, the upload and the read-outs),
// then one frame of
// the program's scene at 800x600. The scene is opened as plindra-cli render opens it: the view device, the
// start-up render settings and ReadSkin with the sample's texture, on headless windows. Target: >= 1,000
// steps per second. BM_WarpStepOnly leaves the frame out, to show how the time divides.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "doc/Commands.h"
#include "doc/Workspace.h"
#include "rm/ErrorText.h"
#include "rm/Root.h"
#include "scene/DefaultScene.h"
#include "scene/DeviceAndScene.h"
#include "scene/RenderSettings.h"
#include "scene/Selection.h"
#include "scene/SkinLoading.h"
#include "scene/SkinMesh.h"
#include "state/AppState.h"
#include "ui/CommandIds.h"
#include "ui/Display.h"
#include "ui/ErrorBox.h"
#include "ui/StatusBar.h"
#include "ui/Window.h"
#include "warp/EditCommands.h"

namespace {

// What the step and the frame need of the program: its root, a 32-bit display (256 shades), the main
// window that takes the title and the status bar that takes the read-out; the workspace names them.
class Program {
public:
    Program() : main_({800 + 18, 600 + 70}), view_({0, 0, 800, 600}), display_(32, {1, 1}) {
        scene::Stage& stage = workspace_.stage;
        stage.root = rm::Root::Create();
        stage.ui.display = &display_;
        stage.ui.mainWindow = &main_;
        stage.ui.statusBar = &status_;
    }
    ~Program() {
        scene::ClearSelection(workspace_.stage);
        workspace_.stage.app = {};
    }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // Empty on success, else what failed.
    std::string Open() {
        const std::filesystem::path samples(PLINDRA_SAMPLES_DIR);
        scene::Stage& stage = workspace_.stage;
        if (!scene::CreateViewDevice(view_, stage)) return "cannot make the view device";
        scene::SetShadeMode(main_, stage, D3DRMSHADE_GOURAUD);
        if (!scene::ToggleTextureFiltering(main_, stage.app)) return "cannot switch texture filtering";
        document_ = workspace_.OpenSkin((samples / "adult-body.skn").string(), (samples / "adult-body.bmp").string());
        if (!document_) return "cannot open samples/adult-body.skn";
        return {};
    }

    doc::Workspace& Workspace() { return workspace_; }
    doc::SkinDocument& Document() { return *document_; }

private:
    ui::HeadlessMainWindow main_;
    ui::HeadlessViewWindow view_;
    ui::HeadlessDisplay display_;
    ui::HeadlessStatusBar status_;
    doc::Workspace workspace_;
    doc::SkinDocument* document_ = nullptr;
};

void WarpSteps(benchmark::State& state, bool draw) {
    ui::ErrorRecorder errors;
    Program program;
    if (const std::string failed = program.Open(); !failed.empty()) {
        state.SkipWithError((failed + ": " + errors.Last()).c_str());
        return;
    }
    doc::Workspace& workspace = program.Workspace();
    doc::SkinDocument& document = program.Document();
    const state::AppState& app = workspace.stage.app;
    const scene::View view{app.device, app.viewport};
    for (auto _ : state) {
        doc::Step(workspace, document, ui::kCmdRotateOut);
        if (!draw) continue;
        if (const scene::Outcome drawn = scene::DrawFrame(*app.scene, view); drawn.Failed()) {
            state.SkipWithError(rm::ErrorText(drawn.result));
            return;
        }
    }
    if (!errors.Messages().empty()) state.SkipWithError(errors.Last().c_str());
    state.counters["steps_per_second"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["vertices"] = double(document.Record().vertexCount);
}

void BM_WarpStep(benchmark::State& state) { WarpSteps(state, true); }
void BM_WarpStepOnly(benchmark::State& state) { WarpSteps(state, false); }

}  // namespace

BENCHMARK(BM_WarpStep)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_WarpStepOnly)->Unit(benchmark::kMicrosecond)->UseRealTime();

BENCHMARK_MAIN();

#pragma once
// The scene plindra-cli render draws: the program's own, built by the program's operations on headless
// windows, so the tool shows what the program's window shows.
#include <string>
#include <utility>
#include <vector>

#include "cli/Arguments.h"
#include "doc/Workspace.h"
#include "rm/Frame.h"
#include "rm/Mesh.h"
#include "skin/SkinRecord.h"
#include "state/AppState.h"
#include "ui/BoneSelector.h"
#include "ui/CommandIds.h"
#include "ui/Display.h"
#include "ui/Window.h"

namespace cli {

// What render was asked for.
struct RenderOptions {
    std::string path;
    std::string output;
    std::string format;
    std::string size = "800x600";
    std::string texture;
    bool child = false;
    float yaw = 0, pitch = 0;
    std::string fill = "solid";
    std::string shade = "gouraud";
    bool unlit = false;
    int frames = 0;
    bool fit = false;
    bool noMarker = false;
    bool verbose = false;
    bool box = false;
    std::vector<std::string> lights;
    std::string colorModel = "rgb";
    bool dither = false;
    std::string filter = "bilinear";
    int depth = 32;
    std::string backdrop;
    // Untinted: a render is a picture of the skin; the bone colours are "all".
    std::string select = "none";
    std::string suit;      // of a character file; empty: the first
    std::string tone = "lgt";
    std::string skeleton;  // a character file whose skeleton the skins stand on
};

// The Lights menu's commands by the names the tool takes.
inline constexpr std::pair<const char*, int> kLightKinds[] = {{"directional", ui::kCmdLightDirectional},
                                                              {"parallel-point", ui::kCmdLightParallelPoint},
                                                              {"point", ui::kCmdLightPoint},
                                                              {"spot", ui::kCmdLightSpot}};

// The program's windows for the tool: a view of the picture's size, the main window around it, a display
// of the depth asked (32 bits unless told), a bone selector, and the workspace that names them.
class HeadlessProgram {
public:
    HeadlessProgram(PictureSize size, int depth);
    ~HeadlessProgram();
    HeadlessProgram(const HeadlessProgram&) = delete;
    HeadlessProgram& operator=(const HeadlessProgram&) = delete;

    doc::Workspace& Workspace() { return workspace_; }
    state::AppState& App() { return workspace_.stage.app; }
    ui::HeadlessMainWindow& MainWindow() { return main_; }
    ui::HeadlessViewWindow& ViewWindow() { return view_; }

private:
    static constexpr int kBorder = 1;
    ui::HeadlessMainWindow main_;
    ui::HeadlessViewWindow view_;
    ui::HeadlessDisplay display_;
    ui::HeadlessBoneSelector bones_;
    doc::Workspace workspace_;
};

// A skin the picture shows.
struct Shown {
    rm::Frame* frame;
    rm::Mesh* mesh;
    skin::SkinRecord* record;
};

struct BuiltScene {
    std::vector<std::string> read;  // the files read besides o's own: a character's skins, the textures
    std::vector<Shown> shown;       // the skins, the first selected
};

// The program's start-up on program's windows, the skin of o.path opened as the program opens it (or every
// skin of a character file's suit, worn on its skeleton), then o's settings, lights, box and framing. A
// failure ends the command with the scene layer's message (status 1); an unknown --select bone is an
// argument error.
BuiltScene BuildRenderScene(const RenderOptions& o, HeadlessProgram& program);

// --fit: aims the camera at the skins as their vertices are placed now.
void FitCamera(const state::AppState& app, const std::vector<Shown>& shown);

}  // namespace cli

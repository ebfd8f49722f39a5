#pragma once
// What a headless scene step gives back: success, or the first failing call's code and which step it was,
// so that each caller words its own message.
#include "rm/Result.h"

namespace scene {

enum class Step {
    None,
    Scene,         // a frame, light or the marker's builder of the default scene
    View,          // the device, one of its settings, the viewport or its back plane
    SkinFrame,     // the skin's own frame
    SkinMesh,      // its mesh
    SkinGroup,     // its one group (faces naming vertices the mesh does not have, for example)
    SkinVertices,  // uploading the vertices
    SkinQuality,   // the group's render quality
    SkinTexture,   // the group's texture
    SkinVisual,    // hanging the mesh on its frame
    SkinTurn,      // turning the skin's frame
    Draw,          // a frame's Move, Clear, Render or Update
};

// A few words naming the step, for diagnostics ("camera.x", "the skin's group").
const char* StepName(Step step);

struct [[nodiscard]] Outcome {
    rm::Result result = D3DRM_OK;
    Step step = Step::None;  // the step that failed; None on success
    bool Failed() const { return rm::Failed(result); }
};

// Runs the calls of one step until the first failure, which it keeps with the step's name.
class Steps {
public:
    bool Do(rm::Result r, Step step) {
        if (!outcome_.Failed() && rm::Failed(r)) outcome_ = {r, step};
        return !outcome_.Failed();
    }
    // A sub-step's outcome, kept as it is.
    bool Do(Outcome o) {
        if (!outcome_.Failed() && o.Failed()) outcome_ = o;
        return !outcome_.Failed();
    }
    bool Failed() const { return outcome_.Failed(); }
    Outcome Done() const { return outcome_; }

private:
    Outcome outcome_;
};

}  // namespace scene

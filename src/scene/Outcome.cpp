/*
 * Maps each step of a scene operation to a fixed phrase, so a caller can name the failed step in
 * its own message.
 */
#include "scene/Outcome.h"

namespace scene {

const char* StepName(Step step) {
    switch (step) {
        case Step::None: return "nothing";
        case Step::Scene: return "the scene";
        case Step::View: return "the device";
        case Step::SkinFrame: return "the skin's frame";
        case Step::SkinMesh: return "the skin's mesh";
        case Step::SkinGroup: return "the skin's group";
        case Step::SkinVertices: return "the skin's vertices";
        case Step::SkinQuality: return "the skin's quality";
        case Step::SkinTexture: return "the skin's texture";
        case Step::SkinVisual: return "the skin's visual";
        case Step::SkinTurn: return "turning the skin";
        case Step::Draw: return "drawing";
    }
    // Reached only by a value outside the enumerators; without a default label, compilers can warn
    // when a new Step has no case.
    return "an unknown step";
}

}  // namespace scene

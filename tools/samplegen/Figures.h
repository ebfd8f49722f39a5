#pragma once
// The sample skins, designed in model space on the placed standard skeleton, with their textures.
#include <string>

#include "image/BmpFile.h"
#include "SkinModel.h"
#include "skeleton/StandardSkeletons.h"

namespace samplegen {

struct SampleSkin {
    SkinModel model;
    image::IndexedImage texture;  // 8-bit, laid out to the model's texture coordinates
};

// Torso, arms to the wrists, legs and feet with toes, blended at hips, knees, ankles, toes, shoulders and
// elbows. `figure` is the skeleton the body is sized for; the adult skeleton gives the proportions.
SampleSkin MakeAdultBody(const skel::Skeleton& adult);
SampleSkin MakeChildBody(const skel::Skeleton& child, const skel::Skeleton& adult);
// HEAD alone, with a face towards -z.
SampleSkin MakeHead(const skel::Skeleton& adult);
// L_HAND with L_FINGER0 and R_HAND with R_FINGER0, palms towards the thighs.
SampleSkin MakeHands(const skel::Skeleton& adult);

}  // namespace samplegen

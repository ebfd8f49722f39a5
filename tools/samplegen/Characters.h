#pragma once
// The sample character: the sample body, head and hands (split into a left and a right hand) as the
// game's custom skins are named, each with its texture in two of the three skin tones, the character files
// that wear them (text and binary; a text one of two suits, the second the hands alone), and the adult
// skeleton as a character file.
#include <vector>

#include "Figures.h"
#include "Generate.h"
#include "skeleton/StandardSkeletons.h"

namespace samplegen {

void AddSampleCharacter(std::vector<GeneratedFile>& out, const SampleSkin& body, const SampleSkin& head,
                        const SampleSkin& hands, const skel::Skeleton& adult);

}  // namespace samplegen

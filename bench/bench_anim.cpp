// Playing skills. Pose evaluation: the sample walk sampled and put on the adult skeleton with every bone's
// world matrix, one frame per iteration (bones x frames per second). A 4-skin character (the sample body
// twice, head and hands) posed and skinned per frame (time per frame). Both on one core.
#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "anim/CfpCodec.h"
#include "anim/PosedFigure.h"
#include "anim/SkillClip.h"
#include "character/CharacterIo.h"
#include "skin/SkinReading.h"

namespace {

// Reads in binary mode, so the bytes arrive unchanged. A path that cannot be opened gives an empty
// string and no error, so the caller learns of it only through what it does with the bytes.
std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Goes from the character file to the skill, from the skill's counts to the decoded values, and
// from those to a clip prepared for the adult skeleton. A refused step throws with its own words.
// Both benchmarks call this before their loops, so reading and decoding stay out of the timing.
anim::SkillClip Walk() {
    const character::ParsedCharacter file = character::ReadCharacterFile(PLINDRA_SAMPLES_DIR "/walk-skills.cmx");
    if (!file.character) throw std::runtime_error(file.refusal);
    const character::Skill& skill = *character::FindSkill(*file.character, "a2o-walk");
    const anim::DecodedCfp data = anim::DecodeCfp(Slurp(PLINDRA_SAMPLES_DIR "/a2o-walk.cfp"),
                                                  {skill.translationCount, skill.rotationCount}, "a2o-walk.cfp");
    if (!data.refusal.empty()) throw std::runtime_error(data.refusal);
    anim::PreparedSkill prepared = anim::PrepareSkill(skill, data.values, skel::AdultSkeleton, "walk-skills.cmx");
    if (!prepared.clip) throw std::runtime_error(prepared.refusal);
    return *prepared.clip;
}

void BM_PoseEvaluation(benchmark::State& state) {
    const anim::SkillClip clip = Walk();
    const float height = anim::RootHeight(skel::AdultSkeleton);
    // Play time, carried across iterations so that each one samples a new moment: frames 0, 0.7,
    // 1.4, 2.1 and so on.
    double t = 0;
    for (auto _ : state) {
        const anim::LocalPose pose = anim::SampleSkill(clip, anim::FramePosition(clip, t, true), {true, true});
        const skel::Skeleton posed = anim::PoseSkeleton(skel::AdultSkeleton, pose, height);
        // Nothing else uses the matrices, and without this the compiler could drop the work being
        // timed.
        benchmark::DoNotOptimize(anim::WorldMatrices(posed));
        t += anim::kFrameMs * 0.7;  // between frames, so slerp runs
    }
    // kIsRate divides by the elapsed time: with 29 bones, 100,000 iterations in one second report
    // 2.9 million.
    state.counters["bones*frames/s"] =
        benchmark::Counter(double(skel::kStandardBoneCount) * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PoseEvaluation);

void BM_CharacterPosedAndSkinned(benchmark::State& state) {
    std::vector<std::unique_ptr<skin::SkinRecord>> skins;
    // The body is named twice on purpose: each pass parses its own record, so four separate skins
    // are posed per frame.
    for (const char* name : {"adult-body", "adult-body", "head", "hands"}) {
        skin::ParsedSkin parsed = skin::TryParseSkin(std::string(PLINDRA_SAMPLES_DIR) + "/" + name + ".skn");
        if (!parsed.record) throw std::runtime_error(parsed.refusal);
        parsed.record->onCharacter = true;
        skins.push_back(std::move(parsed.record));
    }
    // Regular and blend vertices are summed once, before the loop, for the "vertices" counter,
    // which tells how much work one frame holds.
    std::size_t vertices = 0;
    for (const auto& s : skins) vertices += s->vertices.size() + s->blendVertices.size();
    const anim::SkillClip clip = Walk();
    const float height = anim::RootHeight(skel::AdultSkeleton);
    double t = 0;
    for (auto _ : state) {
        const anim::LocalPose pose = anim::SampleSkill(clip, anim::FramePosition(clip, t, true), {true, false});
        const skel::Skeleton posed = anim::PoseSkeleton(skel::AdultSkeleton, pose, height);
        for (const auto& s : skins) anim::PoseSkin(*s, posed);
        benchmark::DoNotOptimize(skins.front()->vertices.data());
        // Moves on by a whole frame, where BM_PoseEvaluation steps by 0.7 of one.
        t += anim::kFrameMs;
    }
    state.counters["vertices"] = double(vertices);
    state.counters["frames/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CharacterPosedAndSkinned)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

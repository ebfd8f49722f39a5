// libFuzzer target: checks the input for what the game would refuse (every finding one line), reads it as a
// skin file (a text skin or a binary mesh, by content), saves it to bytes and reads those back (the second
// reading must succeed and agree with the first; as a binary mesh, exactly), then places it on both skeletons with pose mode on and off, and steps every bone's warp by
// amounts taken from the input's last bytes; a warped skin that saves must read back too. It must never
// crash, read or write outside an array, or trip the sanitizers.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "skeleton/StandardSkeletons.h"
#include "../support/SkinCompare.h"
#include "skin/BmfReader.h"
#include "skin/SkinBindings.h"
#include "skin/SkinReading.h"
#include "skin/SknReader.h"
#include "skin/BmfWriter.h"
#include "skin/GameCheck.h"
#include "skin/SknWriter.h"
#include "skin/VertexSkinning.h"
#include "ui/ErrorBox.h"
#include "warp/BoneWarps.h"

namespace {

// Cycles through the trailing bytes of the input; the reader ignores what follows the vertices, so
// these bytes steer the warps without changing what was read.
class Tape {
public:
    Tape(const std::uint8_t* data, std::size_t size) {
        const std::size_t n = size < 32 ? size : 32;
        bytes_ = std::string_view(reinterpret_cast<const char*>(data + size - n), n);
    }
    std::uint8_t Next() {
        if (bytes_.empty()) return 0;
        const auto b = static_cast<std::uint8_t>(bytes_[at_++ % bytes_.size()]);
        return b;
    }
    // A step amount: small signed multiples, now and then a large one to reach the wrap and overflow.
    float Amount() {
        const std::uint8_t b = Next();
        if (b == 0xFF) return 1e30f;
        if (b == 0xFE) return -1e30f;
        return static_cast<float>(static_cast<std::int8_t>(b)) * 3.0f;
    }

private:
    std::string_view bytes_;
    std::size_t at_ = 0;
};

[[noreturn]] void Fail(const char* what, const std::string& detail) {
    std::fprintf(stderr, "skin round trip: %s: %s\n", what, detail.c_str());
    std::abort();
}

// Any record read is written as a binary mesh, which reads back to the very same record: written again, the
// same bytes.
void BinaryRoundTrip(const skin::SkinRecord& r) {
    const skin::EncodedMesh mesh = skin::EncodeBmf(r);
    if (!mesh) Fail("a skin as read was refused as a binary mesh", mesh.error);
    const skin::ParsedSkin back = skin::TryParseBmf(mesh.bytes, "fuzz.bmf");
    if (!back.record) Fail("the binary mesh was refused", back.refusal);
    const skin::EncodedMesh again = skin::EncodeBmf(*back.record);
    if (!again || again.bytes != mesh.bytes) Fail("the binary mesh changed", again.error);
}

// Saves r to bytes and reads them back; with mustSave, the writer may not refuse.
void RoundTrip(const skin::SkinRecord& r, bool mustSave) {
    const skin::SknText text = skin::SknFileText(r, "fuzz");
    if (!text) {
        if (mustSave) Fail("a skin as read was refused", text.refusal);
        return;
    }
    const skin::ParsedSkin back = skin::TryParseSkinText(text.text, "fuzz.skn");
    if (!back.record) Fail("the saved skin was refused", back.refusal);
    if (!mustSave) return;
    if (const std::string d = skin::test::FirstDifference(r, *back.record); !d.empty()) Fail("the skin changed", d);
}

void Place(skin::SkinRecord& r, const skel::Skeleton& skeleton, bool pose) {
    r.skeleton = &skeleton;
    r.isAdult = &skeleton == &skel::AdultSkeleton ? 1 : 0;
    r.poseMode = pose ? 1 : 0;
    skin::SkinVertices(r, skin::SkinUsesTranslations(r));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    skel::buildSkeletons();
    // Messages are expected for bad input; keep them off the fuzzer's output.
    ui::SetErrorPresenter([](const std::string&, const std::string&) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // What the game would refuse: any bytes give findings, each on one line.
    for (const skin::GameFinding& f : skin::CheckSkinBytes({data, size}, "fuzz.skn"))
        if (f.message.empty() || f.message.find_first_of("\r\n") != std::string::npos) Fail("a finding's line", f.message);
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    auto record = skin::ParseSkinBytes(bytes, "fuzz.skn");
    if (!record) return 0;
    skin::SkinRecord& r = *record;
    // A binary mesh may hold names that a text skin cannot (blanks, none at all).
    RoundTrip(r, !skin::LooksLikeBinaryMesh(bytes));
    BinaryRoundTrip(r);
    for (const skel::Skeleton* s : {&skel::AdultSkeleton, &skel::ChildSkeleton})
        for (bool pose : {false, true}) Place(r, *s, pose);

    Tape tape(data, size);
    for (int pass = 0; pass < 2; ++pass) {
        r.poseMode = static_cast<std::uint32_t>(pass);
        for (std::uint32_t k = 0; k < r.boneCount; ++k) {
            skin::SkinBone& b = r.bones[k];
            warp::RotateBone(r, b, tape.Amount(), tape.Amount(), tape.Amount());
            warp::ScaleBone(r, b, tape.Amount() * warp::kScaleStep, tape.Amount() * warp::kScaleStep,
                            tape.Amount() * warp::kScaleStep);
            warp::OffsetBone(r, b, tape.Amount() * warp::kOffsetStep, tape.Amount() * warp::kOffsetStep,
                             tape.Amount() * warp::kOffsetStep);
            if (b.counterpart) warp::CloneBoneWarp(r, b, *b.counterpart);
        }
        Place(r, (tape.Next() & 1) ? skel::ChildSkeleton : skel::AdultSkeleton, pass == 1);
        RoundTrip(r, false);
        // Warped, a binary mesh that can be written reads back.
        if (const skin::EncodedMesh warped = skin::BmfFileBytes(r, "fuzz"); warped) {
            const skin::ParsedSkin back = skin::TryParseBmf(warped.bytes, "fuzz.bmf");
            if (!back.record) Fail("the saved binary mesh was refused", back.refusal);
        }
    }

    // A copy must stand on its own: transform it after the source is gone.
    skin::SkinRecord copy = r;
    record.reset();
    skin::LinkCounterparts(copy);
    skin::SkinVertices(copy, skin::SkinUsesTranslations(copy));
    return 0;
}

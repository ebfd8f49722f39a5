// libFuzzer target: face splitting on a skin the reader accepts (text or binary), of the bone the input's
// last byte chooses (or all, or none), with and without linked pairs. A split that is done keeps every
// face on the skin's vertices, adds vertices and faces only, stays under the vertex limit it checks, and
// saves to a text skin that reads back with its counts.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "skin/FaceSplit.h"
#include "FuzzSkin.h"
#include "skin/SknReader.h"
#include "skin/SknWriter.h"
#include "skin/VertexSkinning.h"

namespace {

using fuzz::Require;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::StartSkinTarget();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const std::unique_ptr<skin::SkinRecord> record = fuzz::AcceptedSkin(data, size, 1);
    if (!record) return 0;
    skin::SkinRecord& r = *record;
    const std::uint8_t pick = data[size - 1];
    // 0 .. boneCount - 1 a bone, boneCount "All", above it "None".
    r.selection = pick % (r.boneCount + 2);
    r.linkPairs = (pick & 0x80) != 0;
    skin::SkinVertices(r, skin::SkinUsesTranslations(r));
    const std::uint32_t vertices = r.vertexCount, faces = r.faceCount;
    const skin::SplitOutcome split = skin::SplitChosenFaces(r);
    if (split.status != skin::SplitStatus::Done) {
        if (split.status == skin::SplitStatus::Refused) Require(!split.refusal.empty());
        return 0;
    }
    Require(r.vertexCount >= vertices && r.faceCount >= faces);
    Require(r.faces.size() == r.faceCount);
    for (const auto& face : r.faces)
        for (const std::int32_t v : face) Require(v >= 0 && std::uint32_t(v) < r.vertexCount);
    const skin::SknText text = skin::SknFileText(r, "fuzz");
    if (!text) return 0;  // a name or number the text cannot hold is refused, with its reason
    const skin::ParsedSkin back = skin::TryParseSkinText(text.text, "fuzz.skn");
    Require(back.record != nullptr);
    Require(back.record->vertexCount == r.vertexCount && back.record->faceCount == r.faceCount);
    return 0;
}

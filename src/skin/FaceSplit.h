#pragma once
// Refining a skin: every triangle of a bone is cut on its longest edge at the midpoint, so it becomes two,
// three or four smaller ones, and the new vertices join the bone's own right after its old ones. The work
// is on the source positions and normals (bone space), so the warps act on the new vertices as on the old.
// The record's counts, arrays and the bones' vertexCount and firstVertex are rewritten; display positions
// of the new vertices are their source positions until the caller runs SkinVertices again.
#include <cstdint>
#include <functional>
#include <string>

#include "rm/Vector.h"
#include "skin/SkinRecord.h"
#include "ui/WorkProgress.h"

namespace skin {

// Skins of this many vertices or more are not split, and "All" stops once the count reaches it.
inline constexpr std::uint32_t kSplitVertexLimit = 2000;
// While the faces are rebuilt a new vertex carries its number plus the mark, which tells it from an old
// one. A record that already has this many vertices or more uses its vertex count as the mark instead, so
// that an old number never passes for a new one.
inline constexpr std::uint32_t kNewVertexMark = 5000;

// One cut edge. from and to are vertex numbers before the split, in the orientation the face gave them.
struct EdgeSplit {
    std::uint32_t from = 0;
    std::uint32_t newVertex = 0;  // the new vertex's number plus the mark
    std::uint32_t to = 0;
    float u = 0, v = 0;            // means of the ends' texU and texV
    rm::Vector3 position;          // the edge's midpoint
    rm::Vector3 normal;            // the mean of the ends' source normals, not normalised
};

enum class SplitStage { CountingEdges, SplittingFaces, Pass1, Pass2, Pass3, FaceSet, UvSet, VertexSet };

// The progress line of a stage: "Counting Edges: 12", "Spliting Faces: 3", "FaceIdx PASS1: 7" (2, 3),
// "Face Set: 0", "UV Set: 4", "Vertex Set: 9".
[[nodiscard]] std::string SplitProgressText(SplitStage stage, std::uint32_t count);

// Told of each item of each stage with the stage's count so far: the faces inside the bone counted and
// the splits found (each also once with 0 at its start), the faces written by each pass, the index of
// each face renumbered (from 0), the texture coordinates and the vertices written. May be empty.
using SplitProgress = std::function<void(SplitStage stage, std::uint32_t count)>;

// Why the record's faces cannot be split, in the error box's words, or empty. Refused: a bone count
// outside 1 to 29; arrays shorter than their counts; fewer texture coordinates than vertices; a face or
// blend naming a vertex the record does not have; bone ranges that do not follow one another from vertex
// 0 (each firstVertex the sum of the vertexCount of the bones before it) or reach past the vertices; a
// record too large to number its new vertices.
[[nodiscard]] std::string SplitRefusal(const SkinRecord& record);

// Splits the faces of bone (its position in bones). Empty on success, else why not (SplitRefusal, a
// bone not in use, memory running out), and then the record is as it was. A bone without faces of its
// own changes nothing.
[[nodiscard]] std::string SplitBoneFaces(SkinRecord& record, std::uint32_t bone, const SplitProgress& progress = {});

enum class SplitStatus {
    Done,
    TooManyVertices,  // kSplitVertexLimit vertices or more: the program stays silent
    NothingChosen,    // "None" is the bone selector's choice
    Refused,          // refusal says why
    Cancelled,        // the work progress asked to stop
};

struct [[nodiscard]] SplitOutcome {
    SplitStatus status = SplitStatus::Done;
    std::string refusal;
};

// Whether SplitChosenFaces would split the record, checked in the command's order: the vertex limit,
// then the choice, then SplitRefusal.
SplitOutcome CheckSplit(const SkinRecord& record);

// Splits what the bone selector's choice names: "All" splits bone after bone in binding order and stops
// once the record has kSplitVertexLimit vertices or more; one bone is split, then, while linkPairs is set,
// its counterpart. After a refusal part way (memory) the record may hold the bones split so far.
// work (may be null) is told of the bones to split and done, and asked between the stages of each bone;
// when it asks to stop, the bone under way is left whole and the record may hold the bones split before.
SplitOutcome SplitChosenFaces(SkinRecord& record, const SplitProgress& progress = {}, ui::WorkProgress* work = nullptr);

}  // namespace skin

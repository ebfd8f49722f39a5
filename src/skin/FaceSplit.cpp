#include "skin/FaceSplit.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <limits>
#include <new>
#include <span>
#include <stdexcept>
#include <utility>
#include <vector>

#include "ui/ErrorBox.h"

namespace skin {
namespace {

constexpr const char* kMemoryText = "Failed to Allocate Necessary Memory\n";

__attribute__((format(printf, 1, 2))) std::string Refusal(const char* format, ...) {
    char buffer[ui::kErrorBoxBufferSize];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return buffer;
}

unsigned long Ul(std::uint64_t n) { return static_cast<unsigned long>(n); }

// The splits of one bone keyed on the unordered pair of their ends: open addressing with linear probing,
// sized for every face of the bone choosing a new edge.
class SplitTable {
public:
    explicit SplitTable(std::size_t most) {
        std::size_t capacity = 16;
        while (capacity < most * 2) capacity <<= 1;
        keys_.assign(capacity, kEmpty);
        values_.resize(capacity);
        mask_ = capacity - 1;
        for (std::size_t c = capacity; c > 1; c >>= 1) ++bits_;
    }

    static std::uint64_t Key(std::uint32_t a, std::uint32_t b) {
        return a < b ? std::uint64_t(a) << 32 | b : std::uint64_t(b) << 32 | a;
    }

    // The split index stored under key, or -1.
    std::int64_t Find(std::uint64_t key) const {
        for (std::size_t i = Slot(key);; i = (i + 1) & mask_) {
            if (keys_[i] == key) return values_[i];
            if (keys_[i] == kEmpty) return -1;
        }
    }

    // key must not be there yet.
    void Insert(std::uint64_t key, std::uint32_t value) {
        std::size_t i = Slot(key);
        while (keys_[i] != kEmpty) i = (i + 1) & mask_;
        keys_[i] = key;
        values_[i] = value;
    }

private:
    // Vertex numbers stay below 2^31, so no pair of them makes this key.
    static constexpr std::uint64_t kEmpty = ~std::uint64_t(0);

    std::size_t Slot(std::uint64_t key) const {
        return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> (64 - bits_)) & mask_;
    }

    std::vector<std::uint64_t> keys_;
    std::vector<std::uint32_t> values_;
    std::size_t mask_ = 0;
    int bits_ = 0;
};

// Where the work stands for its watcher: bones done of the bones to split.
struct Watch {
    ui::WorkProgress* work = nullptr;
    std::uint64_t done = 0, total = 1;
    [[nodiscard]] bool GoOn() const { return !work || work->Advance(done, total); }
};

void Report(const SplitProgress& progress, SplitStage stage, std::size_t count) {
    if (progress) progress(stage, static_cast<std::uint32_t>(count));
}

// Each item of a copy stage, when someone listens.
void ReportEach(const SplitProgress& progress, SplitStage stage, std::size_t count) {
    if (!progress) return;
    for (std::size_t n = 1; n <= count; ++n) progress(stage, static_cast<std::uint32_t>(n));
}

// array with the bone's old entries [0, end), then the new ones, then the rest [end, size) after them.
template <typename T>
std::vector<T> Spliced(const std::vector<T>& array, std::size_t size, std::size_t end, const std::vector<T>& added) {
    std::vector<T> out;
    out.reserve(size + added.size());
    out.insert(out.end(), array.begin(), array.begin() + static_cast<std::ptrdiff_t>(end));
    out.insert(out.end(), added.begin(), added.end());
    out.insert(out.end(), array.begin() + static_cast<std::ptrdiff_t>(end),
               array.begin() + static_cast<std::ptrdiff_t>(size));
    return out;
}

// One pass over faces: a face whose first edge was split is cut there first; every face written comes
// out turned by one place, so after three passes each edge has led once and each face is back in order.
void Pass(const std::vector<Face>& in, std::vector<Face>& out, const SplitTable& table,
          const std::vector<EdgeSplit>& splits, std::uint32_t first, std::uint32_t end, const SplitProgress& progress,
          SplitStage stage) {
    out.clear();
    out.reserve(in.size() + splits.size() * 2);
    auto old = [&](std::int32_t v) { return static_cast<std::uint32_t>(v) - first < end - first; };
    for (const Face& f : in) {
        std::int32_t x = f[0];
        const std::int32_t y = f[1], z = f[2];
        // Splits join two of the bone's vertices; an edge with a new vertex or any other never matches.
        if (old(x) && old(y)) {
            const std::int64_t s = table.Find(SplitTable::Key(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y)));
            if (s >= 0) {
                const auto m = static_cast<std::int32_t>(splits[static_cast<std::size_t>(s)].newVertex);
                out.push_back({m, z, x});
                x = m;
            }
        }
        out.push_back({y, z, x});
        Report(progress, stage, out.size());
    }
}

// False when the watch asked to stop; the record is then as it was.
bool SplitBone(SkinRecord& r, std::uint32_t k, const SplitProgress& progress, const Watch& watch) {
    const SkinBone& bone = r.bones[k];
    const std::uint32_t first = bone.firstVertex;
    const std::uint32_t end = first + bone.vertexCount;  // one past the bone's last vertex
    const auto faces = std::span(r.faces).first(r.faceCount);
    auto inside = [&](const Face& f) {
        return std::all_of(f.begin(), f.end(),
                           [&](std::int32_t v) { return static_cast<std::uint32_t>(v) - first < end - first; });
    };

    Report(progress, SplitStage::CountingEdges, 0);
    std::size_t inner = 0;
    for (const Face& f : faces)
        if (inside(f)) Report(progress, SplitStage::CountingEdges, ++inner);

    if (!watch.GoOn()) return false;
    Report(progress, SplitStage::SplittingFaces, 0);
    // Without faces of its own the passes would give every face back as it was.
    if (inner == 0) return true;
    SplitTable table(inner);
    std::vector<EdgeSplit> splits;
    splits.reserve(inner);
    const std::uint32_t mark = std::max(kNewVertexMark, r.vertexCount);
    auto p = [&](std::int32_t v) { return r.positions[static_cast<std::size_t>(v)]; };
    auto n = [&](std::int32_t v) { return r.normals[static_cast<std::size_t>(v)]; };
    auto tu = [&](std::int32_t v) { return r.texU[static_cast<std::size_t>(v)]; };
    auto tv = [&](std::int32_t v) { return r.texV[static_cast<std::size_t>(v)]; };
    for (const Face& f : faces) {
        if (!inside(f)) continue;
        const std::int32_t P = f[0], Q = f[1], R = f[2];
        const float dPQ = rm::Modulus(p(Q) - p(P));
        const float dQR = rm::Modulus(p(R) - p(Q));
        const float dRP = rm::Modulus(p(P) - p(R));
        // Strict comparisons: a tie of (P, Q) with (Q, R) goes on, and any tie with (R, P) goes to it.
        std::int32_t from = R, to = P;
        float d = dRP;
        if (dPQ > dQR) {
            if (dPQ > dRP) from = P, to = Q, d = dPQ;
        } else if (dQR > dRP) {
            from = Q, to = R, d = dQR;
        }
        const std::uint64_t key = SplitTable::Key(static_cast<std::uint32_t>(from), static_cast<std::uint32_t>(to));
        if (table.Find(key) >= 0) continue;
        const auto j = static_cast<std::uint32_t>(splits.size());
        EdgeSplit s;
        s.from = static_cast<std::uint32_t>(from);
        s.to = static_cast<std::uint32_t>(to);
        s.newVertex = end + j + mark;
        s.position = p(from) + rm::Normalize(p(to) - p(from)) * (d * 0.5f);
        s.u = (tu(from) + tu(to)) * 0.5f;
        s.v = (tv(from) + tv(to)) * 0.5f;
        s.normal = (n(from) + n(to)) * 0.5f;
        table.Insert(key, j);
        splits.push_back(s);
        Report(progress, SplitStage::SplittingFaces, splits.size());
    }
    const auto N = static_cast<std::uint32_t>(splits.size());

    if (!watch.GoOn()) return false;
    std::vector<Face> a(faces.begin(), faces.end()), b;
    Pass(a, b, table, splits, first, end, progress, SplitStage::Pass1);
    if (!watch.GoOn()) return false;
    Pass(b, a, table, splits, first, end, progress, SplitStage::Pass2);
    if (!watch.GoOn()) return false;
    Pass(a, b, table, splits, first, end, progress, SplitStage::Pass3);
    if (!watch.GoOn()) return false;
    std::vector<Face>& newFaces = b;
    for (std::size_t i = 0; i < newFaces.size(); ++i) {
        for (std::int32_t& v : newFaces[i]) {
            const auto u = static_cast<std::uint32_t>(v);
            if (u >= end) v = static_cast<std::int32_t>(u >= mark ? u - mark : u + N);
        }
        Report(progress, SplitStage::FaceSet, i);
    }

    std::vector<std::uint32_t> targets(r.blendTargets.begin(), r.blendTargets.begin() + r.blendCount);
    for (std::uint32_t& t : targets)
        if (t >= end) t += N;

    std::vector<float> addedU, addedV;
    std::vector<rm::Vector3> addedPositions, addedNormals;
    std::vector<D3DRMVERTEX> addedVertices;
    addedU.reserve(N), addedV.reserve(N), addedPositions.reserve(N), addedNormals.reserve(N), addedVertices.reserve(N);
    const std::uint32_t color = PackBoneColor(bone.color);
    for (const EdgeSplit& s : splits) {
        addedU.push_back(s.u);
        addedV.push_back(s.v);
        addedPositions.push_back(s.position);
        addedNormals.push_back(s.normal);
        addedVertices.push_back({s.position, s.normal, s.u, 1 - s.v, color});
    }
    std::vector<float> texU = Spliced(r.texU, r.uvCount, end, addedU);
    std::vector<float> texV = Spliced(r.texV, r.uvCount, end, addedV);
    ReportEach(progress, SplitStage::UvSet, texU.size());
    std::vector<rm::Vector3> positions = Spliced(r.positions, r.vertexCount, end, addedPositions);
    std::vector<rm::Vector3> normals = Spliced(r.normals, r.vertexCount, end, addedNormals);
    std::vector<D3DRMVERTEX> vertices = Spliced(r.vertices, r.vertexCount, end, addedVertices);
    ReportEach(progress, SplitStage::VertexSet, vertices.size());
    if (!watch.GoOn()) return false;

    // Nothing below allocates: the record changes whole or not at all.
    r.faces = std::move(newFaces);
    r.faceCount = static_cast<std::uint32_t>(r.faces.size());
    std::copy(targets.begin(), targets.end(), r.blendTargets.begin());
    r.texU = std::move(texU);
    r.texV = std::move(texV);
    r.uvCount += N;
    r.positions = std::move(positions);
    r.normals = std::move(normals);
    r.vertices = std::move(vertices);
    r.vertexCount += N;
    r.bones[k].vertexCount += N;
    for (std::uint32_t later = k + 1; later < r.boneCount; ++later) r.bones[later].firstVertex += N;
    return true;
}

// SplitBoneFaces with a watch: Cancelled when it asked to stop.
SplitOutcome SplitWatched(SkinRecord& record, std::uint32_t bone, const SplitProgress& progress, const Watch& watch) {
    if (std::string why = SplitRefusal(record); !why.empty()) return {SplitStatus::Refused, std::move(why)};
    if (bone >= record.boneCount)
        return {SplitStatus::Refused, Refusal("Can't Split Faces: the skin has no bone %lu", Ul(bone))};
    try {
        if (!SplitBone(record, bone, progress, watch)) return {SplitStatus::Cancelled, {}};
    } catch (const std::bad_alloc&) {
        return {SplitStatus::Refused, kMemoryText};
    } catch (const std::length_error&) {
        return {SplitStatus::Refused, kMemoryText};
    }
    return {};
}

}  // namespace

std::string SplitProgressText(SplitStage stage, std::uint32_t count) {
    const char* label = "";
    switch (stage) {
    case SplitStage::CountingEdges: label = "Counting Edges: "; break;
    case SplitStage::SplittingFaces: label = "Spliting Faces: "; break;
    case SplitStage::Pass1: label = "FaceIdx PASS1: "; break;
    case SplitStage::Pass2: label = "FaceIdx PASS2: "; break;
    case SplitStage::Pass3: label = "FaceIdx PASS3: "; break;
    case SplitStage::FaceSet: label = "Face Set: "; break;
    case SplitStage::UvSet: label = "UV Set: "; break;
    case SplitStage::VertexSet: label = "Vertex Set: "; break;
    }
    // As "%d" shows it.
    return label + std::to_string(static_cast<std::int32_t>(count));
}

std::string SplitRefusal(const SkinRecord& r) {
    if (r.boneCount < 1 || r.boneCount > kMaxBones)
        return Refusal("Can't Split Faces: the skin has %lu bones", Ul(r.boneCount));
    if (r.faces.size() < r.faceCount || r.texU.size() < r.uvCount || r.texV.size() < r.uvCount ||
        r.blendTargets.size() < r.blendCount || r.positions.size() < r.vertexCount ||
        r.normals.size() < r.vertexCount || r.vertices.size() < r.vertexCount)
        return Refusal("Can't Split Faces: the Skin structure holds less than its counts say");
    // New vertices are numbered past the mark, and faces hold signed 32-bit numbers; a pass writes at most
    // two faces for each it reads.
    constexpr std::uint64_t kMaxNumber = std::numeric_limits<std::int32_t>::max();
    if (2 * std::uint64_t(r.vertexCount) + r.faceCount + kNewVertexMark > kMaxNumber ||
        8 * std::uint64_t(r.faceCount) > std::numeric_limits<std::uint32_t>::max())
        return Refusal("Can't Split Faces: the skin is too large");
    if (r.uvCount < r.vertexCount)
        return Refusal("Can't Split Faces: %lu texture coordinates for %lu vertices", Ul(r.uvCount), Ul(r.vertexCount));
    std::uint64_t next = 0;
    for (std::uint32_t k = 0; k < r.boneCount; ++k) {
        const SkinBone& b = r.bones[k];
        if (b.firstVertex != next)
            return Refusal("Can't Split Faces: bone %s starts at vertex %lu, but the bones before it end at vertex %lu",
                           b.name.c_str(), Ul(b.firstVertex), Ul(next));
        next += b.vertexCount;
        if (next > r.vertexCount)
            return Refusal("Can't Split Faces: bone %s holds vertices %lu to %lu, but the skin has only %lu",
                           b.name.c_str(), Ul(b.firstVertex), Ul(next - 1), Ul(r.vertexCount));
    }
    for (std::uint32_t i = 0; i < r.faceCount; ++i)
        for (const std::int32_t v : r.faces[i])
            if (v < 0 || static_cast<std::uint32_t>(v) >= r.vertexCount)
                return Refusal("Can't Split Faces: face %lu uses vertex %ld, but the skin has %lu vertices", Ul(i),
                               static_cast<long>(v), Ul(r.vertexCount));
    for (std::uint32_t j = 0; j < r.blendCount; ++j)
        if (r.blendTargets[j] >= r.vertexCount)
            return Refusal("Can't Split Faces: blend %lu pulls vertex %lu, but the skin has %lu vertices", Ul(j),
                           Ul(r.blendTargets[j]), Ul(r.vertexCount));
    return {};
}

std::string SplitBoneFaces(SkinRecord& record, std::uint32_t bone, const SplitProgress& progress) {
    // Without a watch nothing stops the work, so the outcome is done or refused.
    return SplitWatched(record, bone, progress, {}).refusal;
}

SplitOutcome CheckSplit(const SkinRecord& record) {
    if (record.vertexCount >= kSplitVertexLimit) return {SplitStatus::TooManyVertices, {}};
    if (record.selection > record.boneCount) return {SplitStatus::NothingChosen, {}};
    if (std::string why = SplitRefusal(record); !why.empty()) return {SplitStatus::Refused, std::move(why)};
    return {};
}

SplitOutcome SplitChosenFaces(SkinRecord& record, const SplitProgress& progress, ui::WorkProgress* work) {
    if (SplitOutcome o = CheckSplit(record); o.status != SplitStatus::Done) return o;
    const bool all = record.selection == record.boneCount;
    Watch watch{work, 0, all ? record.boneCount : 2};
    auto split = [&](std::uint32_t bone) -> SplitOutcome {
        SplitOutcome o = SplitWatched(record, bone, progress, watch);
        ++watch.done;
        return o;
    };
    // The last word before the caller takes the result.
    auto finished = [&]() -> SplitOutcome {
        watch.done = watch.total;
        return watch.GoOn() ? SplitOutcome{} : SplitOutcome{SplitStatus::Cancelled, {}};
    };
    if (all) {
        for (std::uint32_t k = 0; k < record.boneCount; ++k) {
            if (SplitOutcome o = split(k); o.status != SplitStatus::Done) return o;
            if (record.vertexCount >= kSplitVertexLimit) break;
        }
        return finished();
    }
    const std::uint32_t chosen = record.selection;
    if (SplitOutcome o = split(chosen); o.status != SplitStatus::Done) return o;
    const SkinBone* other = record.linkPairs ? record.bones[chosen].counterpart : nullptr;
    // The counterpart by its place among the bindings: its nameIndex counts the names, whose order the
    // bindings need not follow.
    for (std::uint32_t k = 0; other && k < record.boneCount; ++k)
        if (&record.bones[k] == other) {
            if (SplitOutcome o = split(k); o.status != SplitStatus::Done) return o;
            break;
        }
    return finished();
}

}  // namespace skin

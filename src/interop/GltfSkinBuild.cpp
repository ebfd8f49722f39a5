/*
 * Builds a skin record from merged mesh vertices, restoring the exported layout when the extras
 * still fit. BuildSkin reads the extras, works out each vertex's own bone, and asks OrderProblem
 * whether the vertices are still the exported set; the answer decides between the exported order
 * and a new one. Each vertex is then stored under its own bone, and any other joint with enough
 * weight becomes a blend of that joint's bone. Lost home joints must be restored before the order
 * is judged, and final vertex numbers must be known before blends and faces are written. The
 * finished record passes through the writer and reader, whose refusals are handed on.
 */
#include "interop/GltfSkinBuild.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <map>

#include "interop/GltfExport.h"
#include "interop/GltfImport.h"
#include "skin/BmfWriter.h"
#include "skin/GameCheck.h"
#include "skin/SkinReading.h"

namespace interop {
namespace {

// Our extras as the export wrote them, when they are there and well-formed enough to use.
struct SkinExtras {
    std::string skinName, textureName;
    std::vector<std::string> names;
    // One bone's run of vertices. Runs follow one another from index 0, so a run's start is the
    // sum of the vertex counts before it.
    struct Binding {
        std::string bone;
        std::uint32_t vertexCount = 0, blendCount = 0, firstBlend = 0;
    };
    std::vector<Binding> bindings;
    // One pull on a vertex: target is the vertex's original index, home the bone that owns it and
    // bone the one that pulls. Position and normal are in the mesh's space, like those of the
    // merged vertices.
    struct Blend {
        long target = -1;
        std::string home, bone;
        Vec3d position{}, normal{};
    };
    std::vector<Blend> blends;
    // Texture coordinates beyond one per vertex; they go back at the end of the list, and only
    // when the order is kept.
    std::vector<std::array<float, 2>> extraUvs;
    long vertexCount = -1;
};

// Null stands for "not there" and for "not an object", and the readers below accept it, so lookups
// can be nested without checks.
const tinygltf::Value* Member(const tinygltf::Value& o, const char* key) {
    return o.IsObject() && o.Has(key) ? &o.Get(key) : nullptr;
}

std::string Text(const tinygltf::Value& o, const char* key) {
    const tinygltf::Value* v = Member(o, key);
    return v && v->IsString() ? v->Get<std::string>() : std::string();
}

// Accepts null; a missing, non-numeric or infinite value gives the fallback.
double Number(const tinygltf::Value* v, double fallback) {
    return v && v->IsNumber() && std::isfinite(v->GetNumberAsDouble()) ? v->GetNumberAsDouble() : fallback;
}

// Needs exactly three finite numbers. On failure out may be partly written, so the caller has to
// drop it.
bool Vector(const tinygltf::Value* v, Vec3d& out) {
    if (!v || !v->IsArray() || v->ArrayLen() != 3) return false;
    for (int i = 0; i < 3; ++i) {
        if (!v->Get(i).IsNumber()) return false;
        out[static_cast<std::size_t>(i)] = v->Get(i).GetNumberAsDouble();
    }
    return std::isfinite(out[0]) && std::isfinite(out[1]) && std::isfinite(out[2]);
}

// The range test keeps the cast defined: 2.9 becomes 2, while -3, a missing value or anything
// above the 32-bit range becomes 0.
std::uint32_t Count(const tinygltf::Value* v) {
    const double n = Number(v, -1);
    return n >= 0 && n <= double(UINT32_MAX) ? static_cast<std::uint32_t>(n) : 0;
}

// Takes what is usable and leaves the rest at its defaults, without failing. Whether the parts fit
// the mesh is judged later by OwnersByIndex and OrderProblem.
SkinExtras ReadExtras(const tinygltf::Value* e) {
    SkinExtras x;
    if (!e || !e->IsObject()) return x;
    x.skinName = Text(*e, "skinName");
    x.textureName = Text(*e, "textureName");
    x.vertexCount = static_cast<long>(Number(Member(*e, "vertexCount"), -1));
    if (const tinygltf::Value* names = Member(*e, "names"); names && names->IsArray())
        for (int i = 0; i < static_cast<int>(names->ArrayLen()); ++i)
            if (names->Get(i).IsString()) x.names.push_back(names->Get(i).Get<std::string>());
    if (const tinygltf::Value* list = Member(*e, "bindings"); list && list->IsArray())
        for (int i = 0; i < static_cast<int>(list->ArrayLen()); ++i) {
            const tinygltf::Value& b = list->Get(i);
            // An entry is added even when it is malformed, with an empty name and zero counts.
            x.bindings.push_back({Text(b, "bone"), Count(Member(b, "vertexCount")), Count(Member(b, "blendCount")),
                                  Count(Member(b, "firstBlend"))});
        }
    if (const tinygltf::Value* list = Member(*e, "blends"); list && list->IsArray())
        for (int i = 0; i < static_cast<int>(list->ArrayLen()); ++i) {
            const tinygltf::Value& b = list->Get(i);
            SkinExtras::Blend blend;
            blend.target = static_cast<long>(Number(Member(b, "target"), -1));
            blend.home = Text(b, "home");
            blend.bone = Text(b, "bone");
            // A blend lacking a usable position or normal is left out whole, so places in this
            // list count only the blends kept.
            if (Vector(Member(b, "position"), blend.position) && Vector(Member(b, "normal"), blend.normal))
                x.blends.push_back(std::move(blend));
        }
    if (const tinygltf::Value* list = Member(*e, "extraUvs"); list && list->IsArray())
        for (int i = 0; i < static_cast<int>(list->ArrayLen()); ++i) {
            const tinygltf::Value& uv = list->Get(i);
            if (uv.IsArray() && uv.ArrayLen() == 2)
                x.extraUvs.push_back({static_cast<float>(Number(&uv.Get(0), 0)), static_cast<float>(Number(&uv.Get(1), 0))});
        }
    return x;
}

// The bone of each original vertex index by the exported bindings; empty when they do not cover count.
std::vector<std::string> OwnersByIndex(const SkinExtras& x, std::size_t count) {
    // Writes each binding's bone once per vertex: bindings A with 3 and B with 2 give A, A, A, B,
    // B when count is 5, and an empty result when it is 4 or 6.
    std::vector<std::string> owners;
    for (const SkinExtras::Binding& b : x.bindings) {
        // Checked before the insert, so an absurd count in the extras cannot make the list grow
        // past count.
        if (owners.size() + b.vertexCount > count) return {};
        owners.insert(owners.end(), b.vertexCount, b.bone);
    }
    return owners.size() == count ? owners : std::vector<std::string>{};
}

const std::string& JointName(const MeshVertices& m, const MergedVertex& v, std::size_t j) {
    return m.jointNames[static_cast<std::size_t>(v.joints[j])];
}

// The bone each original vertex index belongs to: the blends' own record of it, else the bindings'.
std::map<long, std::string> HomesByIndex(const SkinExtras& x, const std::vector<std::string>& owners) {
    // try_emplace keeps the first entry for an index, so the blends must be entered before the
    // owners. Their homes still serve when owners is empty because the vertex counts no longer
    // match.
    std::map<long, std::string> homes;
    for (const SkinExtras::Blend& b : x.blends)
        if (b.target >= 0 && !b.home.empty()) homes.try_emplace(b.target, b.home);
    for (std::size_t i = 0; i < owners.size(); ++i) homes.try_emplace(static_cast<long>(i), owners[i]);
    return homes;
}

// A vertex pulled wholly by a blend carries its own bone at weight 0, which a glTF reader drops: the
// bone comes back, at weight 0, so the blend is not taken for the vertex's home.
void RestoreHomeJoints(MeshVertices& m, const std::map<long, std::string>& homes) {
    for (MergedVertex& v : m.vertices) {
        // An index of -1 finds nothing, since the map holds only indexes from 0 up.
        const auto home = homes.find(v.index);
        // A vertex with no free joint slot is left as it is; there is nowhere to put the bone.
        if (home == homes.end() || v.jointCount >= v.joints.size()) continue;
        std::size_t joint = 0;
        while (joint < m.jointNames.size() && (m.jointNames[joint] != home->second || m.jointRows[joint] < 0)) ++joint;
        if (joint == m.jointNames.size()) continue;
        // Compared by skeleton row rather than by node, so a bone the vertex already holds through
        // another joint is not added a second time.
        bool carried = false;
        for (std::size_t j = 0; j < v.jointCount; ++j)
            carried |= m.jointRows[static_cast<std::size_t>(v.joints[j])] == m.jointRows[joint];
        if (carried) continue;
        v.joints[v.jointCount] = static_cast<int>(joint);
        // Weight 0 lies below the blend threshold, so the restored joint can serve as the vertex's
        // home but cannot become a blend.
        v.weights[v.jointCount] = 0;
        ++v.jointCount;
    }
}

// Whether the merged vertices are still the exported ones, one each: then the owner of each (the bone of
// its binding) is the joint it must still carry. Otherwise why not.
std::string OrderProblem(const MeshVertices& m, const SkinExtras& x, const std::vector<std::string>& owners) {
    // Tests run from the general to the particular, so the user is told that the index is gone
    // altogether before any single vertex is named.
    if (m.anyIndexMissing)
        return !m.anyIndexPresent ? "the vertices carry no " + std::string(kIndexAttribute)
                                  : "some vertices lost their " + std::string(kIndexAttribute);
    if (x.bindings.empty()) return "the mesh carries none of the skin's bindings in its extras";
    // Also guards the lookups below: owners has one entry per merged vertex or is empty.
    if (owners.empty() || static_cast<long>(m.vertices.size()) != x.vertexCount)
        return "the mesh has " + std::to_string(m.vertices.size()) + " distinct vertices, the skin had " +
               std::to_string(x.vertexCount);
    // With the count equal, each index in range and none repeated, the indexes are exactly 0 to
    // n-1 in some order, which is what allows sorting back to the skin's own order.
    std::vector<bool> seen(m.vertices.size(), false);
    for (const MergedVertex& v : m.vertices) {
        if (v.index < 0 || static_cast<std::size_t>(v.index) >= seen.size()) return "an index is out of range";
        if (seen[static_cast<std::size_t>(v.index)]) return "vertex " + std::to_string(v.index) + " appears twice";
        seen[static_cast<std::size_t>(v.index)] = true;
        const std::string& owner = owners[static_cast<std::size_t>(v.index)];
        // Any weight will do, even 0, so repainting that leaves the bone on the vertex keeps the
        // order, while moving the vertex wholly to other bones does not.
        bool carries = false;
        for (std::size_t j = 0; j < v.jointCount; ++j) carries |= JointName(m, v, j) == owner;
        if (!carries) return "vertex " + std::to_string(v.index) + " is no longer bound to " + owner;
    }
    return {};
}

// Turns a normal into the bone's space, mirrors it and brings it back to length 1; a zero normal
// stays zero.
Vec3d UnitTurn(const Rigid& m, const Vec3d& n) {
    Vec3d t = MirrorDirection(m.Turn(n));
    const double length = std::sqrt(t[0] * t[0] + t[1] * t[1] + t[2] * t[2]);
    if (length > 0)
        for (double& c : t) c /= length;
    return t;
}

rm::Vector3 F(const Vec3d& v) {
    return {static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2])};
}

// A bone while the record is put together: the vertices it owns and the pulls it has on others.
struct Bone {
    std::string name;
    int row = 0;
    std::vector<std::size_t> vertices;  // merged vertices owned, in the file's order
    struct Blend {
        std::size_t vertex;  // merged vertex pulled
        std::size_t joint;
        // LONG_MAX makes blends that were not exported sort behind those that were.
        long order;  // its place among the exported blends, or LONG_MAX
    };
    std::vector<Blend> blends;
    // Points into the extras, which must stay unchanged while the bones are in use; null for a
    // bone the export did not list.
    const SkinExtras::Binding* exported = nullptr;
};

}  // namespace

// Takes the mesh by value because it adds home joints to it. On refusal the record stays null;
// orderNote says why the order was lost and is empty when it was kept.
BuiltSkin BuildSkin(MeshVertices m) {
    BuiltSkin out;
    const SkinExtras x = ReadExtras(m.extras);
    const std::vector<std::string> owners = OwnersByIndex(x, m.vertices.size());
    const std::map<long, std::string> homes = HomesByIndex(x, owners);
    // Must come before OrderProblem, which would otherwise report a wholly pulled vertex as no
    // longer bound to its owner.
    RestoreHomeJoints(m, homes);
    out.orderNote = OrderProblem(m, x, owners);
    out.orderKept = out.orderNote.empty();

    // The bones: the exported bindings' order first, then any other bone in use in skeleton order.
    std::vector<Bone> bones;
    // The pointer lasts only until bones grows, so it is used at once and not stored.
    auto boneOf = [&](const std::string& name) -> Bone* {
        for (Bone& b : bones)
            if (b.name == name) return &b;
        return nullptr;
    };
    // Holds the place within the vertex's own joint list, not the joint's number in the skin.
    std::vector<std::size_t> ownerJoint(m.vertices.size(), 0);
    std::vector<bool> used(skel::kStandardBoneCount, false);
    for (std::size_t i = 0; i < m.vertices.size(); ++i) {
        const MergedVertex& v = m.vertices[i];
        // Its own bone when the file says which, else the strongest joint (the first listed of equals).
        std::size_t owner = 0;
        if (const auto home = homes.find(v.index); home != homes.end())
            for (std::size_t j = 0; j < v.jointCount; ++j)
                if (JointName(m, v, j) == home->second) owner = j;
        // With 0.7 on A, 0.3 on B and B as home, the owner is place 1; A, though stronger, becomes
        // a blend of weight 0.7.
        ownerJoint[i] = owner;
        for (std::size_t j = 0; j < v.jointCount; ++j)
            if (j == owner || v.weights[j] >= kMinBlendWeight) used[static_cast<std::size_t>(m.jointRows[static_cast<std::size_t>(v.joints[j])])] = true;
    }
    // When the order is kept, exported bones stay even if nothing uses them, so the bones keep
    // their places; otherwise unused ones are dropped. A bone listed twice is taken once.
    for (const SkinExtras::Binding& b : x.bindings) {
        const std::optional<int> row = skel::matchStandardBone(skel::AdultSkeleton, b.bone);
        if (!row || boneOf(b.bone) || (!out.orderKept && !used[static_cast<std::size_t>(*row)])) continue;
        bones.push_back({b.bone, *row, {}, {}, &b});
    }
    // Bones that weights have brought in since the export are added behind the exported ones.
    for (int row = 0; row < skel::kStandardBoneCount; ++row)
        if (used[static_cast<std::size_t>(row)] && !boneOf(skel::AdultSkeleton[static_cast<std::size_t>(row)].name))
            bones.push_back({skel::AdultSkeleton[static_cast<std::size_t>(row)].name, row, {}, {}, nullptr});
    // Tested before the record's bones are filled by position.
    if (bones.size() > static_cast<std::size_t>(skin::kMaxBones)) {
        out.refusal = "it would need " + std::to_string(bones.size()) + " bones, the game takes " + std::to_string(skin::kMaxBones);
        return out;
    }

    // Owned vertices in the file's order: the skin's own when kept, else as the mesh lists them.
    std::vector<std::size_t> order(m.vertices.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    // Indexes are unique once the order is kept, so this sort has a single outcome and need not be
    // stable.
    if (out.orderKept)
        std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return m.vertices[a].index < m.vertices[b].index; });
    // Finds an exported blend by the vertex it pulls and the bone that pulls; if the extras list a
    // pair twice, the first counts.
    std::map<std::pair<long, std::string>, long> exportedBlend;
    for (std::size_t k = 0; k < x.blends.size(); ++k)
        exportedBlend.try_emplace({x.blends[k].target, x.blends[k].bone}, static_cast<long>(k));
    for (std::size_t i : order) {
        const MergedVertex& v = m.vertices[i];
        const std::size_t owner = ownerJoint[i];
        boneOf(JointName(m, v, owner))->vertices.push_back(i);
        for (std::size_t j = 0; j < v.jointCount; ++j) {
            // The same threshold marked the bones in use above, and the two must change together:
            // a joint passing here needs its bone in the list.
            if (j == owner || v.weights[j] < kMinBlendWeight) continue;
            const std::string& name = JointName(m, v, j);
            const auto e = v.index >= 0 ? exportedBlend.find({v.index, name}) : exportedBlend.end();
            boneOf(name)->blends.push_back({i, j, e == exportedBlend.end() ? LONG_MAX : e->second});
        }
    }
    // Blends are not counted; the number must stay strictly below the limit.
    std::size_t regular = 0;
    for (const Bone& b : bones) regular += b.vertices.size();
    if (regular >= skin::kGameCheckVertexLimit) {
        out.refusal = std::to_string(regular) + " vertices: the game check allows fewer than " +
                      std::to_string(skin::kGameCheckVertexLimit);
        return out;
    }

    // The record: bindings, then vertices and blends bone by bone, faces and texture coordinates.
    skin::SkinRecord r;
    r.skinName = !x.skinName.empty() ? x.skinName : m.name;
    r.textureName = !x.textureName.empty() ? x.textureName : r.skinName;
    r.boneCount = static_cast<std::uint32_t>(bones.size());
    std::vector<std::uint32_t> finalIndex(m.vertices.size(), 0);
    std::vector<std::string> names;
    for (const Bone& b : bones) names.push_back(b.name);
    // The name table may be in another order than the bones. Sorted copies show whether the names
    // are the same, and then the exported table is used: for bones A, B and table B, A, bone A
    // gets name index 1.
    std::vector<std::string> sorted = names, exportedNames = x.names;
    std::sort(sorted.begin(), sorted.end());
    std::sort(exportedNames.begin(), exportedNames.end());
    if (out.orderKept && sorted == exportedNames) names = x.names;
    std::vector<bool> nameTaken(names.size(), false);
    std::uint32_t firstVertex = 0, firstBlend = 0;
    for (std::size_t k = 0; k < bones.size(); ++k) {
        Bone& b = bones[k];
        skin::SkinBone& s = r.bones[k];
        s.name = b.name;
        for (std::size_t n = 0; n < names.size(); ++n)
            if (!nameTaken[n] && names[n] == b.name) {
                nameTaken[n] = true;
                s.nameIndex = static_cast<std::uint32_t>(n);
                break;
            }
        // Exported blends return to their old sequence, and new ones follow in vertex order
        // because the sort is stable.
        std::stable_sort(b.blends.begin(), b.blends.end(), [&](const Bone::Blend& p, const Bone::Blend& q) {
            return p.order < q.order;
        });
        s.firstVertex = firstVertex;
        s.vertexCount = static_cast<std::uint32_t>(b.vertices.size());
        s.blendCount = static_cast<std::uint32_t>(b.blends.size());
        // Blends of all bones share one list, so this is a running start: bones with 2, 0 and 3
        // blends get 0, 0xFFFFFFFF and 2.
        s.firstBlend = s.blendCount ? firstBlend : 0xFFFFFFFFu;
        // The exported start is put back only where both counts of the bone are unchanged.
        if (out.orderKept && b.exported && b.exported->blendCount == s.blendCount &&
            b.exported->vertexCount == s.vertexCount)
            s.firstBlend = b.exported->firstBlend;
        for (std::size_t i : b.vertices) {
            const MergedVertex& v = m.vertices[i];
            // A vertex is stored relative to the bone that owns it, so the matrix is that of the
            // owner's joint, which need not be the strongest.
            const Rigid& ibm = m.inverseBinds[static_cast<std::size_t>(v.joints[ownerJoint[i]])];
            finalIndex[i] = firstVertex++;
            r.positions.push_back(F(FromJointSpace(ibm.Apply(v.position), m.unitsPerMetre)));
            r.normals.push_back(F(UnitTurn(ibm, v.normal)));
            r.texU.push_back(v.u);
            r.texV.push_back(v.v);
        }
        firstBlend += s.blendCount;
    }
    for (std::size_t k = 0; k < bones.size(); ++k) r.boneNames[k] = names[k];
    // A second pass, because a blend may pull a vertex owned by a later bone, whose final number
    // is known only when the loop above is done.
    for (const Bone& b : bones)
        for (const Bone::Blend& e : b.blends) {
            const MergedVertex& v = m.vertices[e.vertex];
            const Rigid& ibm = m.inverseBinds[static_cast<std::size_t>(v.joints[e.joint])];
            Vec3d p = v.position, n = v.normal;
            // A glTF vertex has one position and normal, while a blend stores its own; an exported
            // blend takes back those from the extras, and a new one uses the vertex's.
            if (e.order != LONG_MAX) {
                p = x.blends[static_cast<std::size_t>(e.order)].position;
                n = x.blends[static_cast<std::size_t>(e.order)].normal;
            }
            r.blendPositions.push_back(F(FromJointSpace(ibm.Apply(p), m.unitsPerMetre)));
            r.blendNormals.push_back(F(UnitTurn(ibm, n)));
            r.blendTargets.push_back(finalIndex[e.vertex]);
            // Rounded to the step that can be stored, with a floor of 1 so that a blend that was
            // kept does not end at weight 0.
            const double word = std::clamp(std::round(v.weights[e.joint] * skin::kBlendWeightScale), 1.0, 32768.0);
            r.blendWeights.push_back(static_cast<float>(word / skin::kBlendWeightScale));
        }
    // These have to follow the per-vertex coordinates, whose places match the vertices; uvCount
    // can then exceed vertexCount.
    if (out.orderKept)
        for (const auto& uv : x.extraUvs) {
            r.texU.push_back(uv[0]);
            r.texV.push_back(uv[1]);
        }
    // The last two corners change places, (0, 1, 2) becoming (0, 2, 1), because mirroring turns
    // the winding round and the faces would otherwise look the other way.
    for (const auto& t : m.triangles)
        r.faces.push_back({static_cast<std::int32_t>(finalIndex[t[0]]), static_cast<std::int32_t>(finalIndex[t[2]]),
                           static_cast<std::int32_t>(finalIndex[t[1]])});
    // Counts are taken from the finished lists, so they cannot disagree with what is written.
    r.vertexCount = static_cast<std::uint32_t>(r.positions.size());
    r.blendCount = static_cast<std::uint32_t>(r.blendPositions.size());
    r.faceCount = static_cast<std::uint32_t>(r.faces.size());
    r.uvCount = static_cast<std::uint32_t>(r.texU.size());

    // Through the binary mesh's writer and reader: the record comes out exactly as a read one would.
    const skin::EncodedMesh bytes = skin::EncodeBmf(r, skin::SourceVertices(r), r.skinName);
    if (!bytes) {
        out.refusal = bytes.error;
        return out;
    }
    skin::ParsedSkin parsed = skin::TryParseSkinBytes(bytes.bytes, r.skinName + ".bmf");
    if (!parsed.record) {
        out.refusal = parsed.refusal;
        return out;
    }
    // The name given to the reader was made up from the skin's name, so the record must not pass
    // it on as a real path.
    parsed.record->skinPath.clear();
    out.record = std::move(parsed.record);
    return out;
}

}  // namespace interop

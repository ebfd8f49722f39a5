/*
 * Builds a glTF model in memory from skins and a skeleton, then writes it to a byte string.
 * ExportGltf lays down the joint nodes first, takes each skin through its checks, arrays,
 * material, mesh and node, and adds the animations last. Arrays does the geometry: it walks the
 * warped vertices, turns blends into joint weights and fills the SkinArrays that the primitive,
 * the extras and the notes are made from. A failure ends the export with a text in error, while
 * milder matters become notes.
 */
#include "interop/GltfExport.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <sstream>
#include <utility>

#include "image/PictureFile.h"
#include "interop/GltfBuilder.h"
#include "interop/GltfSpace.h"
#include "skin/VertexSkinning.h"

namespace interop {
namespace {

// The size of one JOINTS_0 and WEIGHTS_0 element. Both are written as VEC4, so this cannot change
// alone.
constexpr std::size_t kJointSlots = 4;

// The bones pulling one vertex. Slots below used are taken, slot 0 by the vertex's own bone; the
// others stay at joint 0 with weight 0.
struct Weights {
    std::array<std::uint8_t, kJointSlots> joints{};
    std::array<double, kJointSlots> weights{};
    std::size_t used = 0;
};

// One skin's data on its way into the buffer. Positions, normals, uvs and indexes are appended as
// the walk meets unblended vertices, but joints and weights follow the vertex index, so the two
// agree only while the walk goes in index order. The counters feed the notes and blendsApart.
struct SkinArrays {
    std::vector<float> positions, normals, uvs, indexes, weights;
    std::vector<std::uint8_t> joints;
    std::vector<std::uint32_t> triangles;
    tinygltf::Value::Array blends;
    std::size_t blendsApart = 0;
    std::size_t zeroNormals = 0;
    std::size_t clampedWeights = 0;
    std::size_t faintBlends = 0;
};

Vec3d D(const rm::Vector3& v) { return {v.x, v.y, v.z}; }

void PushVec(std::vector<float>& out, const Vec3d& v) {
    for (double c : v) out.push_back(static_cast<float>(c));
}

// A unit normal; a zero one (which glTF does not allow) points up and is counted.
Vec3d UnitNormal(Vec3d n, std::size_t& zeros) {
    const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    // Written as a negation so that a NaN length is caught too; dividing by an infinite one would
    // lose the direction.
    if (!(length > 0) || !std::isfinite(length)) {
        ++zeros;
        return {0, 1, 0};
    }
    for (double& c : n) c /= length;
    return n;
}

tinygltf::Value VecValue(const Vec3d& v) {
    // Stored as the floats the accessors hold, so a reader gets the same numbers from either.
    const std::array<double, 3> f{double(float(v[0])), double(float(v[1])), double(float(v[2]))};
    return NumberList(f);
}

// Bones that carry vertices but are not standard bones: glTF joints must be nodes of the skeleton.
std::string UnknownBones(const skin::SkinRecord& r) {
    std::string names;
    for (std::uint32_t k = 0; k < r.boneCount && k < static_cast<std::uint32_t>(skin::kMaxBones); ++k) {
        const skin::SkinBone& b = r.bones[k];
        // An unmatched bone that carries neither vertices nor blends is let through, since it puts
        // nothing on a joint.
        if (b.boneIndex == skin::kUnmatchedBoneIndex && b.name != "ROOT" && b.vertexCount + b.blendCount > 0)
            names += (names.empty() ? "" : ", ") + b.name;
    }
    return names;
}

// Fills out from one walk over the warped vertices and returns an empty string on success. A blend
// changes the weights, and reads the place and home, of its target, so the target must have been
// walked before it; otherwise its own turn would reset slot 0.
std::string Arrays(const skin::SkinRecord& r, const GltfSkeleton& skeleton, SkinArrays& out) {
    const std::size_t n = r.vertexCount;
    std::vector<Weights> weights(n);
    std::vector<Vec3d> placed(n);
    std::vector<std::string> homes(n);
    std::string error;
    const bool walked = skin::ForEachWarpedVertex(r, [&](std::uint32_t k, bool blended, std::size_t i,
                                                          const rm::Vector3& p, const rm::Vector3& nrm) {
        const skin::SkinBone& b = r.bones[k];
        // One byte, as JOINTS_0 is written with unsigned byte components.
        const std::uint8_t row = static_cast<std::uint8_t>(b.boneIndex);
        const Rigid& world = skeleton.joints[row].world;
        // Vertices are stored where the bone's rest place puts them, not relative to the bone.
        const Vec3d position = world.Apply(ToJointSpace(D(p)));
        // A direction is turned but not moved. Zero normals are counted for blended vertices as
        // well as plain ones.
        const Vec3d normal = UnitNormal(world.Turn(MirrorDirection(D(nrm))), out.zeroNormals);
        if (!blended) {
            placed[i] = position;
            homes[i] = b.name;
            PushVec(out.positions, position);
            PushVec(out.normals, normal);
            // A vertex without texture coordinates gets 0, which keeps this array as long as the
            // others.
            out.uvs.push_back(i < r.texU.size() ? r.texU[i] : 0.f);
            out.uvs.push_back(i < r.texV.size() ? r.texV[i] : 0.f);
            // A float holds whole numbers exactly up to 16777216.
            out.indexes.push_back(static_cast<float>(i));
            weights[i].joints[0] = row;
            weights[i].weights[0] = 1;
            weights[i].used = 1;
            return true;
        }
        // A blend without a target or weight, or with a target past the vertices, is left out;
        // true keeps the walk going.
        if (i >= r.blendTargets.size() || i >= r.blendWeights.size() || r.blendTargets[i] >= n) return true;
        const std::uint32_t target = r.blendTargets[i];
        double w = r.blendWeights[i];
        // The negated test catches NaN as well. 1.5 becomes 1 and -0.2 becomes 0, while NaN and
        // both infinities become 0.
        if (!(w >= 0 && w <= 1)) {
            ++out.clampedWeights;
            w = std::clamp(std::isfinite(w) ? w : 0.0, 0.0, 1.0);
        }
        // Judged by the record's own weight, not by the w held to 0..1.
        if (skin::BlendWeightWord(r.blendWeights[i]) < 128) ++out.faintBlends;
        // Each blend pulls from where the ones before left the vertex: a pull of w scales what was there by 1 - w.
        Weights& v = weights[target];
        // The sum stays 1. A vertex on A pulled by B at 0.5 has A 0.5, B 0.5; a further pull by C
        // at 0.5 leaves A 0.25, B 0.25, C 0.5.
        for (std::size_t s = 0; s < v.used; ++s) v.weights[s] *= 1 - w;
        // A bone that already pulls the vertex, its own included, adds to the slot it has. The
        // limit therefore counts different bones, not blends: the vertex's own and three more.
        std::size_t slot = 0;
        while (slot < v.used && v.joints[slot] != row) ++slot;
        if (slot == v.used) {
            // Dropping a bone would change the shape unnoticed, so the whole export is refused.
            if (v.used == kJointSlots) {
                error = "vertex " + std::to_string(target) + " is pulled by more bones than glTF gives a vertex (4)";
                return false;
            }
            v.joints[slot] = row;
            ++v.used;
        }
        v.weights[slot] += w;
        // Measured from where the target itself was placed. Positions are in metres here, so the
        // distance is scaled back to our units before it meets the limit.
        const double dx = position[0] - placed[target][0], dy = position[1] - placed[target][1],
                     dz = position[2] - placed[target][2];
        if (std::sqrt(dx * dx + dy * dy + dz * dz) * kUnitsPerMetre > kBlendApartLimit) ++out.blendsApart;
        // Keeps the blend as it was, because the merged weights cannot be taken apart again into
        // separate pulls with their own positions.
        tinygltf::Value::Object entry;
        entry["target"] = tinygltf::Value(static_cast<int>(target));
        // The weights cannot say whose vertex it is once a blend pulls it by half or more.
        entry["home"] = tinygltf::Value(homes[target]);
        entry["bone"] = tinygltf::Value(b.name);
        entry["weight"] = tinygltf::Value(static_cast<double>(skin::BlendWeightWord(r.blendWeights[i])));
        entry["position"] = VecValue(position);
        entry["normal"] = VecValue(normal);
        out.blends.emplace_back(std::move(entry));
        return true;
    });
    if (!walked) return error;
    // Each unblended vertex adds three floats. Any other total would leave the vertex attributes
    // with different counts, which glTF forbids within a primitive.
    if (out.positions.size() != n * 3) return "the vertices do not match the bindings";
    // Slots 1 to 3 are rounded to float first and slot 0 takes what is left: 0.25 and 0.5 leave 1
    // - 0.75 = 0.25. Every vertex writes four slots, used or not.
    for (const Weights& v : weights) {
        float rest = 0;
        std::array<float, kJointSlots> f{};
        for (std::size_t s = 1; s < kJointSlots; ++s) rest += f[s] = static_cast<float>(v.weights[s]);
        f[0] = 1 - rest;  // the sum is one to the last bit
        for (std::size_t s = 0; s < kJointSlots; ++s) {
            out.joints.push_back(v.joints[s]);
            out.weights.push_back(f[s]);
        }
    }
    // Corners become unsigned indices, so a negative one must be refused before the cast. A face
    // (0, 1, 2) goes out as 0, 2, 1.
    for (const skin::Face& f : r.faces) {
        for (std::int32_t c : f)
            if (c < 0 || static_cast<std::size_t>(c) >= n) return "a face names a vertex the skin has not";
        // The mirror turns the winding over.
        out.triangles.insert(out.triangles.end(), {std::uint32_t(f[0]), std::uint32_t(f[2]), std::uint32_t(f[1])});
    }
    return {};
}

// What the mesh carries for the way back, wrapped in an object under kExtrasKey so that it keeps
// apart from other programs' extras. It moves the blends out of a, so call it once, after Arrays
// has filled them.
tinygltf::Value SkinExtras(const ExportSkin& s, SkinArrays& a) {
    const skin::SkinRecord& r = *s.record;
    tinygltf::Value::Object o;
    o["skinName"] = tinygltf::Value(r.skinName);
    if (!s.suit.empty()) o["suit"] = tinygltf::Value(s.suit);
    if (!s.wornOn.empty()) o["wornOn"] = tinygltf::Value(s.wornOn);
    o["textureName"] = tinygltf::Value(r.textureName);
    o["vertexCount"] = tinygltf::Value(static_cast<int>(r.vertexCount));
    tinygltf::Value::Array names, bindings, extraUvs;
    // The record may claim more bones than its arrays hold, hence the second bound.
    for (std::uint32_t k = 0; k < r.boneCount && k < static_cast<std::uint32_t>(skin::kMaxBones); ++k) {
        names.emplace_back(r.boneNames[k]);
        const skin::SkinBone& b = r.bones[k];
        tinygltf::Value::Object binding;
        binding["bone"] = tinygltf::Value(b.name);
        binding["vertexCount"] = tinygltf::Value(static_cast<int>(b.vertexCount));
        binding["blendCount"] = tinygltf::Value(static_cast<int>(b.blendCount));
        // A double, since a tinygltf integer is an int and stops at 2147483647.
        binding["firstBlend"] = tinygltf::Value(static_cast<double>(b.firstBlend));
        bindings.emplace_back(std::move(binding));
    }
    // Coordinates past the last vertex have no place in TEXCOORD_0. With 100 vertices and 120
    // coordinates, the last 20 pairs go here.
    for (std::size_t i = r.vertexCount; i < r.texU.size() && i < r.texV.size(); ++i) {
        const std::array<double, 2> uv{r.texU[i], r.texV[i]};
        extraUvs.push_back(NumberList(uv));
    }
    o["names"] = tinygltf::Value(std::move(names));
    o["bindings"] = tinygltf::Value(std::move(bindings));
    o["blends"] = tinygltf::Value(std::move(a.blends));
    if (!extraUvs.empty()) o["extraUvs"] = tinygltf::Value(std::move(extraUvs));
    tinygltf::Value::Object outer;
    outer[kExtrasKey] = tinygltf::Value(std::move(o));
    return tinygltf::Value(std::move(outer));
}

// The material of one skin: its texture as a PNG in the buffer, or plain white.
std::string AddMaterial(tinygltf::Model& model, GltfBuilder& builder, const ExportSkin& s) {
    tinygltf::Material m;
    m.name = s.record->textureName;
    // glTF takes a missing metallic factor as 1, which would show the skin as metal.
    m.pbrMetallicRoughness.metallicFactor = 0;
    m.pbrMetallicRoughness.roughnessFactor = 1;
    if (!s.texture.isNull()) {
        std::string error;
        const std::vector<std::uint8_t> png = image::EncodePicture(s.texture, image::PictureFormat::Png, &error);
        // Returns before anything of this material has been added to the model.
        if (png.empty()) return "the texture does not encode as PNG: " + error;
        // One sampler serves all textures, which is why each texture below names sampler 0.
        if (model.samplers.empty()) {
            tinygltf::Sampler sampler;
            sampler.magFilter = TINYGLTF_TEXTURE_FILTER_LINEAR;
            sampler.minFilter = TINYGLTF_TEXTURE_FILTER_LINEAR;
            sampler.wrapS = sampler.wrapT = TINYGLTF_TEXTURE_WRAP_REPEAT;
            model.samplers.push_back(sampler);
        }
        tinygltf::Image img;
        img.name = s.record->textureName;
        // glTF requires the type here, because the image names a buffer view instead of a URI.
        img.mimeType = "image/png";
        img.bufferView = builder.AddView(png, 0);
        model.images.push_back(std::move(img));
        tinygltf::Texture tex;
        tex.sampler = 0;
        tex.source = static_cast<int>(model.images.size() - 1);
        model.textures.push_back(tex);
        m.pbrMetallicRoughness.baseColorTexture.index = static_cast<int>(model.textures.size() - 1);
    }
    model.materials.push_back(std::move(m));
    return {};
}

// Expects a model without nodes: children, skin joints and animation channels all use the row
// number as the node index.
void AddSkeleton(tinygltf::Model& model, GltfBuilder& builder, const skel::Skeleton& skeleton, const GltfSkeleton& g) {
    std::vector<float> inverseBinds;
    tinygltf::Skin skinObject;
    skinObject.name = "skeleton";
    skinObject.skeleton = skel::kRootRow;
    for (std::size_t k = 0; k < skeleton.size(); ++k) {
        tinygltf::Node node;
        node.name = skeleton[k].name;
        node.rotation.assign(g.joints[k].rotation.begin(), g.joints[k].rotation.end());
        node.translation.assign(g.joints[k].translation.begin(), g.joints[k].translation.end());
        model.nodes.push_back(std::move(node));
        // The parent's node must exist by now, so a parent's row has to come before its
        // children's.
        if (skeleton[k].parent >= 0) model.nodes[static_cast<std::size_t>(skeleton[k].parent)].children.push_back(int(k));
        skinObject.joints.push_back(int(k));
        // Sixteen floats per joint, in the order of skinObject.joints, since glTF pairs the two
        // lists by position.
        for (double c : g.joints[k].inverseBind.ColumnMajor()) inverseBinds.push_back(static_cast<float>(c));
    }
    skinObject.inverseBindMatrices = builder.AddAccessor(builder.AddView(inverseBinds, 0), TINYGLTF_COMPONENT_TYPE_FLOAT,
                                                         TINYGLTF_TYPE_MAT4, skeleton.size());
    model.skins.push_back(std::move(skinObject));
}

}  // namespace

// Sets *container only when it returns true. "hero.GLB" gives Binary; a name without a dot, or
// with another ending, gives false.
bool ContainerOfName(const std::string& name, GltfContainer* container) {
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos) return false;
    std::string ext = name.substr(dot);
    // Through unsigned char, because tolower is undefined for negative values other than EOF.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    if (ext == ".glb") *container = GltfContainer::Binary;
    else if (ext == ".gltf") *container = GltfContainer::Text;
    else return false;
    return true;
}

GltfFile ExportGltf(std::span<const ExportSkin> skins, const skel::Skeleton& skeleton, bool childSkeleton,
                    GltfContainer container, const std::vector<ExportAnimation>& animations) {
    // bytes is filled only at the very end, but notes from earlier skins may already stand here
    // when a later skin fails.
    GltfFile file;
    if (skins.empty()) {
        file.error = "there is no skin to export";
        return file;
    }
    tinygltf::Model model;
    GltfBuilder builder(model);
    const GltfSkeleton g = BuildGltfSkeleton(skeleton);
    // Must come before any other node is added, so that node k is skeleton row k.
    AddSkeleton(model, builder, skeleton, g);
    tinygltf::Scene scene;
    scene.nodes.push_back(skel::kRootRow);

    for (const ExportSkin& s : skins) {
        const skin::SkinRecord& r = *s.record;
        const std::string subject = "skin " + r.skinName + ": ";
        // Must precede Arrays, which uses a bone's index to pick a joint without checking it.
        if (const std::string unknown = UnknownBones(r); !unknown.empty()) {
            file.error = subject + "bones that are not bones of the standard skeleton: " + unknown;
            return file;
        }
        SkinArrays a;
        if (std::string error = Arrays(r, g, a); !error.empty()) {
            file.error = subject + error;
            return file;
        }
        if (std::string error = AddMaterial(model, builder, s); !error.empty()) {
            file.error = subject + error;
            return file;
        }
        if (a.zeroNormals) file.notes.push_back(subject + std::to_string(a.zeroNormals) + " normals of length 0 now point up");
        if (a.clampedWeights)
            file.notes.push_back(subject + std::to_string(a.clampedWeights) + " blend weights outside 0..1 were held to it");
        if (a.faintBlends)
            file.notes.push_back(subject + std::to_string(a.faintBlends) +
                                 " blends weigh less than 1/256 and will not come back from another program");
        // Added for every skin that gets this far, 0 included, so entry i belongs to skins[i].
        file.blendsApart.push_back(a.blendsApart);

        tinygltf::Primitive p;
        p.mode = TINYGLTF_MODE_TRIANGLES;
        // AddMaterial has just added one material, with or without a texture, so the last is this
        // skin's.
        p.material = static_cast<int>(model.materials.size() - 1);
        p.attributes["POSITION"] = builder.AddFloats(a.positions, 3, TINYGLTF_TARGET_ARRAY_BUFFER, true);
        p.attributes["NORMAL"] = builder.AddFloats(a.normals, 3, TINYGLTF_TARGET_ARRAY_BUFFER, false);
        p.attributes["TEXCOORD_0"] = builder.AddFloats(a.uvs, 2, TINYGLTF_TARGET_ARRAY_BUFFER, false);
        // Four one-byte joints fill four bytes, so packed elements keep the alignment glTF asks of
        // vertex data.
        p.attributes["JOINTS_0"] = builder.AddAccessor(builder.AddView(a.joints, TINYGLTF_TARGET_ARRAY_BUFFER),
                                                       TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE, TINYGLTF_TYPE_VEC4,
                                                       r.vertexCount);
        p.attributes["WEIGHTS_0"] = builder.AddFloats(a.weights, 4, TINYGLTF_TARGET_ARRAY_BUFFER, false);
        p.attributes[kIndexAttribute] = builder.AddFloats(a.indexes, 1, TINYGLTF_TARGET_ARRAY_BUFFER, false);
        p.indices = builder.AddAccessor(builder.AddView(a.triangles, TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER),
                                        TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT, TINYGLTF_TYPE_SCALAR, a.triangles.size());
        tinygltf::Mesh mesh;
        mesh.name = r.skinName;
        mesh.extras = SkinExtras(s, a);
        // A skin without vertices leaves its mesh with no primitive, and the check after the loop
        // then ends the export.
        if (r.vertexCount > 0) mesh.primitives.push_back(std::move(p));
        else file.notes.push_back(subject + "it has no vertices");
        model.meshes.push_back(std::move(mesh));

        tinygltf::Node node;
        node.name = r.skinName;
        node.mesh = static_cast<int>(model.meshes.size() - 1);
        // The skeleton is the only glTF skin, shared by every mesh.
        node.skin = 0;
        model.nodes.push_back(std::move(node));
        // A root of the scene beside the skeleton: glTF ignores the transform of a skinned mesh's
        // own node.
        scene.nodes.push_back(static_cast<int>(model.nodes.size() - 1));
    }
    // A mesh without a primitive is not valid glTF.
    for (const tinygltf::Mesh& m : model.meshes)
        if (m.primitives.empty()) {
            file.error = "skin " + m.name + ": it has no vertices";
            return file;
        }

    // Takes the same lift as the joint nodes, so rest pose and key frames agree.
    AddAnimations(model, builder, skeleton, g.lift, animations);
    model.scenes.push_back(std::move(scene));
    model.defaultScene = 0;
    model.asset.version = "2.0";
    model.asset.generator = "Plindra";
    tinygltf::Value::Object ours;
    // With the scale and the lift a reader can turn positions back into our units and height.
    ours["unitsPerMetre"] = tinygltf::Value(kUnitsPerMetre);
    ours["lift"] = tinygltf::Value(g.lift);
    ours["skeleton"] = tinygltf::Value(std::string(childSkeleton ? "child" : "adult"));
    tinygltf::Value::Object extras;
    extras[kExtrasKey] = tinygltf::Value(std::move(ours));
    model.asset.extras = tinygltf::Value(std::move(extras));

    std::ostringstream out;
    tinygltf::TinyGLTF writer;
    // The two flags ask for indented JSON and for the binary form; exactly one is set.
    if (!writer.WriteGltfSceneToStream(&model, out, container == GltfContainer::Text,
                                       container == GltfContainer::Binary)) {
        file.error = "the glTF library could not write the file";
        return file;
    }
    file.bytes = out.str();
    return file;
}

}  // namespace interop

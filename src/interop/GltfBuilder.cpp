/*
 * Appends packed arrays to buffer 0 of a model and records the views and accessors that describe
 * them. Each adding method returns the index of its new entry, by which other glTF objects refer
 * to it; AddFloats goes the whole way from values to view to accessor. The builder keeps a
 * reference, so the model must outlive it.
 */
#include "interop/GltfBuilder.h"

#include <algorithm>
#include <cassert>

namespace interop {

GltfBuilder::GltfBuilder(tinygltf::Model& model) : model_(model) {
    // AddView writes to buffers[0] without looking; a buffer already there is appended to.
    if (model_.buffers.empty()) model_.buffers.emplace_back();
}

int GltfBuilder::AddView(std::span<const unsigned char> bytes, int target, int byteStride) {
    std::vector<unsigned char>& data = model_.buffers[0].data;
    // Rounds the end up to a multiple of four, 10 to 12 while 12 stays, before the offset is
    // taken, so the padding belongs to no view. Floats and 32-bit indices need this alignment.
    data.resize((data.size() + 3) / 4 * 4, 0);
    tinygltf::BufferView view;
    view.buffer = 0;
    view.byteOffset = data.size();
    view.byteLength = bytes.size();
    view.byteStride = static_cast<std::size_t>(byteStride);
    view.target = target;
    data.insert(data.end(), bytes.begin(), bytes.end());
    model_.bufferViews.push_back(std::move(view));
    return static_cast<int>(model_.bufferViews.size() - 1);
}

int GltfBuilder::AddAccessor(int view, int componentType, int type, std::size_t count, std::vector<double> min,
                             std::vector<double> max) {
    tinygltf::Accessor a;
    a.bufferView = view;
    // The accessor begins where its view does and so shares its alignment.
    a.byteOffset = 0;
    a.componentType = componentType;
    a.type = type;
    a.count = count;
    a.minValues = std::move(min);
    a.maxValues = std::move(max);
    model_.accessors.push_back(std::move(a));
    return static_cast<int>(model_.accessors.size() - 1);
}

int GltfBuilder::AddFloats(const std::vector<float>& values, int width, int target, bool bounds) {
    assert(width >= 1 && width <= 4 && values.size() % static_cast<std::size_t>(width) == 0);
    const std::size_t w = static_cast<std::size_t>(width);
    const std::size_t count = values.size() / w;
    std::vector<double> min, max;
    if (bounds && count > 0) {
        // Starts from the first element and compares per component, i % w: (1, 5, 2) and (3, 4, 0)
        // give min (1, 4, 0) and max (3, 5, 2).
        min.assign(values.begin(), values.begin() + width);
        max = min;
        for (std::size_t i = 0; i < values.size(); ++i) {
            min[i % w] = std::min(min[i % w], double(values[i]));
            max[i % w] = std::max(max[i % w], double(values[i]));
        }
    }
    static constexpr int kTypes[] = {TINYGLTF_TYPE_SCALAR, TINYGLTF_TYPE_VEC2, TINYGLTF_TYPE_VEC3, TINYGLTF_TYPE_VEC4};
    return AddAccessor(AddView(values, target), TINYGLTF_COMPONENT_TYPE_FLOAT, kTypes[width - 1], count,
                       std::move(min), std::move(max));
}

tinygltf::Value NumberList(std::span<const double> values) {
    tinygltf::Value::Array list;
    for (double v : values) list.emplace_back(v);
    return tinygltf::Value(std::move(list));
}

}  // namespace interop

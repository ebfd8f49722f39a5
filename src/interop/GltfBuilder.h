#pragma once
// Filling a tinygltf model's one buffer: views of packed arrays, each on a four-byte boundary, and the
// accessors that read them.
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include <tiny_gltf.h>

namespace interop {

class GltfBuilder {
public:
    explicit GltfBuilder(tinygltf::Model& model);

    // A view of the bytes; target 0 for none (matrices, key frames, pictures).
    int AddView(std::span<const unsigned char> bytes, int target, int byteStride = 0);
    template <class T>
    int AddView(const std::vector<T>& values, int target, int byteStride = 0) {
        return AddView({reinterpret_cast<const unsigned char*>(values.data()), values.size() * sizeof(T)}, target,
                       byteStride);
    }
    // An accessor of count elements of type (TINYGLTF_TYPE_*) and componentType on view.
    int AddAccessor(int view, int componentType, int type, std::size_t count, std::vector<double> min = {},
                    std::vector<double> max = {});
    // Float elements of width components with their bounds, which positions and key times must carry.
    int AddFloats(const std::vector<float>& values, int width, int target, bool bounds);

private:
    tinygltf::Model& model_;
};

// Values for extras.
[[nodiscard]] tinygltf::Value NumberList(std::span<const double> values);

}  // namespace interop

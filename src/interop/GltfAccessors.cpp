/*
 * Decodes one accessor of a parsed glTF model into doubles, or copies out the bytes of one buffer
 * view. ReadAccessor settles the element type and component size first, then the view, its stride
 * and its buffer, then whether the last element fits, and only after that forms a pointer into the
 * buffer, so the copying loop makes no checks of its own. Failures come back as text, in the
 * result or through the error pointer.
 */
#include "interop/GltfAccessors.h"

#include <cstdint>
#include <cstring>
#include <limits>

namespace interop {
namespace {

// A width not listed gives -1, which is none of the library's type constants. Width 4 means VEC4
// alone: a MAT2 also has four components but does not match.
int TypeOfWidth(std::size_t width) {
    switch (width) {
        case 1: return TINYGLTF_TYPE_SCALAR;
        case 2: return TINYGLTF_TYPE_VEC2;
        case 3: return TINYGLTF_TYPE_VEC3;
        case 4: return TINYGLTF_TYPE_VEC4;
        case 16: return TINYGLTF_TYPE_MAT4;
        default: return -1;
    }
}

// 0 marks a type that cannot be read here; ReadAccessor refuses it before the size goes into any
// offset.
std::size_t ComponentSize(int type) {
    switch (type) {
        case TINYGLTF_COMPONENT_TYPE_BYTE:
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: return 1;
        case TINYGLTF_COMPONENT_TYPE_SHORT:
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: return 2;
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
        case TINYGLTF_COMPONENT_TYPE_FLOAT: return 4;
        default: return 0;
    }
}

template <class T>
T Load(const unsigned char* p) {
    // Copied rather than cast, because the file's offsets and strides need not put p on a boundary
    // fit for T.
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

double Component(const unsigned char* p, int type, bool normalized) {
    switch (type) {
        case TINYGLTF_COMPONENT_TYPE_BYTE: {
            const double v = Load<std::int8_t>(p);
            // The signed range has one more value below zero than above: -128 / 127 is about
            // -1.008, so it is held to -1.
            return normalized ? std::max(v / 127.0, -1.0) : v;
        }
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: {
            const double v = Load<std::uint8_t>(p);
            return normalized ? v / 255.0 : v;
        }
        case TINYGLTF_COMPONENT_TYPE_SHORT: {
            const double v = Load<std::int16_t>(p);
            return normalized ? std::max(v / 32767.0, -1.0) : v;
        }
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
            const double v = Load<std::uint16_t>(p);
            return normalized ? v / 65535.0 : v;
        }
        // The normalized flag has no effect on these last two; a double holds each 32-bit integer
        // exactly.
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: return Load<std::uint32_t>(p);
        default: return Load<float>(p);
    }
}

// Whether offset + length lies within size, without overflow.
bool Within(std::size_t offset, std::size_t length, std::size_t size) { return offset <= size && length <= size - offset; }

}  // namespace

// Returns a copy, and leaves *error alone on success. A view of length 0 also gives an empty
// result, so tell failure by the error text, not by emptiness.
std::vector<unsigned char> ViewBytes(const tinygltf::Model& model, int view, std::string* error) {
    if (view < 0 || static_cast<std::size_t>(view) >= model.bufferViews.size()) {
        *error = "buffer view " + std::to_string(view) + " is not in the file";
        return {};
    }
    const tinygltf::BufferView& v = model.bufferViews[static_cast<std::size_t>(view)];
    if (v.buffer < 0 || static_cast<std::size_t>(v.buffer) >= model.buffers.size() ||
        !Within(v.byteOffset, v.byteLength, model.buffers[static_cast<std::size_t>(v.buffer)].data.size())) {
        *error = "buffer view " + std::to_string(view) + " lies outside its buffer";
        return {};
    }
    const auto& data = model.buffers[static_cast<std::size_t>(v.buffer)].data;
    const auto first = data.begin() + static_cast<std::ptrdiff_t>(v.byteOffset);
    return {first, first + static_cast<std::ptrdiff_t>(v.byteLength)};
}

AccessorValues ReadAccessor(const tinygltf::Model& model, int index, std::size_t width) {
    AccessorValues out;
    const std::string name = "accessor " + std::to_string(index);
    if (index < 0 || static_cast<std::size_t>(index) >= model.accessors.size()) {
        out.error = name + " is not in the file";
        return out;
    }
    const tinygltf::Accessor& a = model.accessors[static_cast<std::size_t>(index)];
    const std::size_t size = ComponentSize(a.componentType);
    if (a.type != TypeOfWidth(width)) {
        out.error = name + " has not the type expected";
        return out;
    }
    if (size == 0) {
        out.error = name + " has an unknown component type";
        return out;
    }
    if (a.sparse.isSparse) {
        out.error = name + " is sparse, which is not read";
        return out;
    }
    // Set before the remaining checks, so a result refused further down has a count but no values:
    // test the result before calling At.
    out.count = a.count;
    out.width = width;
    const std::size_t element = size * width;
    if (a.bufferView < 0) {
        // No view: every element is zero. Bound what a file may ask for without data behind it.
        if (a.count > (std::size_t(1) << 24)) {
            out.error = name + " has too many elements";
            return out;
        }
        out.values.assign(a.count * width, 0.0);
        return out;
    }
    if (static_cast<std::size_t>(a.bufferView) >= model.bufferViews.size()) {
        out.error = name + ": its buffer view is not in the file";
        return out;
    }
    const tinygltf::BufferView& v = model.bufferViews[static_cast<std::size_t>(a.bufferView)];
    // A stride of 0 means packed elements, so three floats step by 12 bytes. A larger one, say 32,
    // steps over other data interleaved in the view.
    const std::size_t stride = v.byteStride ? v.byteStride : element;
    if (stride < element) {
        out.error = name + ": its view's stride is shorter than an element";
        return out;
    }
    if (v.buffer < 0 || static_cast<std::size_t>(v.buffer) >= model.buffers.size() ||
        !Within(v.byteOffset, v.byteLength, model.buffers[static_cast<std::size_t>(v.buffer)].data.size())) {
        out.error = name + ": its buffer view lies outside its buffer";
        return out;
    }
    // An empty accessor skips this, as count - 1 would wrap round.
    if (a.count > 0) {
        const std::size_t last = a.count - 1;
        // The last element needs only its own bytes, not a whole stride: 10 elements of 12 bytes
        // at stride 16 from offset 4 need 4 + 9 * 16 + 12 = 160. Dividing first keeps the product
        // from wrapping into a small number that would pass.
        if (last > (std::numeric_limits<std::size_t>::max() - element - a.byteOffset) / stride ||
            !Within(a.byteOffset, last * stride + element, v.byteLength)) {
            out.error = name + " runs past its buffer view";
            return out;
        }
    }
    const unsigned char* base =
        model.buffers[static_cast<std::size_t>(v.buffer)].data.data() + v.byteOffset + a.byteOffset;
    out.values.resize(a.count * width);
    // The source steps by stride, the result by width, so interleaving is gone from values. With
    // three floats and stride 32, element 2 component 1 is read at byte 68 and lands in values[7].
    for (std::size_t e = 0; e < a.count; ++e)
        for (std::size_t c = 0; c < width; ++c)
            out.values[e * width + c] = Component(base + e * stride + c * size, a.componentType, a.normalized);
    return out;
}

}  // namespace interop

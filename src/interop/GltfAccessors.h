#pragma once
// Reading a glTF accessor's elements as numbers, checked against its view and buffer first: the library
// parses the JSON but leaves offsets, strides and counts to its user, and a file may claim anything.
#include <string>
#include <vector>

#include <tiny_gltf.h>

namespace interop {

struct [[nodiscard]] AccessorValues {
    std::vector<double> values;  // count x width, normalised integers as 0..1
    std::size_t count = 0, width = 0;
    std::string error;  // why the accessor cannot be read; empty when it was
    explicit operator bool() const { return error.empty(); }
    [[nodiscard]] double At(std::size_t element, std::size_t component) const { return values[element * width + component]; }
};

// The accessor's elements when its type has width components (1 SCALAR, 2 VEC2, 3 VEC3, 4 VEC4, 16 MAT4).
// Refused: an index outside the model, another type, a sparse accessor, a view or buffer that does not
// hold every element, a stride shorter than an element, an unknown component type.
AccessorValues ReadAccessor(const tinygltf::Model& model, int index, std::size_t width);

// The bytes of a buffer view, checked the same way; empty with *error set when they are not all there.
[[nodiscard]] std::vector<unsigned char> ViewBytes(const tinygltf::Model& model, int view, std::string* error);

}  // namespace interop

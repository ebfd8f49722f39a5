#pragma once
// The fields of a character file in the order both forms hold them, as a stream: the text form has a field
// per line, the binary one a run of bytes per field. The walk over the record (CharacterWalk.cpp) is
// written once against these two interfaces, so the readers and writers of both forms cannot drift apart.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace character {

enum class FieldKind { String, Int, Float, Vector3, Vector4 };

// Where fields come from. Each read sets error (and returns false) when the field is not there or bad;
// what names the field for the message ("bone count").
class FieldSource {
public:
    virtual ~FieldSource() = default;
    virtual bool String(std::string& out, std::string_view what) = 0;
    virtual bool Int(std::int32_t& out, std::string_view what) = 0;
    virtual bool Float(float& out, std::string_view what) = 0;
    // n is 3 or 4.
    virtual bool Floats(float* out, int n, std::string_view what) = 0;
    // The least a field of this kind takes in the units UnitsLeft counts (lines or bytes).
    [[nodiscard]] virtual std::uint64_t MinUnits(FieldKind kind) const = 0;
    [[nodiscard]] virtual std::uint64_t UnitsLeft() const = 0;
    // Where the field last read began ("line 12", "offset 40"), for messages.
    [[nodiscard]] virtual std::string Where() const = 0;
    // After the last field: anything left that is not allowed sets error.
    virtual bool Finish() = 0;

    std::string error;
};

// Where fields go. Writing cannot fail here; what a form cannot hold is found before (WriteProblem).
class FieldSink {
public:
    virtual ~FieldSink() = default;
    virtual void String(std::string_view s) = 0;
    virtual void Int(std::int32_t v) = 0;
    virtual void Float(float v) = 0;
    virtual void Floats(const float* v, int n) = 0;
    // The number of items that follow; WriteProblem has made sure it fits an i32.
    virtual void Count(std::size_t n) { Int(static_cast<std::int32_t>(n)); }
};

}  // namespace character

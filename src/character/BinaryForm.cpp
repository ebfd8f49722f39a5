/*
 * Reads and writes the binary form by plugging a byte source and a byte sink into the shared field
 * walk, which decides the order of the fields. The source keeps a read position that moves past a
 * field once its bytes are known to be there, and stops with an error naming the field and its
 * offset. The sink appends to a string owned by the caller. The two must agree on string lengths,
 * since the source refuses a long length form that the sink would not have written.
 */
#include "character/BinaryForm.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "character/CharacterWalk.h"

namespace character {
namespace {

// Numbers are copied with memcpy in both directions and no byte swapping, so a big-endian build
// would read and write them reversed.
static_assert(std::endian::native == std::endian::little, "the binary form is read and written as it lies in memory");

class BinarySource final : public FieldSource {
public:
    explicit BinarySource(std::string_view bytes) : bytes_(bytes) {}

    // Example: a string of 300 bytes starts FF 2C 01 00 00, so n is 300 and head is 5, and the
    // position moves on by 305. A string of 3 bytes has head 1 and moves it by 4.
    bool String(std::string& out, std::string_view what) override {
        start_ = at_;
        if (Left() < 1) return Short(what, 1);
        std::uint64_t n = static_cast<unsigned char>(bytes_[at_]);
        std::size_t head = 1;
        if (n == kLongStringMark) {
            std::int32_t length = 0;
            if (Left() < 5) return Short(what, 5);
            std::memcpy(&length, bytes_.data() + at_ + 1, 4);
            // Shorter strings have a length byte of their own; taking the long form for them would not
            // write back the same bytes.
            if (length < static_cast<std::int32_t>(kLongStringMark))
                return Fail(what, "has the long length form with length " + std::to_string(length) +
                                      "; strings under 255 bytes have a length byte");
            // The length is 255 or more here, negative ones having been refused above, so the cast
            // cannot turn it into a huge count.
            n = static_cast<std::uint64_t>(length);
            head = 5;
        }
        // At least head bytes are known to be left, so the subtraction cannot wrap. Comparing n
        // with what remains also avoids adding an unchecked length to the position.
        if (Left() - head < n)
            return Fail(what, "is " + std::to_string(n) + " bytes long, but only " + std::to_string(Left() - head) + " are left");
        out.assign(bytes_.substr(at_ + head, static_cast<std::size_t>(n)));
        at_ += head + static_cast<std::size_t>(n);
        return true;
    }
    bool Int(std::int32_t& out, std::string_view what) override { return Raw(&out, 4, what); }
    bool Float(float& out, std::string_view what) override { return Floats(&out, 1, what); }
    // n may be at most 4, the size of the local array. The numbers are checked there first, so out
    // is left untouched when one is infinite or NaN.
    bool Floats(float* out, int n, std::string_view what) override {
        float values[4] = {};
        if (!Raw(values, 4 * static_cast<std::size_t>(n), what)) return false;
        for (int i = 0; i < n; ++i)
            if (!std::isfinite(values[i])) return Fail(what, "is not a finite number");
        std::memcpy(out, values, sizeof(float) * static_cast<std::size_t>(n));
        return true;
    }
    // The fewest bytes a field of each kind can take, in the same unit as UnitsLeft. An empty
    // string still takes its length byte.
    std::uint64_t MinUnits(FieldKind kind) const override {
        switch (kind) {
            case FieldKind::String: return 1;
            case FieldKind::Int:
            case FieldKind::Float: return 4;
            case FieldKind::Vector3: return 12;
            case FieldKind::Vector4: return 16;
        }
        return 1;
    }
    std::uint64_t UnitsLeft() const override { return Left(); }
    std::string Where() const override { return "offset " + std::to_string(start_); }
    // Bytes left over are refused: the record has no place for them, so writing it back would lose
    // them.
    bool Finish() override {
        if (at_ == bytes_.size()) return true;
        error = "offset " + std::to_string(at_) + ": " + std::to_string(Left()) + " bytes follow the last field of the file";
        return false;
    }

private:
    std::size_t Left() const { return bytes_.size() - at_; }

    bool Raw(void* out, std::size_t n, std::string_view what) {
        start_ = at_;
        if (Left() < n) return Short(what, n);
        std::memcpy(out, bytes_.data() + at_, n);
        at_ += n;
        return true;
    }
    bool Short(std::string_view what, std::size_t needed) {
        return Fail(what, "needs " + std::to_string(needed) + " bytes, but the file ends after " + std::to_string(Left()));
    }
    bool Fail(std::string_view what, const std::string& problem) {
        error = Where() + ": the " + std::string(what) + " " + problem;
        return false;
    }

    std::string_view bytes_;
    std::size_t at_ = 0;
    // Where the field being read began. Errors report this rather than at_, which has already
    // moved past the number when Floats finds it not finite.
    std::size_t start_ = 0;
};

class BinarySink final : public FieldSink {
public:
    explicit BinarySink(std::string& out) : out_(out) {}

    void String(std::string_view s) override {
        // 254 bytes still fit the single length byte; 255 is the mark itself, so a string of
        // exactly 255 bytes already takes the long form.
        if (s.size() < kLongStringMark) {
            out_ += static_cast<char>(s.size());
        } else {
            out_ += static_cast<char>(kLongStringMark);
            // The cast holds for sizes an i32 can express; WriteProblem reports longer strings, so
            // it has to be asked before writing.
            Int(static_cast<std::int32_t>(s.size()));
        }
        out_ += s;
    }
    void Int(std::int32_t v) override { Raw(&v, 4); }
    void Float(float v) override { Raw(&v, 4); }
    void Floats(const float* v, int n) override { Raw(v, 4 * static_cast<std::size_t>(n)); }

private:
    void Raw(const void* p, std::size_t n) { out_.append(static_cast<const char*>(p), n); }

    // Refers to the caller's string, which must outlive the sink.
    std::string& out_;
};

}  // namespace

bool ReadBinaryForm(std::string_view bytes, CharacterFile& out, std::string& error) {
    BinarySource source(bytes);
    if (ReadFields(source, out)) return true;
    error = source.error;
    return false;
}

std::string WriteBinaryForm(const CharacterFile& file) {
    std::string out;
    BinarySink sink(out);
    WriteFields(file, sink);
    return out;
}

}  // namespace character

/*
 * Pins the codec's byte stream from both ends: hand-built streams go through DecodeCfp, and
 * EncodeCfp's output is compared byte for byte or decoded again. Literal, Repeat and Code build
 * the three kinds of code, so a stream reads as a sum of them. A layout of t translations and r
 * rotations needs 3t + 4r values. A decode either leaves refusal empty and fills values, or gives
 * its reason in refusal and leaves values empty, so the tests look at refusal first.
 */
#include "anim/CfpCodec.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <random>

namespace anim {
namespace {

using ::testing::HasSubstr;

// Code 255, then the float's bits with the low byte first, taken by shifts so that the host's byte
// order has no effect: 1.5 has the bits 0x3FC00000 and becomes FF 00 00 C0 3F.
std::string Literal(float v) {
    std::string s(1, static_cast<char>(0xFF));
    const auto bits = std::bit_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((bits >> (8 * i)) & 0xFF));
    return s;
}
// Code 254 and a 16-bit count, low byte first. The count is one less than the number of values:
// Repeat(0) gives one, Repeat(0xFFFF) gives 65536.
std::string Repeat(std::uint16_t n) {
    return {static_cast<char>(0xFE), static_cast<char>(n & 0xFF), static_cast<char>(n >> 8)};
}
// For a delta, c must lie in 0 to 253, as 254 and 255 are the markers above.
std::string Code(int c) { return std::string(1, static_cast<char>(c)); }

// One translation: three values, one per block.
const CfpLayout kOneTranslation{1, 0};

TEST(CfpCodes, EachCodeGivesItsValue) {
    struct Case {
        const char* what;
        std::string stream;
        CfpLayout layout;
        std::vector<float> want;
        float tolerance;
    };
    // The step of the codes next to 126. Steps grow with the fourth power of the distance from
    // 126: code 136 is 10 away and gives 10^4 * k, code 253 is 127 away and gives 127^4 * k, about
    // 0.103215.
    const float k = 3.9676e-10f;
    const Case cases[] = {
        {"literal", Literal(1.5f) + Literal(-2.25f) + Literal(0.0f), kOneTranslation, {1.5f, -2.25f, 0}, 0},
        {"repeat n gives n + 1", Literal(0.75f) + Repeat(1), kOneTranslation, {0.75f, 0.75f, 0.75f}, 0},
        {"delta 126 adds nothing", Literal(2) + Code(126) + Code(126), kOneTranslation, {2, 2, 2}, 0},
        {"smallest steps", Literal(0) + Code(127) + Code(125), kOneTranslation, {0, k, 0}, 1e-15f},
        {"step of ten", Literal(0) + Code(136) + Code(116), kOneTranslation, {0, 1e4f * k, 0}, 1e-12f},
        {"largest fall", Literal(1) + Code(0) + Code(0), kOneTranslation, {1, 0.9f, 0.8f}, 1e-4f},
        {"largest rise", Literal(0) + Code(253) + Code(253), kOneTranslation, {0, 0.103215f, 0.20643f}, 1e-5f},
        {"previous starts at 0", Code(253) + Repeat(1), kOneTranslation, {0.103215f, 0.103215f, 0.103215f}, 1e-5f},
        // Blocks of one translation and one rotation: x y z, then x y z w; a run and a delta cross blocks.
        {"previous carried across blocks", Literal(1) + Repeat(3) + Code(136) + Repeat(0), CfpLayout{1, 1},
         {1, 1, 1, 1, 1, 1 + 1e4f * k, 1 + 1e4f * k}, 1e-7f},
        {"the longest repeat", Literal(3) + Repeat(0xFFFE) + Repeat(0xFFFF), CfpLayout{0, 32768},
         std::vector<float>(131072, 3), 0},
        // Adding 0.1 to the largest float rounds back to it: still finite.
        {"a delta at the largest float", Literal(3.4028235e38f) + Code(253) + Code(253), kOneTranslation,
         {3.4028235e38f, 3.4028235e38f, 3.4028235e38f}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const DecodedCfp d = DecodeCfp(c.stream, c.layout, "a.cfp");
        ASSERT_EQ(d.refusal, "");
        // Asserted, not just expected, because the loop indexes d.values by the wanted count. A
        // tolerance of 0 then asks for equality.
        ASSERT_EQ(d.values.size(), c.want.size());
        for (std::size_t i = 0; i < c.want.size(); ++i) EXPECT_NEAR(d.values[i], c.want[i], c.tolerance) << i;
    }
}

TEST(CfpCodes, DeltaExtremesAndSymmetry) {
    EXPECT_NEAR(CfpDelta(0), -0.100002f, 1e-6f);
    EXPECT_NEAR(CfpDelta(253), 0.103215f, 1e-6f);
    // The last pair is codes 0 and 252, so 253 has no mirror image; that is why the largest rise
    // exceeds the largest fall. Equality is exact here: both sides must be the same float with
    // opposite signs.
    for (int d = 1; d <= 126; ++d) {
        EXPECT_EQ(CfpDelta(static_cast<std::uint8_t>(126 - d)), -CfpDelta(static_cast<std::uint8_t>(126 + d))) << d;
        EXPECT_GT(CfpDelta(static_cast<std::uint8_t>(126 + d)), CfpDelta(static_cast<std::uint8_t>(125 + d))) << d;
    }
}

TEST(CfpDecode, RefusesWhatTheSkillDoesNotNeed) {
    // Five bytes of literal and two deltas: 7 bytes for 3 values, so offset 7 in the messages
    // below is the end of this stream.
    const std::string three = Literal(1) + Code(130) + Code(130);
    struct Case {
        const char* what;
        std::string stream;
        CfpLayout layout;
        const char* message;
    };
    // Repeat(2) adds 3 values to the 1 before it where only 3 fit, and 1 + 65536 overshoots the
    // 65536 values of 16384 rotations by one. The rows with a number that is not finite have the
    // right count of values, so only that number can cause the refusal. In the last row, three
    // bytes of repeat yield at most 65536 values, so 7 bytes cannot reach 400000.
    const Case cases[] = {
        {"fewer values than needed", three, CfpLayout{1, 1}, "a.cfp: offset 7: the stream ends after 3 of 7 values"},
        {"more values than needed", three + Code(130), kOneTranslation,
         "a.cfp: offset 7: bytes after the last of the 3 values"},
        {"a run past the end", Literal(1) + Repeat(2), kOneTranslation, "a.cfp: offset 5: a repeat of 3 runs past"},
        {"the longest run one too long", Literal(3) + Repeat(0xFFFF), CfpLayout{0, 16384},
         "offset 5: a repeat of 65536 runs past the 65536 values"},
        {"not a number", Literal(NAN) + Repeat(1), kOneTranslation, "a.cfp: offset 0: a number that is not finite"},
        {"infinity", Literal(1) + Literal(INFINITY) + Code(126), kOneTranslation, "offset 5: a number that is not finite"},
        {"negative counts", three, CfpLayout{-1, 1}, "a.cfp: the skill's counts (-1 translations, 1 rotations)"},
        {"counts beyond any stream", three, CfpLayout{1 << 30, 0}, "are not a stream's"},
        {"more than the bytes could hold", three, CfpLayout{0, 100000}, "a.cfp: offset 7: the skill needs 400000 values; 7 bytes cannot hold them"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const DecodedCfp d = DecodeCfp(c.stream, c.layout, "a.cfp");
        EXPECT_THAT(d.refusal, HasSubstr(c.message));
        EXPECT_TRUE(d.values.empty());
    }
}

TEST(CfpDecode, EveryTruncatedPrefixIsRefusedWithItsOffset) {
    const CfpLayout layout{2, 1};  // 10 values
    // The first literal fills bytes 0 to 4, the delta byte 5, the second literal 6 to 10 and the
    // repeat 11 to 13. The cuts after 8 and 12 bytes at the end of this test therefore fall inside
    // a literal and a repeat.
    const std::string stream = Literal(0.5f) + Code(140) + Literal(-1) + Repeat(0) + Code(100) + Code(120) +
                               Literal(0.25f) + Repeat(1) + Code(127);
    ASSERT_EQ(DecodeCfp(stream, layout, "w.cfp").refusal, "");
    for (std::size_t n = 0; n < stream.size(); ++n) {
        const DecodedCfp d = DecodeCfp(stream.substr(0, n), layout, "w.cfp");
        EXPECT_THAT(d.refusal, HasSubstr("w.cfp: ")) << n;
        // The empty prefix is held only to naming the file, not to giving an offset.
        if (n > 0) {
            EXPECT_THAT(d.refusal, HasSubstr("offset ")) << n;
        }
    }
    // Cut inside a literal: the offset is the literal's code.
    EXPECT_EQ(DecodeCfp(stream.substr(0, 8), layout, "w.cfp").refusal, "w.cfp: offset 6: the stream ends inside a number");
    EXPECT_EQ(DecodeCfp(stream.substr(0, 12), layout, "w.cfp").refusal, "w.cfp: offset 11: the stream ends inside a repeat");
}

// The seed makes the values repeatable with one standard library, but another may map the same
// random numbers to other floats, so tests should rest on bounds and not on particular values.
std::vector<float> Walkish(const CfpLayout& layout, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> step(-0.12f, 0.12f);
    std::vector<float> v(*layout.ValueCount());
    float x = 0;
    // Steps of up to 0.12 go past the largest delta of about 0.103, and jumps reach 2.4, so the
    // encoder meets changes that no single delta covers.
    for (std::size_t i = 0; i < v.size(); ++i) {
        // Smooth curves with flat stretches and the odd jump, as animation channels are.
        if (i % 37 == 0) x = step(random) * 20;
        else if (i % 11 >= 4) x += step(random);
        v[i] = x;
    }
    return v;
}

TEST(CfpEncode, DecodesWithinTheErrorBound) {
    const CfpLayout layout{40, 90};
    const std::vector<float> values = Walkish(layout, 7);
    for (const float maxError : {0.0f, 1e-6f, 1e-4f, 1e-2f}) {
        SCOPED_TRACE(maxError);
        const std::string stream = EncodeCfp(values, layout, maxError);
        const DecodedCfp d = DecodeCfp(stream, layout, "e.cfp");
        ASSERT_EQ(d.refusal, "");
        double worst = 0;
        // Measured on the decoded values, so errors that pile up from one delta to the next would
        // show.
        for (std::size_t i = 0; i < values.size(); ++i) worst = std::max(worst, double(std::abs(d.values[i] - values[i])));
        EXPECT_LE(worst, maxError);
        if (maxError == 0) {
            EXPECT_EQ(d.values, values);
        }
    }
    // A looser bound buys a shorter stream: deltas in place of literals.
    EXPECT_LT(EncodeCfp(values, layout, 1e-2f).size(), EncodeCfp(values, layout, 0).size() / 2);
}

TEST(CfpEncode, EachBlockStartsWithALiteral) {
    // Equal values all through: a writer that ran the repeat across blocks would give one literal.
    const std::string stream = EncodeCfp({1, 1, 1, 1, 1, 1, 1}, CfpLayout{1, 1});
    std::string want;
    for (int i = 0; i < 7; ++i) want += Literal(1);
    EXPECT_EQ(stream, want);
    // Two translations make three blocks of two values, for x, y and z: a run may fill the rest of
    // its block, but the next block begins with a literal again.
    EXPECT_EQ(EncodeCfp({2, 2, 2, 2, 2, 2}, CfpLayout{2, 0}), Literal(2) + Repeat(0) + Literal(2) + Repeat(0) + Literal(2) + Repeat(0));
}

TEST(CfpEncode, AStreamOfOtherHabitsDecodesBackToTheSameValues) {
    // Deltas and runs crossing blocks and a delta-only start, as our writer never writes them.
    const CfpLayout layout{2, 2};  // 14 values
    // Two deltas, a run of 4, two deltas, a literal, a delta, a run of 2 and two deltas make the
    // 14 values.
    const std::string foreign = Code(200) + Code(10) + Repeat(3) + Code(127) + Code(253) + Literal(-0.5f) + Code(90) +
                                Repeat(1) + Code(126) + Code(60);
    const DecodedCfp first = DecodeCfp(foreign, layout, "f.cfp");
    ASSERT_EQ(first.refusal, "");
    // Only values are compared, since the writer's bytes must differ from the foreign ones. No
    // error bound is passed, so the default has to be lossless for these values.
    const DecodedCfp again = DecodeCfp(EncodeCfp(first.values, layout), layout, "f.cfp");
    ASSERT_EQ(again.refusal, "");
    EXPECT_EQ(again.values, first.values);
}

}  // namespace
}  // namespace anim

// RGB and ARGB colour values and their packed-colour helpers.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/Registry.h"
#include "engine/utils/ARGB.h"
#include "engine/utils/ColorChannels.h"
#include "engine/utils/RGB.h"

using core::Value;
using plindex::ARGB;
using plindex::RGB;

// Checks the scaling that the rest of these tests lean on: to8 multiplies by 255 and rounds
// without limiting the result, clamp8 also holds it to 0..255, and from8 goes back to a fraction
// through the factor K.
TEST(ColorChannels, RoundingClampingAndTheByteFactor) {
    using namespace plindex::channels;
    EXPECT_EQ(to8(0.5), 128);  // 127.5 rounds away from zero
    EXPECT_EQ(to8(-0.5), -128);
    EXPECT_EQ(to8(2.0), 510);  // not clamped
    EXPECT_EQ(to8(std::nan("")), 0);
    EXPECT_EQ(clamp8(1.7), 255);
    EXPECT_EQ(clamp8(-3), 0);
    EXPECT_EQ(clamp8(std::nan("")), 0);
    // from8 keeps the low byte before it scales: 0x1FF becomes 0xFF, so the result is 255 * K and
    // not 511 * K.
    EXPECT_EQ(from8(0x1FF), 255 * K);
    // Multiplying by the rounded factor is not dividing by 255: the first byte that differs is 33.
    int firstDiffering = -1;
    // The comparison is exact on purpose, since a tolerance would hide the rounding difference.
    // The loop condition ends the search at the first mismatch, so later ones cannot overwrite it.
    for (int v = 0; v < 256 && firstDiffering < 0; ++v)
        if (from8(v) != v / 255.0) firstDiffering = v;
    EXPECT_EQ(firstDiffering, 33);
}

TEST(ColorValues, Constants) {
    // Packed ARGB values are signed 32-bit integers. Opaque black, 0xFF000000, therefore reads as
    // -16777216, and white with all bits set reads as -1.
    EXPECT_EQ(ARGB::BLACK, -16777216);
    EXPECT_EQ(ARGB::WHITE, -1);
    EXPECT_EQ(ARGB::MAGENTA, int32_t(0xFFFF00FF));
    EXPECT_EQ(RGB::WHITE, 0xFFFFFF);
    EXPECT_EQ(RGB::YELLOW, 0xFFFF00);
    // RGB constants leave the top byte at 0 and stay non-negative, while ARGB constants carry
    // alpha 0xFF there, which sets the sign bit. Code that tests the sign of a colour sees the two
    // sets differently.
    for (int32_t c :
         {RGB::BLACK, RGB::WHITE, RGB::RED, RGB::GREEN, RGB::BLUE, RGB::CYAN, RGB::MAGENTA, RGB::YELLOW})
        EXPECT_GE(c, 0);
    for (int32_t c : {ARGB::BLACK, ARGB::WHITE, ARGB::RED, ARGB::GREEN, ARGB::BLUE, ARGB::CYAN, ARGB::MAGENTA,
                      ARGB::YELLOW})
        EXPECT_LT(c, 0);
    EXPECT_EQ(core::Registry::getStatic("com.plindex.utils.ARGB", "CYAN"), Value(int32_t(0xFF00FFFF)));
}

TEST(ColorValues, PackingAndUnpacking) {
    // A half scales to 127.5 and rounds to 128, which gives the green byte 0x80.
    EXPECT_EQ(RGB(1, 0.5, 0).get24(), 0xFF8000);
    EXPECT_EQ(RGB(2.0, 0, 0).get24(), 510 << 16);  // reaches into bit 24, no clamping
    // The red channel scales to -1, and shifting that left by 16 fills the bits above red as well,
    // so a negative channel also changes the top byte.
    EXPECT_EQ(RGB(-1.0 / 255, 0, 0).get24(), int32_t(0xFFFF0000));

    // 0x80FF0000 splits into alpha 128, red 255, green 0 and blue 0. get32 puts all four back
    // together, while get24 leaves the alpha out.
    auto c = ARGB::toARGB(int32_t(0x80FF0000));
    EXPECT_EQ(c->a, 128 * plindex::channels::K);
    EXPECT_NEAR(c->a, 0.502, 1e-3);
    EXPECT_EQ(c->get32(), -2130771968);
    EXPECT_EQ(c->get24(), 0xFF0000);
    EXPECT_EQ(c->getA8(), 128);

    RGB rgb;
    // 256 has a low byte of 0, while 511 and -1 both end in 0xFF. The exact 1.0 below also shows
    // that 255 * K has no rounding residue.
    rgb.set24(256, 511, -1);  // low bytes only
    EXPECT_EQ(rgb.r, 0);
    EXPECT_EQ(rgb.g, 255 * plindex::channels::K);
    EXPECT_EQ(rgb.g, 1.0);
    EXPECT_EQ(rgb.b, 1.0);

    ARGB argb(0.25, 0, 0, 0);
    argb.set24(1, 2, 3);
    EXPECT_EQ(argb.a, 0.25);  // alpha untouched
    argb.set32(0x80, 1, 2, 3);
    EXPECT_EQ(argb.get32(), int32_t(0x80010203));
}

// Covers both ends of the blend, a factor beyond 1, and an output that is also the source.
TEST(ColorValues, LerpAndCopy) {
    auto from = std::make_shared<RGB>(0.2, 0.4, 0.6);
    auto to = std::make_shared<RGB>(0.4, 0.0, 1.0);
    auto out = std::make_shared<RGB>();
    from->lerp(to, out, 0);
    EXPECT_EQ(out->r, 0.2);
    EXPECT_EQ(out->b, 0.6);
    // The factor is not limited to 0..1: red is 0.2 + 2 * 0.2 = 0.6 and green is 0.4 - 2 * 0.4 =
    // -0.4.
    from->lerp(to, out, 2);  // extrapolates past the target
    EXPECT_DOUBLE_EQ(out->r, 0.6);
    EXPECT_DOUBLE_EQ(out->g, -0.4);
    // This overwrites the start colour, so blue becomes 0.6 + 0.5 * 0.4 = 0.8 and the checks
    // further down start from the blended values.
    from->lerp(to, from, 0.5);  // out may be this object
    EXPECT_DOUBLE_EQ(from->b, 0.8);
    EXPECT_EQ(from->copy(out), out);
    EXPECT_EQ(out->b, from->b);

    auto a = std::make_shared<ARGB>(0, 0, 0, 0);
    auto b = std::make_shared<ARGB>(1, 1, 0.5, 0);
    auto o = std::make_shared<ARGB>();
    // By name the argument order differs between the classes: RGB (target, out, t), ARGB (target, t, out).
    std::vector<Value> args{Value(b), Value(0.5), Value(o)};
    // Halfway from all zeros to (1, 1, 0.5, 0) gives alpha 0.5 and green 0.25; the constructor
    // takes alpha first.
    core::Registry::call(*a, "lerp", args);
    EXPECT_EQ(o->a, 0.5);
    EXPECT_EQ(o->g, 0.25);
    std::vector<Value> rgbArgs{Value(to), Value(out), Value(1.0)};
    core::Registry::call(*from, "lerp", rgbArgs);
    EXPECT_EQ(out->g, 0.0);
}

TEST(ColorValues, StaticChannelHelpers) {
    // The top bit is set, so this colour is a negative integer. The alpha getter must still return
    // 0x80, without the copies of the sign bit that a signed shift brings in.
    int32_t c = int32_t(0x80123456);
    EXPECT_EQ(ARGB::getA(c), 0x80);  // unsigned: never negative
    EXPECT_EQ(RGB::getR(c), 0x12);
    EXPECT_EQ(ARGB::getB(c), 0x56);
    EXPECT_EQ(ARGB::getAf(c), 0x80 * plindex::channels::K);
    EXPECT_EQ(RGB::getGf(c), 0x34 * plindex::channels::K);

    // RGB masks the value; ARGB's green and blue setters do not (the ninth bit spills upwards).
    EXPECT_EQ(RGB::setG(0x123456, 0x1FF), 0x12FF56);
    // 0x1FF shifted into green is 0x1FF00. Its extra bit lands in the lowest bit of red and turns
    // 0x12 into 0x13.
    EXPECT_EQ(ARGB::setG(0x123456, 0x1FF), 0x13FF56);
    EXPECT_EQ(RGB::setB(0x123456, 0x1FF), 0x1234FF);
    EXPECT_EQ(ARGB::setB(0x123456, 0x1FF), 0x1235FF);
    EXPECT_EQ(RGB::setR(0x123456, 0x1AB), 0xAB3456);
    EXPECT_EQ(ARGB::setA(0x123456, 0x1FF), int32_t(0xFF123456));  // only the low byte survives

    // The fractional setters limit their input first, unlike the integer ones: 1.7 stores 0xFF,
    // while -1 and NaN store 0.
    EXPECT_EQ(RGB::setRf(0x123456, 1.7), RGB::setRf(0x123456, 1.0));
    EXPECT_EQ(RGB::setRf(0x123456, 1.0), 0xFF3456);
    EXPECT_EQ(ARGB::setRf(0x123456, std::nan("")), 0x003456);
    EXPECT_EQ(ARGB::setAf(0x123456, 0.5), int32_t(0x80123456));
    EXPECT_EQ(RGB::setBf(0x123456, -1), 0x123400);

    EXPECT_EQ(RGB::setRGBi(0x1FF, 0x100, 0x12), 0xFF0012);
    EXPECT_EQ(RGB::setRGBf(1, 0.5, 2), 0xFF80FF);
    EXPECT_EQ(ARGB::setARGBi(0x180, 1, 2, 3), int32_t(0x80010203));
    EXPECT_EQ(ARGB::setARGBf(1, 0, 0.5, 0), int32_t(0xFF008000));
    EXPECT_EQ(ARGB::getRGB(int32_t(0x80123456)), 0x123456);
    EXPECT_EQ(ARGB::setRGB(int32_t(0x80FFFFFF), 1, 2, 3), int32_t(0x80010203));
    // 0x100 in the green place becomes 0x10000, which is a red value of 1.
    EXPECT_EQ(ARGB::setRGB(0, 0, 0x100, 0), 0x010000);  // not masked

    std::vector<Value> args{Value(0x123456), Value(0x1FF)};
    EXPECT_EQ(core::Registry::callStatic("com.plindex.utils.ARGB", "setG", args), Value(0x13FF56));
}

TEST(ColorValues, CreatedAndReachedByName) {
    std::vector<Value> args{Value(1), Value(0.5)};
    auto obj = core::Registry::create("com.plindex.utils.RGB", args);
    ASSERT_TRUE(obj);
    EXPECT_EQ(core::Registry::get(*obj, "b"), Value(0.0));  // missing reads 0
    EXPECT_EQ(core::Registry::call(*obj, "get24", {}), Value(0xFF8000));
    // Writing null to a numeric field by name is accepted and reads back as zero, so the red byte
    // drops from 255 to 0.
    core::Registry::set(*obj, "r", Value());
    EXPECT_EQ(core::Registry::call(*obj, "getR8", {}), Value(0));
    auto argb = core::Registry::create("com.plindex.utils.ARGB", {});
    ASSERT_TRUE(argb);
    EXPECT_EQ(core::Registry::call(*argb, "get32", {}), Value(0));
}

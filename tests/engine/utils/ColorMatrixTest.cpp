// Colour matrix: the offset-dropping product, the adjustments' golden values, applying the
// matrix, the statics, hue set-up and the colour-deficiency transforms.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/Array.h"
#include "core/Registry.h"
#include "engine/utils/ARGB.h"
#include "engine/utils/ColorDeficiencyTypes.h"
#include "engine/utils/ColorMatrix.h"

using core::Value;
using plindex::ARGB;
using plindex::ColorDeficiencyTypes;
using plindex::ColorMatrix;

namespace {
using Flat = ColorMatrix::Coefficients;

// Each case starts from a new identity matrix, because the operations change the matrix in place
// and return it for chaining.
core::Ref<ColorMatrix> fresh() {
    return std::make_shared<ColorMatrix>();
}

// A tolerance of 0 asks for equal values, since EXPECT_NEAR accepts a difference up to and
// including the tolerance.
void expectNear(const Flat& got, const Flat& want, double tol = 1e-12) {
    for (size_t i = 0; i < 20; ++i) EXPECT_NEAR(got[i], want[i], tol) << "coefficient " << i;
}

// Four rows of five: each row gives one output channel (red, green, blue, alpha) as weights of the
// four inputs plus an offset in the fifth column. The offsets are therefore `m[4]`, `m[9]`,
// `m[14]` and `m[19]`, while `at(row, col)` counts from 1, so `at(2, 5)` is `m[9]`.
constexpr Flat kIdentity{1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0};
// The three weights add up to 1, so a grey colour keeps its value when it is reduced to luminance.
const double Lr = 0.212671, Lg = 0.71516, Lb = 0.072169;

/// Applies the matrix to (r, g, b, a) on the 0..255 scale.
core::Ref<ARGB> apply(ColorMatrix& m, double r, double g, double b, double a) {
    // The ARGB constructor takes alpha first, unlike this helper. The same object is input and
    // output, so these cases also cover applying in place.
    auto c = std::make_shared<ARGB>(a, r, g, b);
    return m.applyMatrix(c, c);
}
}  // namespace

TEST(ColorMatrix, NewMatrixIsIdentityAndCopiesOut) {
    auto m = fresh();
    auto list = core::Array::make({Value(9), Value(9)});
    // The two old entries are overwritten, the list grows to 20 and the very same list comes back.
    EXPECT_EQ(m->toArray(list), list);
    ASSERT_EQ(list->length(), 20);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(list->items[size_t(i)], Value(kIdentity[size_t(i)])) << i;
    auto longer = std::make_shared<core::Array>(std::vector<Value>(22, Value(7)));
    m->toArray(longer);
    EXPECT_EQ(longer->items[21], Value(7));  // later entries untouched
    // The `matrix` list is separate from the coefficients in `m` and starts out empty.
    EXPECT_EQ(m->matrix->length(), 0);
    EXPECT_FALSE(m->hueInitialized);
    EXPECT_EQ(m->toString(), "ColorMatrix");
}

TEST(ColorMatrix, TheProductDropsTheOldOffsets) {
    auto m = fresh();
    m->invert();
    EXPECT_EQ(m->m[0], -1);
    EXPECT_EQ(m->m[4], 255);
    EXPECT_EQ(m->m[14], 255);
    EXPECT_EQ(m->m[19], 0);
    // The new offset is -1 * 255 = -255. A full product would add the old 255, giving 0 and with
    // it the identity.
    m->invert();  // not the identity again: new m15 = m11 * 255
    EXPECT_EQ(m->m[0], 1);
    EXPECT_EQ(m->m[4], -255);
    EXPECT_EQ(m->m[9], -255);

    m = fresh();
    // The offset is the amount on the 0..255 scale: 0.2 * 255 = 51.
    m->adjustBrightness(0.2);
    EXPECT_EQ(m->m[4], 51);
    EXPECT_EQ(m->m[9], 51);
    EXPECT_EQ(m->m[14], 51);
    // Contrast 0.5 scales by 1.5 with an offset of -64. Had the old 51 been kept, the result would
    // be -13.
    m->adjustContrast(0.5);  // the brightness offset is gone
    EXPECT_EQ(m->m[0], 1.5);
    EXPECT_EQ(m->m[4], -64);

    m = fresh();
    // The new offset is scaled by the old weight, 1.5 * 51 = 76.5; the contrast's own -64 would
    // have brought it down to 12.5.
    m->adjustContrast(0.5).adjustBrightness(0.2);  // the contrast offset is gone
    EXPECT_EQ(m->m[0], 1.5);
    EXPECT_EQ(m->m[4], 76.5);

    // Applied to a colour, the newly composed transform acts first.
    m = fresh();
    m->adjustBrightness(0.2);
    auto c = apply(*m, 100, 100, 100, 255);
    EXPECT_EQ(c->r, 151);
}

TEST(ColorMatrix, SaturationHueAndLuminanceGoldenValues) {
    auto m = fresh();
    m->adjustSaturation(1);
    expectNear(m->m, kIdentity, 0);
    m = fresh();
    // With no saturation left, each colour row holds the same luminance weights, so the three
    // outputs are equal.
    m->adjustSaturation(0);
    for (int row = 1; row <= 3; ++row) {
        EXPECT_DOUBLE_EQ(m->at(row, 1), Lr);
        EXPECT_DOUBLE_EQ(m->at(row, 2), Lg);
        EXPECT_DOUBLE_EQ(m->at(row, 3), Lb);
    }
    m = fresh();
    m->adjustHue(0);
    expectNear(m->m, kIdentity, 1e-15);
    m = fresh();
    m->adjustHue(90);  // sin = 1 up to the engine's degree factor
    // At 90 degrees the cosine terms vanish and leave the luminance weight plus the sine term; the
    // last of the three comes to Lb + (1 - Lb) = 1.
    EXPECT_NEAR(m->at(2, 1), Lr + 0.143, 1e-12);
    EXPECT_NEAR(m->at(2, 2), Lg + 0.14, 1e-12);
    EXPECT_NEAR(m->at(1, 3), Lb + (1 - Lb), 1e-12);

    m = fresh();
    // The colour rows become a constant 255, white, and the luminance moves to the alpha row. The
    // next case does the same with plain thirds.
    m->luminance2Alpha();
    EXPECT_EQ(m->m, (Flat{0, 0, 0, 0, 255, 0, 0, 0, 0, 255, 0, 0, 0, 0, 255, Lr, Lg, Lb, 0, 0}));
    m = fresh();
    m->averageRGB2Alpha();
    EXPECT_EQ(m->m[15], 1.0 / 3);
    EXPECT_EQ(m->m[19], 0);
}

TEST(ColorMatrix, ChannelOperations) {
    auto m = fresh();
    m->average();
    EXPECT_EQ(m->m[0], 0.33333333);  // not INV3
    // Three times 0.33333333 is 0.99999999, so the average falls just short of the full value.
    EXPECT_NE(m->m[0] + m->m[1] + m->m[2], 1.0);

    m = fresh();
    // The masks use 1, 2, 4 and 8 for red, green, blue and alpha, one mask per output row, and the
    // chosen inputs share the weight equally. 3 is red and green at 0.5 each, 6 green and blue, 0
    // leaves the row empty, and 9 is red and alpha.
    m->setChannels(3, 6, 0, 9);
    EXPECT_EQ(m->m, (Flat{0.5, 0.5, 0, 0, 0, 0, 0.5, 0.5, 0, 0, 0, 0, 0, 0, 0, 0.5, 0, 0, 0.5, 0}));
    m = fresh();
    m->setChannels(16, 2, 4, 8);  // bits outside the four channels select nothing
    EXPECT_EQ(m->at(1, 1), 0);
    EXPECT_EQ(m->at(2, 2), 1);
    m = fresh();
    m->setChannels(1 | 2 | 4, 2, 4, 8);
    EXPECT_EQ(m->at(1, 2), 1.0 / 3);

    m = fresh();
    // Multiplies the luminance by 256 and subtracts 256 * 128 = 32768. Luminance 128 gives 0,
    // while 129 gives 256, which applying the matrix limits to 255.
    m->threshold(128);
    for (int row = 1; row <= 3; ++row) {
        EXPECT_EQ(m->at(row, 1), 256 * Lr);
        EXPECT_EQ(m->at(row, 3), 256 * Lb);
        EXPECT_EQ(m->at(row, 5), -32768);
    }
    m = fresh();
    m->thresholdAlpha(128);
    EXPECT_EQ(m->at(4, 4), 256);
    EXPECT_EQ(m->at(4, 5), -32768);

    m = fresh();
    m->invert().clearChannels(true);  // zeroes the red row only, composes nothing
    for (int col = 1; col <= 5; ++col) EXPECT_EQ(m->at(1, col), 0);
    EXPECT_EQ(m->at(2, 2), -1);
    EXPECT_EQ(m->at(2, 5), 255);

    m = fresh();
    // The third multiplier is left out and stays 1. Inverting alpha after setting it to 0.25
    // scales both new terms by the old weight: -1 becomes -0.25 and 255 becomes 63.75.
    m->setMultiplicators(0.5, 2).setAlpha(0.25).invertAlpha();
    EXPECT_EQ(m->at(1, 1), 0.5);
    EXPECT_EQ(m->at(2, 2), 2);
    EXPECT_EQ(m->at(3, 3), 1);
    EXPECT_EQ(m->at(4, 4), -0.25);
    EXPECT_EQ(m->at(4, 5), 0.25 * 255);
}

TEST(ColorMatrix, Colorize) {
    auto m = fresh();
    m->colorize(0xFF0000);
    // This is 1/255, which brings a colour component to the 0..1 range. Red is 255 * k, about 1,
    // while green and blue are 0 and empty their rows.
    const double k = 0.00392156862745098;
    EXPECT_EQ(
        m->m,
        (Flat{255 * k * Lr, 255 * k * Lg, 255 * k * Lb, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0}));
    EXPECT_NEAR(m->at(1, 1), Lr, 1e-15);

    m = fresh();
    // Half of the identity is mixed with half of the tint, so red keeps 0.5 and gains 0.5 * Lr,
    // about 0.606 together. Green has no tint component and is simply halved.
    m->colorize(0xFF0000, 0.5);
    EXPECT_NEAR(m->at(1, 1), 0.5 + 0.5 * Lr, 1e-15);
    EXPECT_NEAR(m->at(1, 2), 0.5 * Lg, 1e-15);
    EXPECT_EQ(m->at(2, 2), 0.5);
    EXPECT_EQ(m->at(2, 1), 0);

    m = fresh();
    // With amount 0 the colour has no influence at all.
    m->colorize(0x123456, 0);
    expectNear(m->m, kIdentity, 0);

    // By name the amount defaults to 1.
    auto byName = fresh();
    std::vector<Value> args{Value(0xFF0000)};
    // The call returns the matrix it was made on, so chaining works by name too.
    EXPECT_EQ(core::Registry::call(*byName, "colorize", args), Value(byName));
    expectNear(byName->m, fresh()->colorize(0xFF0000).m, 0);
}

TEST(ColorMatrix, ApplyMatrixRoundsAndLimits) {
    auto m = fresh();
    // Each row tests one step: red rounds up to the top value, green is slightly negative, blue
    // lies beyond the range and alpha passes through.
    m->set({1, 0, 0, 0, -0.5, 0, 0, 0, 0, -0.7, 0, 0, 0, 0, 300, 0, 0, 0, 1, 0});
    auto c = apply(*m, 255, 100, 3, 7);
    EXPECT_EQ(c->r, 255);  // 254.5 + 0.5 = 255
    EXPECT_EQ(c->g, 0);    // -0.7 + 0.5 = -0.2 truncates to 0
    EXPECT_EQ(c->b, 255);  // 300 limited
    EXPECT_EQ(c->a, 7);
    auto out = std::make_shared<ARGB>();
    // The arguments are alpha, red, green and blue, so blue is 4. With a separate output object
    // the input keeps its values.
    auto in = std::make_shared<ARGB>(1, 2, 3, 4);
    EXPECT_EQ(fresh()->applyMatrix(in, out), out);
    EXPECT_EQ(out->b, 4);
    EXPECT_EQ(in->b, 4);
}

TEST(ColorMatrix, TransformVector) {
    auto m = fresh();
    m->invert();
    auto empty = core::Array::make();
    // The missing entries count as 0 and the list grows to four, so inversion gives 255 for the
    // colours and 0 for alpha.
    m->transformVector(empty);
    ASSERT_EQ(empty->length(), 4);
    EXPECT_EQ(empty->items, (std::vector<Value>{255.0, 255.0, 255.0, 0.0}));
    // The colours become 255 - 10, 255 - 20 and 255 - 30; alpha and the fifth entry, which is not
    // even a number, are left as they were.
    auto v = core::Array::make({Value(10), Value(20), Value(30), Value(40), Value("keep")});
    m->transformVector(v);
    EXPECT_EQ(v->items, (std::vector<Value>{245.0, 235.0, 225.0, 40.0, "keep"}));
}

TEST(ColorMatrix, StaticProductAndBlend) {
    auto a = fresh();
    a->adjustBrightness(0.2);
    auto b = fresh();
    b->invert();
    // The in-place product serves as the reference, which the static version has to match
    // whichever matrix receives the result.
    auto expected = fresh();
    expected->set(a->m);
    expected->mul(b->m);

    auto r = fresh();
    EXPECT_EQ(ColorMatrix::mulMatrixMatrix(a, b, r), r);
    EXPECT_EQ(r->m, expected->m);
    ColorMatrix::mulMatrixMatrix(a, b, a);  // result may be a
    EXPECT_EQ(a->m, expected->m);
    auto a2 = fresh();
    a2->adjustBrightness(0.2);
    ColorMatrix::mulMatrixMatrix(a2, b, b);  // and b as well: the product is taken before storing
    EXPECT_EQ(b->m, expected->m);

    auto x = fresh();
    x->invert();
    auto y = fresh();
    y->adjustContrast(1);
    // Weight 0 gives the first matrix exactly and weight 1 the second, with a straight mix in
    // between.
    ColorMatrix::blendMatrixMatrix(x, y, r, 0);
    EXPECT_EQ(r->m, x->m);
    ColorMatrix::blendMatrixMatrix(x, y, r, 1);
    EXPECT_EQ(r->m, y->m);
    ColorMatrix::blendMatrixMatrix(x, y, r, 0.5);
    EXPECT_EQ(r->m[0], 0.5);  // (-1 + 2) / 2
}

TEST(ColorMatrix, WeightStaticsAreReadWhenUsed) {
    const char* cls = "com.plindex.utils.ColorMatrix";
    auto before = fresh();
    // Built before the weight changes, so that it can show later that the coefficients were copied
    // in and do not follow the static.
    before->desaturate();
    core::Registry::setStatic(cls, "LUMA_R", Value(0.5));
    auto after = fresh();
    after->desaturate();
    EXPECT_EQ(after->at(1, 1), 0.5);
    EXPECT_DOUBLE_EQ(before->at(1, 1), Lr);  // built matrices keep their coefficients
    core::Registry::setStatic(cls, "LUMA_R", Value());
    EXPECT_EQ(ColorMatrix::LUMA_R, 0);  // null stores 0
    // Puts the shared weight back; left at 0, it would alter the luminance results of tests that
    // run later in the same process.
    ColorMatrix::LUMA_R = Lr;
    EXPECT_EQ(core::Registry::getStatic(cls, "INV3"), Value(1.0 / 3));
}

TEST(ColorMatrix, HueSetUpAndRotation) {
    auto m = fresh();
    m->initHue();
    ASSERT_TRUE(m->hueInitialized);
    auto pre = m->preHue, post = m->postHue;
    ASSERT_TRUE(pre && post);
    // A second call keeps the two matrices already made instead of building new ones, so the
    // pointers stay equal.
    m->initHue();
    EXPECT_EQ(m->preHue, pre);
    EXPECT_EQ(m->postHue, post);
    expectNear(m->m, kIdentity, 0);  // set-up leaves the matrix itself alone

    // The rotations and shears build on one another (composed, not overwritten): preHue is the red
    // rotation, then the green rotation, then the shear.
    auto built = fresh();
    // Repeats the set-up by hand, step by step, as the reference for `preHue`.
    built->rotateRed(45).rotateGreen(-39.182655);
    EXPECT_NE(built->at(2, 1), 0);  // the green row mixes both rotations
    auto lum = core::Array::make(
        {Value(ColorMatrix::LUMA_R2), Value(ColorMatrix::LUMA_G2), Value(ColorMatrix::LUMA_B2), Value(1.0)});
    // The luminance weights are sent through the two rotations and changed in place; the shear
    // then uses their red and green parts, each divided by the blue part.
    built->transformVector(lum);
    built->shearBlue(lum->items[0].toFloat() / lum->items[2].toFloat(),
                     lum->items[1].toFloat() / lum->items[2].toFloat());
    // The same steps in the same order give the same rounding, so no tolerance is needed.
    expectNear(pre->m, built->m, 0);

    // Rotating by 0 composes preHue and postHue, which undo each other.
    auto r0 = fresh();
    r0->rotateHue(0);
    expectNear(r0->m, kIdentity, 1e-12);
    // rotateHue(t) is preHue . rotation . postHue, so turns add up and the trace of the colour
    // weights is that of the plain rotation.
    auto twice = fresh();
    // In the product of two turns, the first `postHue` meets the second `preHue` and they cancel,
    // leaving 30 + 50 = 80 degrees between the outer pair.
    twice->rotateHue(30).rotateHue(50);
    auto once = fresh();
    once->rotateHue(80);
    expectNear(twice->m, once->m, 1e-12);
    double theta = 80 * 0.01745329251994278;
    // A rotation by theta has the trace 1 + 2 cos(theta), about 1.347 for 80 degrees, and wrapping
    // it in a matrix and its inverse does not change that.
    EXPECT_NEAR(once->at(1, 1) + once->at(2, 2) + once->at(3, 3), 1 + 2 * std::cos(theta), 1e-12);
}

TEST(ColorMatrix, ReachedByName) {
    auto obj = core::Registry::create("com.plindex.utils.ColorMatrix", {});
    ASSERT_TRUE(obj);
    EXPECT_EQ(core::Registry::get(*obj, "m11"), Value(1.0));
    // `m15` means row 1, column 5, the red offset, which is `m[4]`.
    core::Registry::set(*obj, "m15", Value(12));
    EXPECT_EQ(std::static_pointer_cast<ColorMatrix>(obj)->m[4], 12);
    EXPECT_EQ(core::Registry::call(*obj, "identity", {}), Value(obj));  // returns the matrix itself
    std::vector<Value> twenty{1, 2, 3};                                 // missing numbers read 0
    core::Registry::call(*obj, "set", twenty);
    auto& cm = static_cast<ColorMatrix&>(*obj);
    EXPECT_EQ(cm.m, (Flat{1, 2, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    cm.identity();
    std::vector<Value> thr{Value(128)};
    core::Registry::call(*obj, "threshold", thr);  // factor defaults to 256
    EXPECT_EQ(cm.at(1, 5), -32768);
    cm.identity();
    // Null in first place and the missing third argument both fall back to 1.
    std::vector<Value> mults{Value(), Value(0.5)};
    core::Registry::call(*obj, "setMultiplicators", mults);  // null takes the default 1
    EXPECT_EQ(cm.at(1, 1), 1);
    EXPECT_EQ(cm.at(2, 2), 0.5);
    cm.identity();
    // Without arguments each output takes its own channel, which is the identity.
    core::Registry::call(*obj, "setChannels", {});
    EXPECT_EQ(cm.m, kIdentity);
}

TEST(ColorDeficiency, EnumerationValues) {
    EXPECT_EQ(ColorDeficiencyTypes::byIndex(0), ColorDeficiencyTypes::Protanopia);
    EXPECT_EQ(ColorDeficiencyTypes::Achromatomaly->index, 7);
    EXPECT_EQ(ColorDeficiencyTypes::Tritanopia->toString(), "ColorDeficiencyTypes.Tritanopia");
    EXPECT_EQ(ColorDeficiencyTypes::indexOfName("Deuteranomaly"), 3);
    EXPECT_EQ(ColorDeficiencyTypes::indexOfName("Nothing"), -1);
    EXPECT_EQ(ColorDeficiencyTypes::create("Protanomaly"), ColorDeficiencyTypes::Protanomaly);
    // An unknown name is an error here, while `indexOfName` answers it with -1.
    EXPECT_THROW(ColorDeficiencyTypes::create("Nothing"), core::ScriptError);
    std::vector<Value> oneArg{Value(1)};
    // The kinds take no arguments, so passing one is refused even though the name is valid.
    EXPECT_THROW(ColorDeficiencyTypes::create("Protanopia", oneArg), core::ScriptError);

    const char* cls = "com.plindex.utils.ColorDeficiencyTypes";
    EXPECT_EQ(core::Registry::getStatic(cls, "Achromatopsia"), Value(ColorDeficiencyTypes::Achromatopsia));
    std::vector<Value> name{Value("Tritanomaly")};
    EXPECT_EQ(core::Registry::callStatic(cls, "getIndex", name), Value(5));
    EXPECT_EQ(core::Registry::callStatic(cls, "createByName", name),
              Value(ColorDeficiencyTypes::Tritanomaly));
    EXPECT_EQ(core::Registry::get(*ColorDeficiencyTypes::Tritanomaly, "name"), Value("Tritanomaly"));
}

TEST(ColorDeficiency, TransformsComposeByTheProduct) {
    auto m = fresh();
    m->applyColorDeficiency(ColorDeficiencyTypes::Protanopia);
    EXPECT_EQ(m->m,
              (Flat{0.567, 0.433, 0, 0, 0, 0.558, 0.442, 0, 0, 0, 0, 0.242, 0.758, 0, 0, 0, 0, 0, 1, 0}));

    m = fresh();
    m->applyColorDeficiency(ColorDeficiencyTypes::Achromatomaly);
    auto white = std::make_shared<ARGB>(255, 255, 255, 255);
    auto v = core::Array::make({Value(255), Value(255), Value(255), Value(255)});
    m->transformVector(v);
    EXPECT_NEAR(v->items[0].toFloat(), 255, 1e-9);
    // The blue row adds up to 0.999, and 0.999 * 255 = 254.745; `transformVector` neither rounds
    // nor limits. `applyMatrix` adds 0.5 and truncates, so there white still ends at 255.
    EXPECT_NEAR(v->items[2].toFloat(), 254.745, 1e-9);
    EXPECT_EQ(m->applyMatrix(white, white)->b, 255);

    // Grey stays grey for every kind whose rows sum to 1.
    for (int i = 0; i < 7; ++i) {
        // Index 7, Achromatomaly, is left out of the loop because of its blue row's sum of 0.999.
        auto g = fresh();
        g->applyColorDeficiency(ColorDeficiencyTypes::byIndex(i));
        auto c = apply(*g, 80, 80, 80, 255);
        EXPECT_EQ(c->r, 80) << i;
        EXPECT_EQ(c->g, 80) << i;
        EXPECT_EQ(c->b, 80) << i;
    }

    m = fresh();
    // The inverted weight of -1 scales the new 0.299 to -0.299. The transform has no offset of its
    // own, so the 255 left by the inversion disappears.
    m->invert().applyColorDeficiency(ColorDeficiencyTypes::Achromatopsia);
    EXPECT_EQ(m->at(1, 5), 0);  // old offsets replaced by zero
    EXPECT_DOUBLE_EQ(m->at(1, 1), -0.299);
    fresh()->applyColorDeficiency(nullptr);  // a missing type changes nothing
}

// Utils numbers, angles, distances, ranges, packed colours and time; Mathematics.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "core/Array.h"
#include "core/Registry.h"
#include "engine/utils/Mathematics.h"
#include "engine/utils/Utils.h"
#include "platform/geom/Point.h"

using core::Value;
using plindex::Mathematics;
using plindex::Utils;

namespace {
const char* const kUtils = "com.plindex.utils.Utils";

// Passes just the arguments given, so a shorter list tests how the registered function fills in
// what a caller by name leaves out.
Value callUtilsByName(const char* name, std::vector<Value> args) {
    return core::Registry::callStatic(kUtils, name, args);
}

// Turns a script array into plain ints, so a whole sequence is compared at once, length and order
// included.
std::vector<int> ints(const core::Ref<core::Array>& a) {
    std::vector<int> out;
    for (const Value& v : a->items) out.push_back(v.toInt());
    return out;
}
}  // namespace

TEST(Utils, StaticsKeepTheirExactValues) {
    EXPECT_EQ(Utils::INTEGER_MAX, 100000000);
    // The literal has fewer digits than the largest double and so lies slightly below it, as the
    // next check confirms.
    EXPECT_EQ(Utils::NUMBER_MAX_VALUE, 1.79769313486231e+308);
    EXPECT_LT(Utils::NUMBER_MAX_VALUE, std::numeric_limits<double>::max());
    // Both factors differ from the quotients of M_PI in the late decimals. Swapping in the
    // computed ones would shift every exact angle expected further down.
    EXPECT_EQ(Utils::DEG, 57.29577951308402);
    EXPECT_NE(Utils::DEG, 180 / M_PI);
    EXPECT_EQ(Utils::RAD, 0.01745329251994278);
    EXPECT_NE(Utils::RAD, M_PI / 180);
    ASSERT_TRUE(Utils::point && Utils::point2 && Utils::rect);
    // The two shared points must be separate objects, or a write to one would change the other.
    EXPECT_NE(Utils::point, Utils::point2);

    // By name: readable, not writable.
    EXPECT_EQ(core::Registry::getStatic(kUtils, "INTEGER_MAX"), Value(100000000));
    // Reading by name hands out the same object that the static holds, not a copy of it.
    EXPECT_EQ(core::Registry::getStatic(kUtils, "point").object(), Utils::point);
    EXPECT_THROW(core::Registry::setStatic(kUtils, "DEG", Value(1.0)), core::ScriptError);
}

TEST(Utils, ToBooleanOnlyForExactTrue) {
    EXPECT_TRUE(Utils::toBoolean("true"));
    for (const char* s : {"True", "TRUE", "1", "", " true", "true "}) EXPECT_FALSE(Utils::toBoolean(s)) << s;
    EXPECT_EQ(callUtilsByName("toBoolean", {Value(true)}), Value(true));  // text form of the boolean
    // An explicit null and a missing argument both read as false.
    EXPECT_EQ(callUtilsByName("toBoolean", {Value()}), Value(false));
    EXPECT_EQ(callUtilsByName("toBoolean", {}), Value(false));
}

TEST(Utils, SignClampApproach) {
    EXPECT_EQ(Utils::sign(-0.5), -1);
    EXPECT_EQ(Utils::sign(3), 1);
    EXPECT_EQ(Utils::sign(0), 0);
    // NaN is neither above nor below zero, so it counts as 0.
    EXPECT_EQ(Utils::sign(std::nan("")), 0);

    struct Case {
        double v, lo, hi, want;
    };
    // Bounds in either order; equal bounds give the bound.
    for (Case c : {Case{5, 0, 10, 5}, Case{5, 10, 0, 5}, Case{15, 10, 0, 10}, Case{-5, 10, 0, 0},
                   Case{7, 3, 3, 3}, Case{-3, 0, 10, 0}, Case{12, 0, 10, 10}})
        EXPECT_EQ(Utils::clamp(c.v, c.lo, c.hi), c.want) << c.v << " " << c.lo << " " << c.hi;

    // Here lo holds the target and hi the step. From 9 towards 10 by 3 stops at 10 instead of
    // reaching 12, and from 10 towards 0 by 4 gives 6. A negative step moves away: 0 becomes -2.
    for (Case c : {Case{0, 10, 3, 3}, Case{9, 10, 3, 10}, Case{10, 0, 4, 6}, Case{2, 0, 4, 0},
                   Case{5, 5, 1, 5}, Case{0, 10, -2, -2}})
        EXPECT_EQ(Utils::approach(c.v, c.lo, c.hi), c.want) << c.v << " " << c.lo << " " << c.hi;
}

TEST(Utils, LerpAndScale) {
    EXPECT_EQ(Utils::lerp(2, 4, 0.5), 3);
    // With t = 2 the result is 2 + (4 - 2) * 2 = 6, so t is not held to 0..1.
    EXPECT_EQ(Utils::lerp(2, 4, 2), 6);                              // extrapolates
    EXPECT_EQ(callUtilsByName("lerp", {Value(2), Value(4)}), Value(4.0));  // t defaults to 1 by name

    EXPECT_EQ(Utils::scale(5, 0, 10, 0, 100), 50);
    EXPECT_EQ(Utils::scaleClamp(20, 0, 10, 0, 100), 100);
    // The target range may run backwards. Unclamped, 20 maps to 100 + 2 * (0 - 100) = -100, which
    // is then held to 0.
    EXPECT_EQ(Utils::scaleClamp(20, 0, 10, 100, 0), 0);
    EXPECT_EQ(Utils::scaleClamp(-5, 0, 10, 100, 0), 100);
    // A collapsed source range gives the quotient's infinity or NaN unchanged; clamped, the
    // infinity lands on the bound it points past.
    EXPECT_EQ(Utils::scale(5, 3, 3, 10, 20), INFINITY);
    // The value equals the collapsed bound, so the quotient is 0 / 0, a NaN rather than an
    // infinity.
    EXPECT_TRUE(std::isnan(Utils::scale(3, 3, 3, 10, 20)));
    // (7 - 3) / 0 is positive infinity; times 10 - 20 it turns negative, so the clamp ends on the
    // lower bound, 10.
    EXPECT_EQ(Utils::scaleClamp(7, 3, 3, 20, 10), 10);
    EXPECT_EQ(callUtilsByName("scaleClamp", {Value(7), Value(3), Value(3), Value(20), Value(10)}), Value(10.0));
}

TEST(Utils, AngleUsesTheEnginesDegreeFactor) {
    EXPECT_EQ(Utils::angle(0, 0, 1, 0), 0);
    // Two equal points have no direction, and the angle is then 0.
    EXPECT_EQ(Utils::angle(3, 3, 3, 3), 0);
    // Compared exactly, because the result must be the arc tangent times the engine's own factor.
    // That factor puts a quarter turn slightly above 90.
    EXPECT_EQ(Utils::angle(0, 0, 0, 1), M_PI / 2 * 57.29577951308402);
    EXPECT_NE(Utils::angle(0, 0, 0, 1), 90.0);
    EXPECT_NEAR(Utils::angle(0, 0, 0, 1), 90.0000000000027, 1e-12);
    EXPECT_NEAR(Utils::angle(0, 0, -1, 0), 180.0000000000053, 1e-12);
    // Angles run from 0 up to a full turn. The raw result of about -90.0000000000027 has 360
    // added, which leaves it just below 270.
    EXPECT_NEAR(Utils::angle(0, 0, 0, -1), 269.9999999999973, 1e-12);
    EXPECT_NE(Utils::angle(0, 0, 0, -1), 270.0);
}

TEST(Utils, Distances) {
    EXPECT_EQ(Utils::distance(0, 0, 3, 4), 5);
    EXPECT_EQ(Utils::distance(3, 4), 5);  // second point defaults to the origin
    EXPECT_EQ(Utils::distanceSquared(1, 1, 4, 5), 25);
    EXPECT_EQ(callUtilsByName("distance", {Value(3), Value(4)}), Value(5.0));

    struct R {
        double x1, y1, w1, h1, x2, y2, w2, h2, want;
    };
    // The result is the gap between the rectangles' edges, not between their centres. For the
    // corner case the gaps are 13 - 10 = 3 and 14 - 10 = 4, which gives 5.
    for (R r : {R{0, 0, 10, 10, 10, 0, 10, 10, 0},   // shared edge
                R{0, 0, 10, 10, 20, 0, 10, 10, 10},  // apart on x
                R{20, 0, 10, 10, 0, 0, 10, 10, 10},  // same, other order
                R{0, 0, 10, 10, 13, 14, 5, 5, 5},    // corners 3, 4 apart
                R{0, 0, 10, 10, 2, 2, 3, 3, 0},      // inside
                R{0, 30, 10, 10, 0, 0, 10, 10, 20}})
        EXPECT_EQ(Utils::distanceRects(r.x1, r.y1, r.w1, r.h1, r.x2, r.y2, r.w2, r.h2), r.want);

    struct P {
        double px, py, want;
    };
    // Inside or on the edge the distance is 0. Beside the rectangle only one axis counts, as 15 -
    // 10 = 5; past a corner both do, as with (13, 14), where 3 and 4 give 5.
    for (P p : {P{10, 5, 0}, P{0, 0, 0}, P{15, 5, 5}, P{-4, 5, 4}, P{5, -2, 2}, P{13, 14, 5}, P{-3, -4, 5}})
        EXPECT_EQ(Utils::distanceRectPoint(p.px, p.py, 0, 0, 10, 10), p.want) << p.px << "," << p.py;
}

TEST(Utils, Frames) {
    using V = std::vector<int>;
    // The third argument is how many frames are skipped between two entries, so 2 means a stride
    // of 3.
    EXPECT_EQ(ints(Utils::frames(1, 10, 2)), (V{1, 4, 7, 10}));
    // The end appears only when the stride lands on it: after 7 comes 10, which is past 9.
    EXPECT_EQ(ints(Utils::frames(1, 9, 2)), (V{1, 4, 7}));
    // A start above the end counts downwards; no negative skip is needed for that.
    EXPECT_EQ(ints(Utils::frames(5, 1)), (V{5, 4, 3, 2, 1}));
    EXPECT_EQ(ints(Utils::frames(3, 3)), (V{3}));
    EXPECT_EQ(ints(Utils::frames(0, 0)), (V{0}));
    EXPECT_EQ(ints(Utils::frames(0, 4, 1)), (V{0, 2, 4}));
    EXPECT_EQ(ints(Utils::frames(4, 0, 1)), (V{4, 2, 0}));
    // A negative skip ends: it counts as no skip.
    EXPECT_EQ(ints(Utils::frames(0, 3, -1)), (V{0, 1, 2, 3}));
    EXPECT_EQ(ints(Utils::frames(3, 0, -5)), (V{3, 2, 1, 0}));
    // Near the end of the int range the count stops instead of wrapping.
    EXPECT_EQ(ints(Utils::frames(2147483646, 2147483647, 5)), (V{2147483646}));
    // By name the missing skip reads as 0, so the list is 1, 2, 3.
    Value byName = callUtilsByName("frames", {Value(1), Value(3)});
    ASSERT_TRUE(byName.isArray());
    EXPECT_EQ(byName.array()->length(), 3);
}

TEST(Utils, PackedColours) {
    EXPECT_EQ(Utils::getColorRGB(255, 128, 0), 0xFF8000);
    EXPECT_EQ(Utils::getColorRGB(256, 0, 0), 0x1000000);  // spills, not masked
    EXPECT_EQ(Utils::getColorRGB(0, 0, -1), -1);          // a negative channel fills the upper bits
    // Missing green and blue count as 0, which leaves 1 shifted into the red byte.
    EXPECT_EQ(callUtilsByName("getColorRGB", {Value(1)}), Value(0x10000));
    // With the top byte set the packed colour is a negative int, so the channel readers have to
    // work on negative numbers too.
    int32_t c = int32_t(0xFF112233);
    EXPECT_EQ(Utils::getRed(c), 0x11);
    EXPECT_EQ(Utils::getGreen(c), 0x22);
    EXPECT_EQ(Utils::getBlue(c), 0x33);
    // Shifting this negative number right copies its sign bit downwards, so red comes out as 0xFF
    // only if the result is masked to one byte.
    EXPECT_EQ(Utils::getRed(int32_t(0x80FF0000)), 0xFF);  // alpha never leaks in
}

TEST(Utils, ColorLerp) {
    // The two alphas differ as well, so the end cases show that the whole packed value comes back,
    // not just its colour.
    int32_t a = int32_t(0x80102030), b = int32_t(0x10FFEEDD);
    EXPECT_EQ(Utils::colorLerp(a, b, 0), a);
    // Values of t outside 0..1 give the nearer end colour, unlike lerp, which extrapolates.
    EXPECT_EQ(Utils::colorLerp(a, b, -1), a);
    EXPECT_EQ(Utils::colorLerp(a, b, 1), b);
    EXPECT_EQ(Utils::colorLerp(a, b, 3), b);
    EXPECT_EQ(Utils::colorLerp(a, b), b);
    // Each channel goes from 0 to 127.5 and is cut to 127, which is 0x7F; the equal alphas stay
    // 0xFF.
    EXPECT_EQ(Utils::colorLerp(int32_t(0xFF000000), int32_t(0xFFFFFFFF), 0.5), int32_t(0xFF7F7F7F));
    // Alpha is blended like the other channels: halfway from 0 to 255 it is 0x7F.
    EXPECT_EQ(Utils::colorLerp(0x00000000, int32_t(0xFF0000FF), 0.5), 0x7F00007F);
    // A falling channel's fraction is cut towards zero too: 255 + trunc(-127.5) = 128.
    EXPECT_EQ(Utils::colorLerp(int32_t(0xFFFFFFFF), int32_t(0xFF000000), 0.5), int32_t(0xFF808080));
    // By name, an omitted t gives the target; an explicit 0 the start.
    EXPECT_EQ(callUtilsByName("colorLerp", {Value(a), Value(b)}), Value(b));
    EXPECT_EQ(callUtilsByName("colorLerp", {Value(a), Value(b), Value(0)}), Value(a));
}

TEST(Utils, TimeFlagMeasuresFromTheLastMark) {
    // The clock is a shared function pointer, so the real one is kept here and must be put back
    // before the test ends.
    double (*saved)() = Utils::clock;
    // Static, because a lambda converts to a plain function pointer only when it captures nothing.
    static double now = 0;
    Utils::clock = [] { return now; };
    now = 12.5;
    EXPECT_EQ(core::Registry::setStatic(kUtils, "time", Value(10.0)), Value(10.0));
    EXPECT_EQ(Utils::_time, 10.0);
    EXPECT_TRUE(core::Registry::getStatic(kUtils, "time").isNull());  // write-only
    // 12.5 - 10 = 2.5. The call also moves the mark to 12.5, which is why the next reading, at 13,
    // is 0.5.
    EXPECT_EQ(Utils::timeFlag(), 2.5);
    now = 13.0;
    EXPECT_EQ(callUtilsByName("timeFlag", {}), Value(0.5));
    EXPECT_EQ(Utils::set_time(20), 20);
    // The mark at 20 lies ahead of the clock at 13, and the difference is returned negative, not
    // cut to 0.
    EXPECT_EQ(Utils::timeFlag(), -7);
    Utils::clock = saved;
    Utils::set_time(0);
    EXPECT_GE(Utils::timeFlag(), 0.0);  // the real clock counts from program start
}

TEST(Mathematics, RoundHalfAwayFromZero) {
    struct Case {
        double x;
        int want;
    };
    // The result is a 32-bit int: 1e10 keeps its low 32 bits, 10000000000 - 2 * 4294967296 =
    // 1410065408, and NaN gives 0.
    for (Case c : {Case{2.5, 3}, Case{-2.5, -3}, Case{2.4, 2}, Case{-2.4, -2}, Case{0, 0}, Case{-0.4, 0},
                   Case{0.5, 1}, Case{1e10, 1410065408}, Case{std::nan(""), 0}})
        EXPECT_EQ(Mathematics::round(c.x), c.want) << c.x;
    EXPECT_EQ(core::Registry::callStatic("com.plindex.utils.Mathematics", "round", {}), Value(0));
}

TEST(Mathematics, ClampsTestTheLowerBoundFirst) {
    struct Case {
        double v, lo, hi, want;
    };
    // With the bounds reversed to 10 and 0, 5 is below the first and gives 10. 12 passes that
    // test, exceeds the second and gives 0.
    for (Case c : {Case{5, 0, 10, 5}, Case{-1, 0, 10, 0}, Case{11, 0, 10, 10}, Case{5, 10, 0, 10},
                   Case{12, 10, 0, 0}}) {
        // The table holds whole numbers only, so the casts lose nothing and one set of cases
        // serves both versions.
        EXPECT_EQ(Mathematics::clamp(int(c.v), int(c.lo), int(c.hi)), int(c.want));
        EXPECT_EQ(Mathematics::fclamp(c.v, c.lo, c.hi), c.want);
    }
    EXPECT_EQ(Mathematics::fclamp(0.5, 0, 1), 0.5);
    EXPECT_EQ(Mathematics::fclamp(-0.1, 0, 1), 0);
    EXPECT_EQ(Mathematics::fclamp(1.5, 0, 1), 1);
    // The two clamps differ on reversed bounds.
    EXPECT_EQ(Utils::clamp(5, 10, 0), 5);
    EXPECT_EQ(Mathematics::fclamp(5, 10, 0), 10);
}

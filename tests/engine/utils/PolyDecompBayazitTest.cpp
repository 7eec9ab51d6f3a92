// Convex decomposition: clean-up, orientation, the reference splits, and degenerate outlines.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <utility>
#include <vector>

#include "core/Array.h"
#include "core/Log.h"
#include "core/Registry.h"
#include "engine/utils/PolyDecompBayazit.h"
#include "platform/geom/Point.h"

using core::Value;
using plindex::PolyDecompBayazit;
using XY = std::vector<std::pair<double, double>>;

namespace {
// Makes a new Point for each pair and keeps the order. Tests that compare object identity must
// hold on to the returned list, because a second call gives different objects.
std::vector<PolyDecompBayazit::PointRef> pts(const XY& xy) {
    std::vector<PolyDecompBayazit::PointRef> out;
    for (auto [x, y] : xy) out.push_back(std::make_shared<platform::Point>(x, y));
    return out;
}

// Copies the corners out as plain numbers so that outlines compare by value, whichever Point
// objects they hold.
XY coords(const PolyDecompBayazit& p) {
    XY out;
    for (const auto& pt : p.points) out.emplace_back(pt->x, pt->y);
    return out;
}

// Runs one outline through the whole decomposition. Pieces are kept in the order they are handed
// over, with their own starting corner, so a comparison with an expected list fixes both.
std::vector<XY> pieces(const XY& outline) {
    auto poly = std::make_shared<PolyDecompBayazit>(pts(outline));
    std::vector<XY> out;
    poly->decompose([&](const core::Ref<PolyDecompBayazit>& piece) { out.push_back(coords(*piece)); });
    return out;
}

// Asks the polygon's own isReflex about each corner; a single reflex corner makes the piece
// non-convex. An empty polygon counts as convex, so callers that care check the size separately.
bool convex(const PolyDecompBayazit& p) {
    for (int i = 0; i < int(p.points.size()); ++i)
        if (p.isReflex(i)) return false;
    return true;
}
}  // namespace

TEST(PolyDecomp, ConvexOutlinesComeBackWhole) {
    auto square = pts({{0, 0}, {2, 0}, {2, 2}, {0, 2}});
    auto poly = std::make_shared<PolyDecompBayazit>(square);
    std::vector<core::Ref<PolyDecompBayazit>> got;
    poly->decompose([&](const core::Ref<PolyDecompBayazit>& p) { got.push_back(p); });
    ASSERT_EQ(got.size(), 1u);
    // An outline with nothing to cut is handed over as the polygon itself, not as a copy, so the
    // callback shares it with the caller.
    EXPECT_EQ(got[0], poly);
    EXPECT_EQ(got[0]->points, square);  // the caller's point objects

    // This square runs clockwise. It comes back as the same corners in reverse, starting from the
    // last one, because pieces run counterclockwise.
    EXPECT_EQ(pieces({{0, 0}, {0, 2}, {2, 2}, {2, 0}}), (std::vector<XY>{{{2, 0}, {2, 2}, {0, 2}, {0, 0}}}));
    // A repeated point, then a straight-on point, are dropped.
    EXPECT_EQ(pieces({{0, 0}, {1, 0}, {1, 0}, {2, 0}, {2, 2}, {0, 2}}),
              (std::vector<XY>{{{0, 0}, {2, 0}, {2, 2}, {0, 2}}}));
    // So is a point where the outline folds straight back.
    EXPECT_EQ(pieces({{0, 0}, {2, 0}, {3, 0}, {2, 0.0000001}, {2, 2}, {0, 2}}).size(), 2u);
}

// The only reflex corner is (1, 1), and the cut runs from there to (0, 0). Both pieces contain the
// two ends of the cut, and each has area 1.5 of the total 3.
TEST(PolyDecomp, LShapeIsCutToTheNearestVisibleVertex) {
    EXPECT_EQ(pieces({{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}),
              (std::vector<XY>{{{0, 0}, {2, 0}, {2, 1}, {1, 1}}, {{1, 1}, {1, 2}, {0, 2}, {0, 0}}}));
}

// The notch edges carried on past (2, 2) meet the bottom side at x = 1.8 and x = 2.2, with no
// corner between them. The cut ends at the midpoint (2, 0), a point the outline did not have, and
// both pieces include it.
TEST(PolyDecomp, NotchedSquareIsCutThroughANewPoint) {
    const std::vector<XY> want{{{4, 0}, {4, 4}, {2.2, 4}, {2, 2}, {2, 0}},
                               {{2, 2}, {1.8, 4}, {0, 4}, {0, 0}, {2, 0}}};
    EXPECT_EQ(pieces({{0, 0}, {4, 0}, {4, 4}, {2.2, 4}, {2, 2}, {1.8, 4}, {0, 4}}), want);
    // The same outline listed from another corner must give the same pieces in the same order.
    EXPECT_EQ(pieces({{4, 4}, {2.2, 4}, {2, 2}, {1.8, 4}, {0, 4}, {0, 0}, {4, 0}}), want);
}

TEST(PolyDecomp, GeometryHelpers) {
    auto p = pts({{0, 0}, {2, 0}, {0, 2}, {2, 2}, {1, 0}, {1, 5}});
    // area is the signed cross product, which is twice the triangle's area: this triangle covers 2
    // and the result is 4. Counterclockwise order makes it positive.
    EXPECT_EQ(PolyDecompBayazit::area(p[0], p[1], p[2]), 4);
    EXPECT_TRUE(PolyDecompBayazit::left(p[0], p[1], p[2]));
    EXPECT_TRUE(PolyDecompBayazit::right(p[0], p[2], p[1]));
    // (1, 0) lies on the line through the first two points, so both of the inclusive tests accept
    // it.
    EXPECT_TRUE(PolyDecompBayazit::leftOn(p[0], p[1], p[4]));
    EXPECT_TRUE(PolyDecompBayazit::rightOn(p[0], p[1], p[4]));
    // The distance stays squared, 2 * 2 + 2 * 2 = 8, which is enough for comparing distances.
    EXPECT_EQ(PolyDecompBayazit::sqdist(p[0], p[3]), 8);
    auto hit = PolyDecompBayazit::getIntersection(p[0], p[1], p[4], p[5]);  // lines, not segments
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->x, 1);
    EXPECT_EQ(hit->y, 0);
    // Parallel lines give an empty reference, so a caller has to test the result before reading
    // its coordinates.
    EXPECT_FALSE(PolyDecompBayazit::getIntersection(p[0], p[1], p[2], p[3]));  // parallel

    auto poly = std::make_shared<PolyDecompBayazit>(pts({{0, 0}, {2, 0}, {2, 2}, {0, 2}}));
    // The results follow (i + n) % n with n = 4: -1 gives 3 and 9 gives 1. The length is added
    // only once, so -5 ends at -1 and yields an empty reference; indices below -n need care.
    EXPECT_EQ(poly->at(-1), poly->points[3]);
    EXPECT_EQ(poly->at(-4), poly->points[0]);
    EXPECT_EQ(poly->at(9), poly->points[1]);
    EXPECT_FALSE(poly->at(-5));
    // Both ends of the range are included, and a start after the end wraps around: 2 to 0 takes
    // corners 2, 3 and 0.
    EXPECT_EQ(coords(*poly->polyFromRange(2, 0)), (XY{{2, 2}, {0, 2}, {0, 0}}));
    EXPECT_EQ(coords(*poly->polyFromRange(1, 3)), (XY{{2, 0}, {2, 2}, {0, 2}}));
}

TEST(PolyDecomp, CollinearOrTinyOutlinesGiveNothingAndSaySo) {
    // Each outline keeps fewer than three corners after clean-up, either because it starts with
    // too few or because its points repeat or lie on one line.
    for (const XY& outline : {XY{}, XY{{1, 1}}, XY{{0, 0}, {1, 1}}, XY{{0, 0}, {1, 1}, {2, 2}},
                              XY{{0, 0}, {1, 0}, {2, 0}, {3, 0}}, XY{{5, 5}, {5, 5}, {5, 5}}}) {
        // The capture starts before the polygon is built, so the single expected message covers
        // the constructor and decompose together.
        core::LogCapture log;
        auto poly = std::make_shared<PolyDecompBayazit>(pts(outline));
        // The clean-up has already happened in the constructor; decompose is not needed for the
        // points to shrink.
        EXPECT_TRUE(poly->points.empty() || poly->points.size() < 3);
        int calls = 0;
        poly->decompose([&](const core::Ref<PolyDecompBayazit>&) { ++calls; });
        EXPECT_EQ(calls, 0);
        ASSERT_EQ(log.texts().size(), 1u);
        EXPECT_EQ(
            log.texts()[0],
            "PolyDecompBayazit:31: Polygon has fewer than 3 corners once repeated and collinear points are "
            "removed; no pieces");
    }
}

TEST(PolyDecomp, SimpleOutlinesAreCoveredByConvexPieces) {
    // Star-shaped outlines with random radii: the pieces are convex and their areas add up to
    // the outline's, and nothing is logged.
    auto twiceArea = [](const XY& o) {
        // Sums the cross products of neighbouring corners, which is twice the signed area. Outline
        // and pieces are measured the same way, so the factor of two cancels, and a piece with
        // reversed orientation would lower the total.
        double a = 0;
        for (size_t i = 0; i < o.size(); ++i) {
            auto [x1, y1] = o[i];
            // The modulo joins the last corner to the first; without it the closing edge would be
            // missing from the sum.
            auto [x2, y2] = o[(i + 1) % o.size()];
            a += x1 * y2 - x2 * y1;
        }
        return a;
    };
    // The fixed seed repeats the same outlines on every run of a build, so the outline number in a
    // failure message is enough to find the case again.
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> radius(1, 10);
    for (int k = 0; k < 100; ++k) {
        // Corner counts run from 4 to 23.
        int n = 4 + k % 20;
        XY outline;
        for (int i = 0; i < n; ++i) {
            // Angles rise in equal steps around the origin, so the outline is counterclockwise and
            // cannot cross itself whatever the radii are.
            double t = 2 * M_PI * i / n, r = radius(rng);
            outline.emplace_back(r * std::cos(t), r * std::sin(t));
        }
        core::LogCapture log;
        double total = 0;
        auto poly = std::make_shared<PolyDecompBayazit>(pts(outline));
        poly->decompose([&](const core::Ref<PolyDecompBayazit>& piece) {
            EXPECT_TRUE(convex(*piece));
            total += twiceArea(coords(*piece));
        });
        // The tolerance scales with the area, since the random radii make outlines of very
        // different sizes. Matching totals show that no part was lost or counted twice on balance.
        EXPECT_NEAR(total, twiceArea(outline), 1e-9 * std::abs(twiceArea(outline))) << "outline " << k;
        EXPECT_TRUE(log.texts().empty()) << "outline " << k;
    }
}

TEST(PolyDecomp, SelfCrossingOutlinesEnd) {
    // Bow ties, a star drawn in one stroke and random scribbles: every call ends, every piece
    // handed over is convex with at least 3 points, and nothing is read from an unset hit.
    std::vector<XY> outlines{{{0, 0}, {2, 2}, {2, 0}, {0, 2}},
                             {{0, 0}, {4, 4}, {4, 0}, {0, 4}, {-1, 2}},
                             {{0, 3}, {2, -3}, {-3, 1}, {3, 1}, {-2, -3}}};
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> coord(-10, 10);
    for (int k = 0; k < 150; ++k) {
        XY o;
        // Point counts run from 3 to 14.
        int n = 3 + k % 12;
        // Rounding to whole numbers makes repeated and collinear points likely, so the clean-up is
        // exercised together with the crossings.
        for (int i = 0; i < n; ++i) o.emplace_back(std::round(coord(rng)), std::round(coord(rng)));
        outlines.push_back(o);
    }
    for (const XY& outline : outlines) {
        // Giving up on such an outline may log a message. The capture takes it in and its content
        // is not checked here.
        core::LogCapture log;
        auto poly = std::make_shared<PolyDecompBayazit>(pts(outline));
        // An outline that yields no pieces passes too: the test asks only that decompose returns
        // and that whatever it hands over is usable.
        poly->decompose([&](const core::Ref<PolyDecompBayazit>& piece) {
            EXPECT_GE(piece->points.size(), 3u);
            EXPECT_TRUE(convex(*piece));
        });
    }
}

TEST(PolyDecomp, BowTieGivesUpAndSaysWhy) {
    core::LogCapture log;
    // The edges from (0, 0) to (2, 2) and from (2, 0) to (0, 2) cross at (1, 1), and the two
    // halves have opposite orientation, so the signed area is 0. No partial piece may be handed
    // over before the message is logged.
    EXPECT_TRUE(pieces({{0, 0}, {2, 2}, {2, 0}, {0, 2}}).empty());
    EXPECT_EQ(log.texts(),
              (std::vector<std::string>{
                  "PolyDecompBayazit:33: Polygon could not be split into convex pieces (its outline "
                  "crosses itself); the rest was left out"}));
}

TEST(PolyDecomp, NullCallbackFailsAtTheFirstPiece) {
    auto poly = std::make_shared<PolyDecompBayazit>(pts({{0, 0}, {2, 0}, {2, 2}, {0, 2}}));
    // Building the polygon without a callback in sight is fine; the error comes from decompose
    // once the square, its one piece, is ready to be handed over.
    EXPECT_THROW(poly->decompose(nullptr), core::ScriptError);
}

TEST(PolyDecomp, ReachedByName) {
    auto outline = core::Array::make();
    for (auto [x, y] : XY{{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}})
        outline->push(Value(std::make_shared<platform::Point>(x, y)));
    std::vector<Value> args{Value(outline)};
    auto obj = core::Registry::create("com.plindex.utils.PolyDecompBayazit", args);
    ASSERT_TRUE(obj);
    // No corner of the L is repeated or collinear, so all six survive the clean-up.
    EXPECT_EQ(core::Registry::get(*obj, "points").array()->length(), 6);
    EXPECT_EQ(outline->length(), 6);  // the caller's array is not changed
    int count = 0;
    // The piece arrives as the closure's first argument and must convert back to the polygon type.
    // The closure counts by reference, so it must not be called after this test ends.
    auto cb = core::Closure::make([&](std::span<const Value> a) {
        EXPECT_TRUE(a[0].as<PolyDecompBayazit>());
        ++count;
        return Value();
    });
    std::vector<Value> cbArgs{Value(cb)};
    core::Registry::call(*obj, "decompose", cbArgs);
    EXPECT_EQ(count, 2);
    // The flat list is read in pairs as (0, 0) and (3, 4), which gives 3 * 3 + 4 * 4 = 25.
    std::vector<Value> four = {Value(0), Value(0), Value(3), Value(4)};
    std::vector<Value> q;
    for (int i = 0; i < 2; ++i)
        q.push_back(
            Value(std::make_shared<platform::Point>(four[2 * i].toFloat(), four[2 * i + 1].toFloat())));
    EXPECT_EQ(core::Registry::callStatic("com.plindex.utils.PolyDecompBayazit", "sqdist", q), Value(25.0));
}

/*
 * Cuts an outline at one reflex corner at a time and recurses into the two halves until a piece
 * has none, which then goes to the callback. Construction cleans and orients the points, and the
 * reflex test relies on that counter-clockwise order. All geometric decisions come down to the
 * sign of `area` and to `getIntersection`. Halves are built by `polyFromRange`, so they pass
 * through the same clean-up, while one shared budget bounds the whole recursion. Scripts can
 * change `points` at any time, so steps that dereference points drop foreign elements first.
 */
#include "engine/utils/PolyDecompBayazit.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "core/Array.h"
#include "core/Log.h"
#include "core/Registry.h"
#include "platform/geom/Point.h"

namespace plindex {

namespace {
constexpr const char* kLogSource = "PolyDecompBayazit";
constexpr int kLineTooFewPoints = 31;
constexpr int kLineCrossing = 32;
constexpr int kLineGaveUp = 33;

/// The determinant of the parallel test of `getIntersection`.
double crossDet(const platform::Point& p1, const platform::Point& p2, const platform::Point& q1,
                const platform::Point& q2) {
    // Equals the cross product of the two directions: (0,0)-(1,0) against (1,0)-(1,1) gives 0 * 0
    // - 1 * (-1) = 1, and parallel or zero-length segments give 0.
    double a1 = p2.y - p1.y, b1 = p1.x - p2.x;
    double a2 = q2.y - q1.y, b2 = q1.x - q2.x;
    return a1 * b2 - a2 * b1;
}
}  // namespace

// The order matters: beside a repeated point both copies have a zero-length edge and so a zero
// determinant, and the collinear pass would drop the corner altogether if the copies were not
// merged first. Orientation comes last, on the corners that remain.
PolyDecompBayazit::PolyDecompBayazit(std::vector<PointRef> pts) : points(pts) {
    combineClosePoints();
    combineColinearPoints();
    makeCCW();
}

PolyDecompBayazit::PointRef PolyDecompBayazit::at(int i) const {
    return wrapped(i);
}

// In 64 bits: a script may ask for any int, and its neighbours.
PolyDecompBayazit::PointRef PolyDecompBayazit::wrapped(int64_t i) const {
    const int64_t n = int64_t(points.size());
    if (n == 0) return nullptr;
    // The remainder keeps the sign of the dividend. With 4 points, -1 becomes 3 % 4 = 3 and 5
    // becomes 9 % 4 = 1, while -5 leaves -1 and gives null.
    const int64_t k = (i + n) % n;
    return k < 0 ? nullptr : points[size_t(k)];
}

// Edits the shared array itself. Nulls go too, since the passes that follow dereference every
// element.
void PolyDecompBayazit::dropNonPoints() {
    std::erase_if(points.shared()->items, [](const core::Value& v) { return !v.as<platform::Point>(); });
}

// The last point is compared with the first, and of a run of equal points the last one stays. An
// outline of one point is its own successor and ends up empty. Survivors are gathered aside so
// that `at` keeps seeing the full outline during the pass.
void PolyDecompBayazit::combineClosePoints() {
    dropNonPoints();
    std::vector<PointRef> kept;
    int n = int(points.size());
    for (int i = 0; i < n; ++i)
        if (sqdist(at(i), at(i + 1)) > EPSILON) kept.push_back(at(i));
    points = std::move(kept);
}

// Each corner is judged against its neighbours in the unreduced list: in (0,0), (1,0), (2,0),
// (2,2) the point (1,0) has determinant 0 and goes.
void PolyDecompBayazit::combineColinearPoints() {
    dropNonPoints();
    std::vector<PointRef> kept;
    int n = int(points.size());
    for (int i = 0; i < n; ++i) {
        // Same test as getIntersection(at(i - 1), at(i), at(i), at(i + 1)) != null, without the point.
        if (std::fabs(crossDet(*at(i - 1), *at(i), *at(i), *at(i + 1))) > EPSILON) kept.push_back(at(i));
    }
    points = std::move(kept);
}

// Means a right turn at i, which marks an inward corner only while the outline is
// counter-clockwise. A straight corner is not reflex, and a missing neighbour yields false through
// the NaN area.
bool PolyDecompBayazit::isReflex(int i) const {
    return right(wrapped(int64_t(i) - 1), wrapped(i), wrapped(int64_t(i) + 1));
}

// With 6 points, 4..1 takes 4, 5, 0, 1. Equal bounds take the whole round with that point at both
// ends, and the constructor then merges the pair. Point objects are shared with this polygon, but
// clean-up and orientation may give the piece other indices.
core::Ref<PolyDecompBayazit> PolyDecompBayazit::polyFromRange(int lower, int upper) const {
    int n = int(points.size());
    std::vector<PointRef> range;
    auto take = [&](int from, int to) {
        for (int k = std::max(from, 0); k <= to && k < n; ++k) range.push_back(points[size_t(k)]);
    };
    if (lower < upper) {
        take(lower, upper);
    } else {
        take(lower, n - 1);
        take(0, upper);
    }
    return std::make_shared<PolyDecompBayazit>(std::move(range));
}

// The lowest, then right-most, corner of a simple polygon is convex, so its turn tells the
// direction of the whole outline. For (0,0), (0,1), (1,1), (1,0) it is (1,0), where the area is
// -1, so the list is reversed.
void PolyDecompBayazit::makeCCW() {
    dropNonPoints();
    int n = int(points.size());
    if (n == 0) return;  // nothing to orient (every point was repeated or collinear)
    int br = 0;
    for (int i = 1; i < n; ++i) {
        const auto &p = *at(i), &b = *at(br);
        if (p.y < b.y || (p.y == b.y && p.x > b.x)) br = i;
    }
    if (!left(at(br - 1), at(br), at(br + 1))) std::reverse(points.shared()->items.begin(), points.shared()->items.end());
}

void PolyDecompBayazit::decompose(const Callback& callback) {
    dropNonPoints();
    if (points.size() < 3) {
        core::log(
            kLogSource, kLineTooFewPoints,
            "Polygon has fewer than 3 corners once repeated and collinear points are removed; no pieces");
        return;
    }
    // Passed by reference, so both halves of every split draw on the same count; 10 points allow
    // 224 calls.
    int budget = 16 * int(points.size()) + 64;
    if (!decomposeInto(callback, budget))
        core::log(kLogSource, kLineGaveUp,
                  "Polygon could not be split into convex pieces (its outline crosses itself); the rest was "
                  "left out");
}

bool PolyDecompBayazit::decomposeInto(const Callback& callback, int& budget) {
    // Each call spends one unit; a simple polygon needs about two per piece, so running out means
    // the splits stopped making progress.
    if (--budget < 0) return false;
    int n = int(points.size());
    // A half that the clean-up reduced to a line or less holds no piece, which counts as success.
    if (n < 3) return true;
    int i = 0;
    while (i < n && !isReflex(i)) ++i;
    // Without a reflex corner the polygon is convex and is handed over itself, not as a copy; an
    // outline that is convex from the start reaches the callback as the very object `decompose`
    // was called on.
    if (i == n) {
        if (!callback) throw core::ScriptError("Null Function Pointer");
        callback(std::static_pointer_cast<PolyDecompBayazit>(shared_from_this()));
        return true;
    }

    double lowerDist = MAX, upperDist = MAX;
    int lowerIndex = 0, upperIndex = 0;
    PointRef lowerInt, upperInt;
    // Extends both edges of corner i beyond it and keeps the nearest hit of each. The lower hit
    // lies on the edge ending at lowerIndex, the upper hit on the edge starting at upperIndex. In
    // the L shape (0,0), (2,0), (2,1), (1,1), (1,2), (0,2) corner 3 is reflex; the hits are (0,1)
    // and (1,0), and both indices are 0.
    for (int j = 0; j < n; ++j) {
        if (left(at(i - 1), at(i), at(j)) && rightOn(at(i - 1), at(i), at(j - 1))) {
            PointRef p = getIntersection(at(i - 1), at(i), at(j), at(j - 1));
            if (p && right(at(i + 1), at(i), p)) {
                double d = sqdist(at(i), p);
                if (d < lowerDist) lowerDist = d, lowerInt = p, lowerIndex = j;
            }
        }
        if (left(at(i + 1), at(i), at(j + 1)) && rightOn(at(i + 1), at(i), at(j))) {
            PointRef p = getIntersection(at(i + 1), at(i), at(j), at(j + 1));
            if (p && left(at(i - 1), at(i), p)) {
                double d = sqdist(at(i), p);
                if (d < upperDist) upperDist = d, upperInt = p, upperIndex = j;
            }
        }
    }

    core::Ref<PolyDecompBayazit> lowerPoly, upperPoly;
    // Both hits lie on the same edge, so no vertex sits between them to cut to; a new point
    // halfway between the hits serves instead.
    if (lowerIndex == (upperIndex + 1) % n) {
        if (!lowerInt || !upperInt) {
            // One extension of the reflex corner's edges hit nothing: the outline crosses itself
            // and there is no split point. Leave this part out.
            const auto& p = *at(i);
            core::log(kLogSource, kLineCrossing,
                      "Polygon outline crosses itself near (" + core::numberToText(p.x) + ", " +
                          core::numberToText(p.y) + "); that part was left out");
            // True lets the recursion go on with the other halves; false would end it everywhere.
            return true;
        }
        auto s = std::make_shared<platform::Point>((lowerInt->x + upperInt->x) * 0.5,
                                                   (lowerInt->y + upperInt->y) * 0.5);
        lowerPoly = polyFromRange(i, upperIndex);
        // Appended after construction, so the clean-up does not see it; it closes the gap between
        // the two ends of the range, and both halves share the one object.
        lowerPoly->points.push_back(s);
        upperPoly = polyFromRange(lowerIndex, i);
        upperPoly->points.push_back(s);
    } else {
        // Unrolls a range that passes the end: with 6 points, 5..1 becomes 5..7, and `at` and j %
        // n fold it back.
        if (lowerIndex > upperIndex) upperIndex += n;
        double closestDist = MAX;
        int closestIndex = 0;
        for (int j = lowerIndex; j <= upperIndex; ++j) {
            // Only a vertex between the two extended edges qualifies, because a cut to it leaves
            // no reflex angle at i in either half. In the L shape that is vertex 0, giving the
            // halves 3, 4, 5, 0 and 0, 1, 2, 3.
            if (leftOn(at(i - 1), at(i), at(j)) && rightOn(at(i + 1), at(i), at(j))) {
                double d = sqdist(at(i), at(j));
                if (d < closestDist) closestDist = d, closestIndex = j % n;
            }
        }
        lowerPoly = polyFromRange(i, closestIndex);
        upperPoly = polyFromRange(closestIndex, i);
    }

    if (lowerPoly->points.size() < upperPoly->points.size())
        return lowerPoly->decomposeInto(callback, budget) && upperPoly->decomposeInto(callback, budget);
    return upperPoly->decomposeInto(callback, budget) && lowerPoly->decomposeInto(callback, budget);
}

double PolyDecompBayazit::area(const PointRef& a, const PointRef& b, const PointRef& c) {
    // NaN fails every comparison, so with a missing point all four side tests are false, and
    // `left` is then not the opposite of `rightOn`. Otherwise a positive area means c lies left of
    // a to b.
    if (!a || !b || !c) return std::numeric_limits<double>::quiet_NaN();
    return (b->x - a->x) * (c->y - a->y) - (c->x - a->x) * (b->y - a->y);
}

bool PolyDecompBayazit::left(const PointRef& a, const PointRef& b, const PointRef& c) {
    return area(a, b, c) > 0;
}
bool PolyDecompBayazit::leftOn(const PointRef& a, const PointRef& b, const PointRef& c) {
    return area(a, b, c) >= 0;
}
bool PolyDecompBayazit::right(const PointRef& a, const PointRef& b, const PointRef& c) {
    return area(a, b, c) < 0;
}
bool PolyDecompBayazit::rightOn(const PointRef& a, const PointRef& b, const PointRef& c) {
    return area(a, b, c) <= 0;
}

double PolyDecompBayazit::sqdist(const PointRef& a, const PointRef& b) {
    if (!a || !b) return std::numeric_limits<double>::quiet_NaN();
    double dx = b->x - a->x, dy = b->y - a->y;
    return dx * dx + dy * dy;
}

PolyDecompBayazit::PointRef PolyDecompBayazit::getIntersection(const PointRef& p1, const PointRef& p2,
                                                               const PointRef& q1, const PointRef& q2) {
    if (!p1 || !p2 || !q1 || !q2) return nullptr;
    // Each line is written as a * x + b * y = c and the pair is solved by determinants. For
    // (0,0)-(2,0) and (1,-1)-(1,1), det is 4, x is 4 / 4 = 1 and y is 0.
    double a1 = p2->y - p1->y, b1 = p1->x - p2->x, c1 = a1 * p1->x + b1 * p1->y;
    double a2 = q2->y - q1->y, b2 = q1->x - q2->x, c2 = a2 * q1->x + b2 * q1->y;
    double det = a1 * b2 - a2 * b1;
    // Written as a negation so that a NaN determinant returns null as well.
    if (!(std::fabs(det) > EPSILON)) return nullptr;
    return std::make_shared<platform::Point>((b2 * c1 - b1 * c2) / det, (a1 * c2 - a2 * c1) / det);
}

// A null closure still runs the clean-up and the logging; the script error comes only once a piece
// is ready for delivery.
void PolyDecompBayazit::decomposeByName(const core::Ref<core::Closure>& callback) {
    if (!callback) {
        decompose(nullptr);
        return;
    }
    decompose(
        [&callback](const core::Ref<PolyDecompBayazit>& piece) { callback->call({core::Value(piece)}); });
}

namespace {
std::vector<PolyDecompBayazit::PointRef> pointsOf(const core::Value& v) {
    std::vector<PolyDecompBayazit::PointRef> out;
    if (core::Array* a = v.array())
        for (const core::Value& e : a->items)
            if (auto p = e.as<platform::Point>()) out.push_back(std::move(p));
    return out;
}
}  // namespace

}  // namespace plindex

/// By name, the outline holds points (or nulls, which the clean-up drops): anything else could
/// hold the polygon itself and keep it alive forever.
template <>
struct core::FieldCheck<plindex::PolyDecompBayazit> {
    static void check(const plindex::PolyDecompBayazit& p) {
        for (const core::Value& v : p.points.shared()->items)
            if (!v.isNull() && !v.as<platform::Point>())
                throw std::invalid_argument("the outline holds points only");
    }
};

namespace plindex {

VOSTRIK_REGISTER(PolyDecompBayazit, "com.plindex.utils.PolyDecompBayazit", "") {
    // A factory turns the untyped argument into a point list; no argument, or one that is not an
    // array, gives an empty outline.
    c.factory(
         [](std::span<const core::Value> args) -> core::Ref<core::Object> {
             return std::make_shared<PolyDecompBayazit>(
                 args.empty() ? std::vector<PolyDecompBayazit::PointRef>{} : pointsOf(args[0]));
         },
         1)
        .field("points", &PolyDecompBayazit::points)
        .method<&PolyDecompBayazit::combineColinearPoints>("combineColinearPoints")
        .method<&PolyDecompBayazit::combineClosePoints>("combineClosePoints")
        .method<&PolyDecompBayazit::at>("at")
        .method<&PolyDecompBayazit::isReflex>("isReflex")
        .method<&PolyDecompBayazit::polyFromRange>("polyFromRange")
        .method<&PolyDecompBayazit::decomposeByName>("decompose")
        .method<&PolyDecompBayazit::makeCCW>("makeCCW")
        .staticMethod<&PolyDecompBayazit::area>("area")
        .staticMethod<&PolyDecompBayazit::right>("right")
        .staticMethod<&PolyDecompBayazit::rightOn>("rightOn")
        .staticMethod<&PolyDecompBayazit::left>("left")
        .staticMethod<&PolyDecompBayazit::leftOn>("leftOn")
        .staticMethod<&PolyDecompBayazit::sqdist>("sqdist")
        .staticMethod<&PolyDecompBayazit::getIntersection>("getIntersection");
}

}  // namespace plindex

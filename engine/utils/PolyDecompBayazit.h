#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "core/Class.h"
#include "core/Shared.h"
#include "core/Value.h"

namespace platform {
class Point;
}

namespace plindex {

/// Splits a simple polygon into convex pieces (reflex vertices are cut towards the nearest edge
/// hit or the nearest visible vertex) and hands each piece to a callback. Must be held by a Ref.
class PolyDecompBayazit : public core::Object {
    VOSTRIK_CLASS(PolyDecompBayazit)
    using PointRef = core::Ref<platform::Point>;
    using Callback = std::function<void(const core::Ref<PolyDecompBayazit>&)>;

    /// Tolerance of the clean-up and of the parallel test: the smallest normal double.
    static constexpr double EPSILON = 2.2250738585072014e-308;
    /// Starting value of every best distance.
    static constexpr double MAX = 1.7976931348623157e308;

    /// Keeps the caller's point objects (null ones are skipped), drops repeated and collinear
    /// points into new lists and orients the outline counter-clockwise (y up).
    explicit PolyDecompBayazit(std::vector<PointRef> points);

    /// Drops points where the outline runs straight on or folds straight back.
    void combineColinearPoints();
    /// Drops points that coincide with their successor.
    void combineClosePoints();
    /// The point at i wrapped by the point count (i from -n up); null below -n or when empty.
    PointRef at(int i) const;
    bool isReflex(int i) const;
    /// A new polygon on the points lower..upper (wrapping past the end when lower >= upper).
    core::Ref<PolyDecompBayazit> polyFromRange(int lower, int upper) const;
    /// Hands every convex piece to the callback, depth first, smaller half first. Outlines left
    /// with fewer than 3 points, or that cannot be split (self-crossing), deliver what they can
    /// and say why in the log.
    void decompose(const Callback& callback);
    /// Reverses the points unless the outline turns left at its lowest (then right-most) point.
    void makeCCW();

    /// Twice the signed area of the triangle a, b, c.
    static double area(const PointRef& a, const PointRef& b, const PointRef& c);
    static bool left(const PointRef& a, const PointRef& b, const PointRef& c);
    static bool leftOn(const PointRef& a, const PointRef& b, const PointRef& c);
    static bool right(const PointRef& a, const PointRef& b, const PointRef& c);
    static bool rightOn(const PointRef& a, const PointRef& b, const PointRef& c);
    static double sqdist(const PointRef& a, const PointRef& b);
    /// Where the infinite lines p1-p2 and q1-q2 meet; null when they are parallel.
    static PointRef getIntersection(const PointRef& p1, const PointRef& p2, const PointRef& q1,
                                    const PointRef& q2);

    /// `at` for any index (and its neighbours) without overflow.
    PointRef wrapped(int64_t i) const;

    /// The outline; the shared array scripts read, so a script's change is the one decomposed.
    core::ArrayOf<platform::Point> points;

    /// `decompose` reached by name: the callback is a closure taking one piece.
    void decomposeByName(const core::Ref<core::Closure>& callback);

private:
    /// Drops, in place, elements that are no point (a script may have put them there).
    void dropNonPoints();
    /// Returns false once the split budget is spent (the outline is degenerate).
    bool decomposeInto(const Callback& callback, int& budget);
};

}  // namespace plindex

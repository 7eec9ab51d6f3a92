/*
 * Checks boxes, casts rays against them and merges them. The ray cast narrows one interval of ray
 * fractions, tmin to tmax, axis by axis, and misses as soon as it is empty.
 */
#include "physics/collision/P2AABB.h"

#include "physics/collision/P2RayCastInput.h"
#include "physics/collision/P2RayCastOutput.h"
#include "physics/common/math/P2Math.h"

namespace physics {

bool P2AABB::isValid() const {
    const double dX = upperBound.x - lowerBound.x;
    const double dY = upperBound.y - lowerBound.y;
    return dX >= 0.0 && dY >= 0.0 && lowerBound.isValid() && upperBound.isValid();
}

bool P2AABB::rayCast(P2RayCastOutput& output, const P2RayCastInput& input) const {
    double tmin = -P2Math::MAX_VALUE;
    double tmax = P2Math::MAX_VALUE;
    const P2Vec2& p = input.p1;
    const P2Vec2 d(input.p2.x - input.p1.x, input.p2.y - input.p1.y);

    // The same slab test on x, then on y; the normal points along the slab entered last.
    static constexpr double P2Vec2::*kAxes[2] = {&P2Vec2::x, &P2Vec2::y};
    for (int i = 0; i < 2; ++i) {
        double P2Vec2::*const axis = kAxes[i];
        double P2Vec2::*const other = kAxes[1 - i];
        // Parallel to this slab, where dividing by d would fail: the start point alone decides,
        // and a start on the boundary counts as inside.
        if (P2Math::abs(d.*axis) < P2Math::MIN_VALUE) {
            if (p.*axis < lowerBound.*axis || upperBound.*axis < p.*axis) return false;
            continue;
        }
        const double inv = 1.0 / d.*axis;
        double t1 = (lowerBound.*axis - p.*axis) * inv;
        double t2 = (upperBound.*axis - p.*axis) * inv;
        double s = -1.0;
        // With a box from x = 2 to 4, a ray from 0 to 10 gives 0.2 and 0.4, normal -1. From 10 to
        // 0 it gives 0.8 and 0.6, so they are swapped and the normal is +1.
        if (t1 > t2) {
            const double t3 = t1;
            t1 = t2;
            t2 = t3;
            s = 1.0;
        }
        // The other axis may still reject the ray, so output.normal can change even on a miss.
        if (t1 > tmin) {
            output.normal.*axis = s;
            output.normal.*other = 0.0;
            tmin = t1;
        }
        tmax = P2Math::min(tmax, t2);
        if (tmin > tmax) return false;
    }
    output.fraction = tmin;
    return true;
}

// The union also covers the gap between the boxes: (0, 0)-(1, 1) with (3, -1)-(4, 0) gives (0,
// -1)-(4, 1).
void P2AABB::combine(const P2AABB& aabb1, const P2AABB& aabb2) {
    const double lx = P2Math::min(aabb1.lowerBound.x, aabb2.lowerBound.x);
    const double ly = P2Math::min(aabb1.lowerBound.y, aabb2.lowerBound.y);
    const double ux = P2Math::max(aabb1.upperBound.x, aabb2.upperBound.x);
    const double uy = P2Math::max(aabb1.upperBound.y, aabb2.upperBound.y);
    lowerBound.x = lx;
    lowerBound.y = ly;
    upperBound.x = ux;
    upperBound.y = uy;
}

}  // namespace physics

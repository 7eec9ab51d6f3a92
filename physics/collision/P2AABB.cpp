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
    const double dX = input.p2.x - input.p1.x;
    const double dY = input.p2.y - input.p1.y;

    if (P2Math::abs(dX) < P2Math::MIN_VALUE) {
        if (p.x < lowerBound.x || upperBound.x < p.x) return false;
    } else {
        const double inv = 1.0 / dX;
        double t1 = (lowerBound.x - p.x) * inv;
        double t2 = (upperBound.x - p.x) * inv;
        double s = -1.0;
        if (t1 > t2) {
            const double t3 = t1;
            t1 = t2;
            t2 = t3;
            s = 1.0;
        }
        if (t1 > tmin) {
            output.normal.x = s;
            output.normal.y = 0.0;
            tmin = t1;
        }
        tmax = P2Math::min(tmax, t2);
        if (tmin > tmax) return false;
    }
    if (P2Math::abs(dY) < P2Math::MIN_VALUE) {
        if (p.y < lowerBound.y || upperBound.y < p.y) return false;
    } else {
        const double inv = 1.0 / dY;
        double t1 = (lowerBound.y - p.y) * inv;
        double t2 = (upperBound.y - p.y) * inv;
        double s = -1.0;
        if (t1 > t2) {
            const double t3 = t1;
            t1 = t2;
            t2 = t3;
            s = 1.0;
        }
        if (t1 > tmin) {
            output.normal.y = s;
            output.normal.x = 0.0;
            tmin = t1;
        }
        tmax = P2Math::min(tmax, t2);
        if (tmin > tmax) return false;
    }
    output.fraction = tmin;
    return true;
}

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

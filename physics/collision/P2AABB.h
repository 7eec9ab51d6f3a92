#pragma once

#include "physics/common/math/P2Vec2.h"

namespace physics {

class P2RayCastInput;
class P2RayCastOutput;

/// Axis-aligned bounding box (physics units).
class P2AABB {
public:
    P2Vec2 lowerBound;
    P2Vec2 upperBound;

    P2AABB() = default;
    P2AABB(const P2Vec2& lower, const P2Vec2& upper) : lowerBound(lower), upperBound(upper) {}

    /// lower <= upper on both axes and all corners finite.
    bool isValid() const;
    P2Vec2 getCenter() const {
        return P2Vec2((lowerBound.x + upperBound.x) * 0.5, (lowerBound.y + upperBound.y) * 0.5);
    }
    /// Half sizes.
    P2Vec2 getExtents() const {
        return P2Vec2((upperBound.x - lowerBound.x) * 0.5, (upperBound.y - lowerBound.y) * 0.5);
    }
    /// True when this box encloses aabb, boundaries included.
    bool contains(const P2AABB& aabb) const {
        return (lowerBound.x <= aabb.lowerBound.x) & (lowerBound.y <= aabb.lowerBound.y) &
               (aabb.upperBound.x <= upperBound.x) & (aabb.upperBound.y <= upperBound.y);
    }
    /// Slab test; writes output.fraction only on a hit. Ignores input.maxFraction.
    bool rayCast(P2RayCastOutput& output, const P2RayCastInput& input) const;
    /// Touching boxes overlap.
    bool testOverlap(const P2AABB& other) const {
        // Evaluated without branches: the tree walks call this for every node they visit.
        const bool apart =
            (other.lowerBound.x - upperBound.x > 0.0) | (other.lowerBound.y - upperBound.y > 0.0) |
            (lowerBound.x - other.upperBound.x > 0.0) | (lowerBound.y - other.upperBound.y > 0.0);
        return !apart;
    }
    /// This box becomes the union of the two (either may be this box).
    void combine(const P2AABB& aabb1, const P2AABB& aabb2);
};

}  // namespace physics

#pragma once

#include "physics/common/math/P2Vec2.h"

namespace physics {

/// A ray segment p1 + t (p2 - p1), t in [0, maxFraction].
class P2RayCastInput {
public:
    P2Vec2 p1;
    P2Vec2 p2;
    double maxFraction = 1.0;

    P2RayCastInput() = default;
    P2RayCastInput(const P2Vec2& a, const P2Vec2& b, double maxFraction_ = 1.0)
        : p1(a), p2(b), maxFraction(maxFraction_) {}
    /// The segment's ends are copied from the vectors given; one left out is (0, 0).
    P2RayCastInput(const P2Vec2* a, const P2Vec2* b, double maxFraction_)
        : p1(a ? *a : P2Vec2()), p2(b ? *b : P2Vec2()), maxFraction(maxFraction_) {}
};

}  // namespace physics

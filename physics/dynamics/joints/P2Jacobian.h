#pragma once

#include "physics/common/math/P2Vec2.h"

namespace physics {

/// One constraint row over two bodies: linear and angular parts for each.
class P2Jacobian {
public:
    P2Vec2 linearA;
    double angularA = 0.0;
    P2Vec2 linearB;
    double angularB = 0.0;

    void setZero() {
        linearA.setZero();
        angularA = 0.0;
        linearB.setZero();
        angularB = 0.0;
    }
    void set(const P2Vec2& x1, double a1, const P2Vec2& x2, double a2) {
        linearA = x1;
        angularA = a1;
        linearB = x2;
        angularB = a2;
    }
    /// The row times the velocities (x1, a1) of body A and (x2, a2) of body B.
    double compute(const P2Vec2& x1, double a1, const P2Vec2& x2, double a2) const {
        return (linearA.x * x1.x + linearA.y * x1.y) + angularA * a1 + (linearB.x * x2.x + linearB.y * x2.y) +
               angularB * a2;
    }
};

}  // namespace physics

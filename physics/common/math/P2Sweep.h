#pragma once

#include "physics/common/math/P2Vec2.h"

namespace physics {

class P2Transform;

/// Motion of a body's centre of mass over one step (angles in radians, t0 a step fraction).
class P2Sweep {
public:
    P2Vec2 localCenter;
    P2Vec2 c0;
    P2Vec2 c;
    double a0 = 0.0;
    double a = 0.0;
    double t0 = 0.0;

    void set(const P2Sweep& other) { *this = other; }
    P2Sweep copy() const { return *this; }
    /// Body transform at fraction alpha of the step, written into xf.
    void getTransform(P2Transform& xf, double alpha) const;
    /// Moves the start of the sweep forward to time t.
    void advance(double t);
};

}  // namespace physics

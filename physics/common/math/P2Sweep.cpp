/*
 * Blends a body's motion linearly between its start (c0, a0) and its end (c, a), and can move that
 * start forward.
 */
#include "physics/common/math/P2Sweep.h"

#include "physics/common/math/P2Math.h"
#include "physics/common/math/P2Transform.h"

namespace physics {

void P2Sweep::getTransform(P2Transform& xf, double alpha) const {
    xf.position.x = (1.0 - alpha) * c0.x + alpha * c.x;
    xf.position.y = (1.0 - alpha) * c0.y + alpha * c.y;
    const double angle = (1.0 - alpha) * a0 + alpha * a;
    xf.R.set(angle);
    const P2Mat22& tMat = xf.R;
    // The blended point is the centre of mass; taking off the rotated localCenter leaves the
    // body's origin, so R must be set first.
    xf.position.x -= tMat.col1.x * localCenter.x + tMat.col2.x * localCenter.y;
    xf.position.y -= tMat.col1.y * localCenter.x + tMat.col2.y * localCenter.y;
}

void P2Sweep::advance(double t) {
    if (t0 < t && 1.0 - t0 > P2Math::MIN_VALUE) {
        // Alpha is the share of the remaining motion: from t0 = 0.5 to t = 0.75 it is 0.5.
        const double alpha = (t - t0) / (1.0 - t0);
        c0.x = alpha * c.x + (1.0 - alpha) * c0.x;
        c0.y = alpha * c.y + (1.0 - alpha) * c0.y;
        a0 = alpha * a + (1.0 - alpha) * a0;
        t0 = t;
    }
}

}  // namespace physics

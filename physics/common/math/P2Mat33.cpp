/*
 * Adds and resets matrices held by columns, and solves linear systems with the whole matrix or its
 * upper-left block.
 */
#include "physics/common/math/P2Mat33.h"

#include "physics/common/math/P2Mat22.h"

namespace physics {

void P2Mat33::addM(const P2Mat33& m) {
    col1.add(m.col1);
    col2.add(m.col2);
    col3.add(m.col3);
}

void P2Mat33::setIdentity() {
    col1.set(1.0, 0.0, 0.0);
    col2.set(0.0, 1.0, 0.0);
    col3.set(0.0, 0.0, 1.0);
}

void P2Mat33::setZero() {
    col1.setZero();
    col2.setZero();
    col3.setZero();
}

P2Vec2& P2Mat33::solve22(P2Vec2& out, double bX, double bY) const {
    // The upper-left 2x2 block, solved as a P2Mat22 would.
    P2Mat22 block;
    // The z entries and col3 play no part here.
    block.col1.set(col1.x, col1.y);
    block.col2.set(col2.x, col2.y);
    return block.solve(out, bX, bY);
}

P2Vec3& P2Mat33::solve33(P2Vec3& out, double bX, double bY, double bZ) const {
    const double a11 = col1.x, a21 = col1.y, a31 = col1.z;
    const double a12 = col2.x, a22 = col2.y, a32 = col2.z;
    const double a13 = col3.x, a23 = col3.y, a33 = col3.z;
    // The determinant is col1 dotted with the cross product of col2 and col3.
    double det =
        a11 * (a22 * a33 - a32 * a23) + a21 * (a32 * a13 - a12 * a33) + a31 * (a12 * a23 - a22 * a13);
    // Only an exact zero counts as singular; it then stays as the factor and zeroes every result.
    if (det != 0.0) det = 1.0 / det;
    // Each unknown is the determinant with b in place of its column, times the reciprocal. A
    // diagonal of 2, 4, 5 with b = (2, 8, 15) gives (1, 2, 3).
    out.x =
        det * (bX * (a22 * a33 - a32 * a23) + bY * (a32 * a13 - a12 * a33) + bZ * (a12 * a23 - a22 * a13));
    out.y = det * (a11 * (bY * a33 - bZ * a23) + a21 * (bZ * a13 - bX * a33) + a31 * (bX * a23 - bY * a13));
    out.z = det * (a11 * (a22 * bZ - a32 * bY) + a21 * (a32 * bX - a12 * bZ) + a31 * (a12 * bY - a22 * bX));
    return out;
}

}  // namespace physics

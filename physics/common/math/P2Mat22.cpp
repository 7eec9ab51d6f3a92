/*
 * Builds rotation matrices from angles, reads the angle back, and inverts matrices or solves 2x2
 * systems through the determinant.
 */
#include "physics/common/math/P2Mat22.h"

#include <cmath>

namespace physics {

P2Mat22 P2Mat22::fromAngle(double angle) {
    P2Mat22 m;
    m.set(angle);
    return m;
}

P2Mat22 P2Mat22::fromVV(const P2Vec2& c1, const P2Vec2& c2) {
    P2Mat22 m;
    m.setVV(c1, c2);
    return m;
}

void P2Mat22::set(double angle) {
    const double c = std::cos(angle), s = std::sin(angle);
    col1.x = c;
    col2.x = -s;
    col1.y = s;
    col2.y = c;
}

void P2Mat22::addM(const P2Mat22& m) {
    col1.x += m.col1.x;
    col1.y += m.col1.y;
    col2.x += m.col2.x;
    col2.y += m.col2.y;
}

void P2Mat22::setAngle(double angle) {
    col1.x = std::cos(angle);
    col1.y = std::sin(angle);
    // The second column is the first turned by a quarter, so both reuse the values just stored in
    // col1.
    col2.x = -col1.y;
    col2.y = col1.x;
}

double P2Mat22::getAngle() const {
    return std::atan2(col1.y, col1.x);
}

P2Mat22& P2Mat22::getInverse(P2Mat22& out) const {
    // All four entries are read before out is written, so out may be this matrix.
    const double a = col1.x, b = col2.x, c = col1.y, d = col2.y;
    double det = a * d - b * c;
    if (det != 0.0) det = 1.0 / det;
    out.col1.x = det * d;
    out.col2.x = -det * b;
    out.col1.y = -det * c;
    out.col2.y = det * a;
    return out;
}

P2Vec2& P2Mat22::solve(P2Vec2& out, double bX, double bY) const {
    const double a11 = col1.x, a12 = col2.x, a21 = col1.y, a22 = col2.y;
    double det = a11 * a22 - a12 * a21;
    if (det != 0.0) det = 1.0 / det;
    // Cramer's rule: columns (2, 0) and (0, 4) with b = (2, 8) give a factor of 1/8 and out = (1,
    // 2).
    out.x = det * (a22 * bX - a12 * bY);
    out.y = det * (a11 * bY - a21 * bX);
    return out;
}

}  // namespace physics

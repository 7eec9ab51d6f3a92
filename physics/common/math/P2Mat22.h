#pragma once

#include "physics/common/math/P2Vec2.h"

namespace physics {

/// 2x2 matrix by columns: a rotation, or the effective mass of two-point constraints.
class P2Mat22 {
public:
    /// A new matrix has both columns (0, 1); set it before use.
    P2Vec2 col1{0.0, 1.0};
    P2Vec2 col2{0.0, 1.0};

    P2Mat22() = default;

    /// A new rotation matrix for an angle in radians.
    static P2Mat22 fromAngle(double angle);
    static P2Mat22 fromVV(const P2Vec2& c1, const P2Vec2& c2);

    /// Rotation by angle (radians).
    void set(double angle);
    void setVV(const P2Vec2& c1, const P2Vec2& c2) {
        col1 = c1;
        col2 = c2;
    }
    P2Mat22 copy() const { return *this; }
    void setM(const P2Mat22& m) {
        col1 = m.col1;
        col2 = m.col2;
    }
    void addM(const P2Mat22& m);
    P2Vec2 multiplyV(const P2Vec2& v) const {
        return P2Vec2(col1.x * v.x + col2.x * v.y, col1.y * v.x + col2.y * v.y);
    }
    void setIdentity() {
        col1.set(1.0, 0.0);
        col2.set(0.0, 1.0);
    }
    void setZero() {
        col1.setZero();
        col2.setZero();
    }
    /// Same matrix as set(angle).
    void setAngle(double angle);
    /// Angle in radians of the first column.
    double getAngle() const;
    /// Writes the inverse into out (the zero matrix when singular) and returns out.
    P2Mat22& getInverse(P2Mat22& out) const;
    /// Solves this * out = (bX, bY); (0, 0) when singular. Returns out.
    P2Vec2& solve(P2Vec2& out, double bX, double bY) const;
    void abs() {
        col1.abs();
        col2.abs();
    }
};

}  // namespace physics

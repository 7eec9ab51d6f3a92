#pragma once

#include "physics/common/math/P2Vec2.h"
#include "physics/common/math/P2Vec3.h"

namespace physics {

/// 3x3 matrix by columns, for the joints' combined constraints. A new one is zero.
class P2Mat33 {
public:
    P2Vec3 col1;
    P2Vec3 col2;
    P2Vec3 col3;

    P2Mat33() = default;
    P2Mat33(const P2Vec3& c1, const P2Vec3& c2, const P2Vec3& c3) : col1(c1), col2(c2), col3(c3) {}
    /// Each column takes its vector's values; a column left out is zero.
    P2Mat33(const P2Vec3* c1, const P2Vec3* c2, const P2Vec3* c3)
        : col1(c1 ? *c1 : P2Vec3()), col2(c2 ? *c2 : P2Vec3()), col3(c3 ? *c3 : P2Vec3()) {}

    void setVVV(const P2Vec3& c1, const P2Vec3& c2, const P2Vec3& c3) {
        col1 = c1;
        col2 = c2;
        col3 = c3;
    }
    P2Mat33 copy() const { return *this; }
    void setM(const P2Mat33& m) {
        col1 = m.col1;
        col2 = m.col2;
        col3 = m.col3;
    }
    void addM(const P2Mat33& m);
    void setIdentity();
    void setZero();
    /// Solves the upper-left 2x2 block; (0, 0) when singular. Returns out.
    P2Vec2& solve22(P2Vec2& out, double bX, double bY) const;
    /// Solves the whole system by Cramer's rule; (0, 0, 0) when singular. Returns out.
    P2Vec3& solve33(P2Vec3& out, double bX, double bY, double bZ) const;
};

}  // namespace physics

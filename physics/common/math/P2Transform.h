#pragma once

#include "physics/common/math/P2Mat22.h"
#include "physics/common/math/P2Vec2.h"

namespace physics {

/// Placement of a body or shape: translation and rotation (physics units).
class P2Transform {
public:
    P2Vec2 position;
    P2Mat22 R;

    P2Transform() = default;
    P2Transform(const P2Vec2& pos, const P2Mat22& r) : position(pos), R(r) {}
    /// Takes pos's and r's values when pos is given; without it the new transform's own values.
    P2Transform(const P2Vec2* pos, const P2Mat22* r) {
        if (!pos) return;
        position = *pos;
        if (r) R.setM(*r);
    }

    void initialize(const P2Vec2& pos, const P2Mat22& r) {
        position = pos;
        R.setM(r);
    }
    void setIdentity() {
        position.setZero();
        R.setIdentity();
    }
    void set(const P2Transform& x) {
        position = x.position;
        R.setM(x.R);
    }
    double getAngle() const;
    /// World point of local point v.
    P2Vec2 multiply(const P2Vec2& v) const {
        return P2Vec2(position.x + R.col1.x * v.x + R.col2.x * v.y,
                      position.y + R.col1.y * v.x + R.col2.y * v.y);
    }
};

}  // namespace physics

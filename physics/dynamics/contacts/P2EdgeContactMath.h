#pragma once

#include "physics/common/math/P2Math.h"
#include "physics/common/math/P2Transform.h"

namespace physics {

/// Rotation and transform products of the edge colliders, written into an out parameter; one
/// implementation behind the same-named members of P2EdgeAndCircleContact and P2PolyAndEdgeContact.
class P2EdgeContactMath {
public:
    /// out = R v.
    static void multiplyRotationVector(const P2Mat22& R, const P2Vec2& v, P2Vec2& out) {
        out = P2Vec2(R.col1.x * v.x + R.col2.x * v.y, R.col1.y * v.x + R.col2.y * v.y);
    }
    /// out = R^T v.
    static void multiplyRotationVectorInverse(const P2Mat22& R, const P2Vec2& v, P2Vec2& out) {
        out = P2Vec2(P2Math::dot(R.col1, v), P2Math::dot(R.col2, v));
    }
    /// out = xf.R v + xf.position.
    static void multiplyTransformVector(const P2Transform& xf, const P2Vec2& v, P2Vec2& out) {
        multiplyRotationVector(xf.R, v, out);
        out.add(xf.position);
    }
    /// out = A^T B.
    static void multiplyRotationsInverse(const P2Mat22& A, const P2Mat22& B, P2Mat22& out) {
        const P2Vec2 c1(P2Math::dot(A.col1, B.col1), P2Math::dot(A.col2, B.col1));
        const P2Vec2 c2(P2Math::dot(A.col1, B.col2), P2Math::dot(A.col2, B.col2));
        out.col1 = c1;
        out.col2 = c2;
    }
    /// out = the transform of B relative to A, worked out in `mat` (A^T B) and `temp2`
    /// (B.position - A.position).
    static void multiplyTransformsInverse(const P2Transform& A, const P2Transform& B, P2Transform& out,
                                          P2Mat22& mat, P2Vec2& temp2) {
        P2Mat22 product;
        multiplyRotationsInverse(A.R, B.R, product);
        const P2Vec2 difference = B.position - A.position;
        mat = product;
        temp2 = difference;
        multiplyRotationVectorInverse(A.R, difference, out.position);
        out.R = product;
    }
};

}  // namespace physics

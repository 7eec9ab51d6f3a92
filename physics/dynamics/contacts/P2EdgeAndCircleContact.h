#pragma once

#include "physics/dynamics/contacts/P2Contact.h"

namespace physics {

class P2Vec2;

class P2Mat22;

class P2CircleShape;
class P2EdgeShape;
class P2Transform;

/// Edge (fixture A) against circle (fixture B); a vertex contact is left to the neighbouring
/// edge when the ghost vertex shows the centre lies in that edge's face region.
class P2EdgeAndCircleContact : public P2Contact {
public:
    void evaluate() override;
    /// out = R v.
    static void multiplyRotationVector(const P2Mat22& R, const P2Vec2& v, P2Vec2& out);
    /// out = R^T v.
    static void multiplyRotationVectorInverse(const P2Mat22& R, const P2Vec2& v, P2Vec2& out);
    /// out = xf.R v + xf.position.
    static void multiplyTransformVector(const P2Transform& xf, const P2Vec2& v, P2Vec2& out);
    /// out = A^T B.
    static void multiplyRotationsInverse(const P2Mat22& A, const P2Mat22& B, P2Mat22& out);
    /// out = the transform of B relative to A.
    static void multiplyTransformsInverse(const P2Transform& A, const P2Transform& B, P2Transform& out);
    static void p2CollideEdgeAndCircle(P2Manifold& manifold, const P2EdgeShape& edgeA, const P2Transform& xfA,
                                       const P2CircleShape& circleB, const P2Transform& xfB);
};

}  // namespace physics

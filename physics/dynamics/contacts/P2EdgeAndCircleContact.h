#pragma once

#include <memory>

#include "physics/common/math/P2Mat22.h"
#include "physics/common/math/P2Vec2.h"
#include "physics/dynamics/contacts/P2Contact.h"

namespace physics {

class P2CircleShape;
class P2EdgeShape;
class P2Transform;

/// Edge (fixture A) against circle (fixture B); a vertex contact is left to the neighbouring
/// edge when the ghost vertex shows the centre lies in that edge's face region.
class P2EdgeAndCircleContact : public P2Contact {
public:
    // Working vectors of the collision running now, shared by every edge-circle contact and
    // rewritten by every collision: the circle centre in the edge's frame (q) and in the world
    // (temp1), the closest feature point (p), the edge vector (e); `multiplyTransformsInverse`
    // leaves its rotation product in `mat` and its position difference in `temp2`.
    static P2Vec2 q, p, e, temp1, temp2;
    static P2Mat22 mat;
    /// The edge of this contact's last collision, whose vertices are its `m_v0` to `m_v3`.
    const P2EdgeShape* m_edge = nullptr;
    /// What keeps `m_edge` alive when a script handed the edge in by name.
    std::shared_ptr<void> m_heldEdge;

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
    void p2CollideEdgeAndCircle(P2Manifold& manifold, const P2EdgeShape& edgeA, const P2Transform& xfA,
                                const P2CircleShape& circleB, const P2Transform& xfB);
};

}  // namespace physics

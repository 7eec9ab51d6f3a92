#pragma once

#include "physics/common/P2Settings.h"
#include "physics/common/math/P2Vec2.h"

namespace physics {

class P2Manifold;
class P2Transform;

/// A manifold evaluated for two transforms: world normal (A to B) and world points.
class P2WorldManifold {
public:
    P2Vec2 m_normal;
    P2Vec2 m_points[P2Settings::p2_maxManifoldPoints];
    /// Set when an owner outside the physics handed the normal or the points out: before they are
    /// rewritten, `s_beforeRewrite` lets that owner keep the values handed out.
    bool m_handedOut = false;
    static void (*s_beforeRewrite)(P2WorldManifold& manifold);

    void reset();
    /// Evaluates manifold; a manifold without points leaves this record as it was.
    void initialize(const P2Manifold& manifold, const P2Transform& xfA, double radiusA,
                    const P2Transform& xfB, double radiusB);
    /// Midpoint of the first two points.
    P2Vec2 getPoint() const;
};

}  // namespace physics

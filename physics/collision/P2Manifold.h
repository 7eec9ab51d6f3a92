#pragma once

#include "physics/collision/P2ContactID.h"
#include "physics/common/P2Settings.h"
#include "physics/common/math/P2Vec2.h"

namespace physics {

/// One contact point of a manifold with its accumulated impulses.
class P2ManifoldPoint {
public:
    /// Meaning depends on the manifold type (see P2Manifold).
    P2Vec2 m_localPoint;
    double m_normalImpulse = 0.0;
    double m_tangentImpulse = 0.0;
    P2ContactID m_id;

    void reset();
    void set(const P2ManifoldPoint& m);
};

/// Up to two contact points of a pair of shapes, in the shapes' local frames.
class P2Manifold {
public:
    static constexpr int e_circles = 1;
    static constexpr int e_faceA = 2;
    static constexpr int e_faceB = 4;

    P2ManifoldPoint m_points[P2Settings::p2_maxManifoldPoints];
    P2Vec2 m_localPlaneNormal;
    P2Vec2 m_localPoint;
    int m_type = 0;
    int m_pointCount = 0;

    void reset();
    /// Copies every point (stale ones included) and the rest of m.
    void set(const P2Manifold& m);
    P2Manifold copy() const {
        P2Manifold r;
        r.set(*this);
        return r;
    }
};

}  // namespace physics

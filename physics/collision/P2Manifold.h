#pragma once

#include "physics/collision/P2ContactID.h"
#include "physics/common/P2Settings.h"
#include "physics/common/math/P2Vec2.h"

namespace physics {

class P2Transform;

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
    P2Manifold copy() const { P2Manifold r; r.set(*this); return r; }
};

/// A manifold evaluated for two transforms: world normal (A to B) and world points.
class P2WorldManifold {
public:
    P2Vec2 m_normal;
    P2Vec2 m_points[P2Settings::p2_maxManifoldPoints];

    void reset();
    /// Evaluates manifold; a manifold without points leaves this record as it was.
    void initialize(const P2Manifold& manifold, const P2Transform& xfA, double radiusA, const P2Transform& xfB,
                    double radiusB);
    /// Midpoint of the first two points.
    P2Vec2 getPoint() const;
};

/// Clipping record of the polygon collider.
class ClipVertex {
public:
    P2Vec2 v;
    P2ContactID id;

    void set(const ClipVertex& other) { v = other.v; id.set(other.id); }
};

}  // namespace physics

/*
 * Clears and copies contact manifolds by value, the manifold's methods working through those of
 * its points.
 */
#include "physics/collision/P2Manifold.h"

namespace physics {

void P2ManifoldPoint::reset() {
    m_localPoint.setZero();
    m_normalImpulse = 0.0;
    m_tangentImpulse = 0.0;
    m_id.set_key(0);
}

void P2ManifoldPoint::set(const P2ManifoldPoint& m) {
    m_localPoint = m.m_localPoint;
    m_normalImpulse = m.m_normalImpulse;
    m_tangentImpulse = m.m_tangentImpulse;
    m_id.set(m.m_id);
}

void P2Manifold::reset() {
    for (auto& p : m_points) p.reset();
    m_localPlaneNormal.setZero();
    m_localPoint.setZero();
    // Zero is none of the e_ type values, so a cleared manifold matches no case of a switch on the
    // type.
    m_type = 0;
    m_pointCount = 0;
}

void P2Manifold::set(const P2Manifold& m) {
    m_pointCount = m.m_pointCount;
    for (int i = 0; i < P2Settings::p2_maxManifoldPoints; ++i) m_points[i].set(m.m_points[i]);
    m_localPlaneNormal = m.m_localPlaneNormal;
    m_localPoint = m.m_localPoint;
    m_type = m.m_type;
}

}  // namespace physics

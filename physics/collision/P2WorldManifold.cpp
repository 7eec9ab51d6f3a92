/*
 * Turns a manifold stored in local frames into a world normal and world points, using two
 * transforms and the shapes' radii. The record is cleared first, then the manifold type decides
 * which shape carries the reference plane; the face cases share one helper with the roles of the
 * shapes swapped. Clearing is also the moment at which an outside owner is told that values it
 * handed out are about to change, so it must come before any write.
 */
#include "physics/collision/P2WorldManifold.h"

#include <cmath>

#include "physics/collision/P2Manifold.h"
#include "physics/common/math/P2Math.h"

namespace physics {

namespace {
// The points of a face manifold, midway between the two surfaces: the plane is fixed on the shape
// at planeXf (radius planeRadius), the clip points on the shape at clipXf; normal is the plane's
// world normal.
inline void facePoints(P2Vec2* points, const P2Manifold& manifold, const P2Vec2& normal,
                       const P2Transform& planeXf, double planeRadius, const P2Transform& clipXf,
                       double clipRadius) {
    const P2Vec2 planePoint = P2Math::mulX(planeXf, manifold.m_localPoint);
    for (int i = 0; i < manifold.m_pointCount; ++i) {
        const P2Vec2 clipPoint = P2Math::mulX(clipXf, manifold.m_points[i].m_localPoint);
        // With both radii 0.1 and the clip point 0.05 in front of the plane, s is -0.05 and the
        // point moves back to 0.025, halfway between the surfaces at 0.1 and -0.05.
        const double s = planeRadius - P2Math::dot(clipPoint - planePoint, normal) - clipRadius;
        points[i].set(clipPoint.x + 0.5 * s * normal.x, clipPoint.y + 0.5 * s * normal.y);
    }
}
}  // namespace

void (*P2WorldManifold::s_beforeRewrite)(P2WorldManifold&) = nullptr;

void P2WorldManifold::reset() {
    if (m_handedOut) [[unlikely]] {
        // Cleared before the call, so a reset made from inside the hook doesn't call it again. The
        // hook still sees the old values, as zeroing comes after it.
        m_handedOut = false;
        if (s_beforeRewrite) s_beforeRewrite(*this);
    }
    m_normal.setZero();
    for (auto& p : m_points) p.setZero();
}

void P2WorldManifold::initialize(const P2Manifold& manifold, const P2Transform& xfA, double radiusA,
                                 const P2Transform& xfB, double radiusB) {
    // Leaving before reset also keeps m_handedOut set and the hook uncalled.
    if (manifold.m_pointCount == 0) return;
    reset();
    switch (manifold.m_type) {
        case P2Manifold::e_circles: {
            const P2Vec2 pointA = P2Math::mulX(xfA, manifold.m_localPoint);
            const P2Vec2 pointB = P2Math::mulX(xfB, manifold.m_points[0].m_localPoint);
            const double dX = pointB.x - pointA.x, dY = pointB.y - pointA.y;
            const double d2 = dX * dX + dY * dY;
            if (d2 > 0.0) {
                const double d = std::sqrt(d2);
                m_normal.set(dX / d, dY / d);
            } else {
                // Coinciding centres have no direction, so a fixed unit normal avoids dividing by
                // zero.
                m_normal.set(1.0, 0.0);
            }
            // The surface points facing each other: centres 3 apart on x with radii of 2 give 2
            // and 1, and the contact lies at 1.5.
            const P2Vec2 cA(pointA.x + radiusA * m_normal.x, pointA.y + radiusA * m_normal.y);
            const P2Vec2 cB(pointB.x - radiusB * m_normal.x, pointB.y - radiusB * m_normal.y);
            m_points[0].set(0.5 * (cA.x + cB.x), 0.5 * (cA.y + cB.y));
            break;
        }
        case P2Manifold::e_faceA: {
            const P2Vec2 normal = P2Math::mulMV(xfA.R, manifold.m_localPlaneNormal);
            m_normal = normal;
            facePoints(m_points, manifold, normal, xfA, radiusA, xfB, radiusB);
            break;
        }
        case P2Manifold::e_faceB: {
            const P2Vec2 normal = P2Math::mulMV(xfB.R, manifold.m_localPlaneNormal);
            // The plane's normal points out of B, so it is negated to run from A to B; facePoints
            // still needs the original, as it measures from B's plane.
            m_normal.set(-normal.x, -normal.y);
            facePoints(m_points, manifold, normal, xfB, radiusB, xfA, radiusA);
            break;
        }
        default:
            break;
    }
}

P2Vec2 P2WorldManifold::getPoint() const {
    return P2Vec2((m_points[0].x + m_points[1].x) * 0.5, (m_points[0].y + m_points[1].y) * 0.5);
}

}  // namespace physics

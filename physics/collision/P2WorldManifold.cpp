#include "physics/collision/P2WorldManifold.h"

#include <cmath>

#include "physics/collision/P2Manifold.h"
#include "physics/common/math/P2Math.h"

namespace physics {

void P2WorldManifold::reset() {
    m_normal.setZero();
    for (auto& p : m_points) p.setZero();
}

void P2WorldManifold::initialize(const P2Manifold& manifold, const P2Transform& xfA, double radiusA,
                                 const P2Transform& xfB, double radiusB) {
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
                m_normal.set(1.0, 0.0);
            }
            const P2Vec2 cA(pointA.x + radiusA * m_normal.x, pointA.y + radiusA * m_normal.y);
            const P2Vec2 cB(pointB.x - radiusB * m_normal.x, pointB.y - radiusB * m_normal.y);
            m_points[0].set(0.5 * (cA.x + cB.x), 0.5 * (cA.y + cB.y));
            break;
        }
        case P2Manifold::e_faceA: {
            const P2Vec2 normal = P2Math::mulMV(xfA.R, manifold.m_localPlaneNormal);
            const P2Vec2 planePoint = P2Math::mulX(xfA, manifold.m_localPoint);
            m_normal = normal;
            for (int i = 0; i < manifold.m_pointCount; ++i) {
                const P2Vec2 clipPoint = P2Math::mulX(xfB, manifold.m_points[i].m_localPoint);
                const double s = radiusA - P2Math::dot(clipPoint - planePoint, normal) - radiusB;
                m_points[i].set(clipPoint.x + 0.5 * s * normal.x, clipPoint.y + 0.5 * s * normal.y);
            }
            break;
        }
        case P2Manifold::e_faceB: {
            const P2Vec2 normal = P2Math::mulMV(xfB.R, manifold.m_localPlaneNormal);
            const P2Vec2 planePoint = P2Math::mulX(xfB, manifold.m_localPoint);
            m_normal.set(-normal.x, -normal.y);
            for (int i = 0; i < manifold.m_pointCount; ++i) {
                const P2Vec2 clipPoint = P2Math::mulX(xfA, manifold.m_points[i].m_localPoint);
                const double s = radiusB - P2Math::dot(clipPoint - planePoint, normal) - radiusA;
                m_points[i].set(clipPoint.x + 0.5 * s * normal.x, clipPoint.y + 0.5 * s * normal.y);
            }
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

#include "physics/dynamics/contacts/P2PositionSolverManifold.h"

#include <cmath>

#include "physics/collision/P2Manifold.h"
#include "physics/common/math/P2Math.h"
#include "physics/dynamics/P2Body.h"
#include "physics/dynamics/contacts/P2ContactConstraint.h"

namespace physics {

namespace {
// A face manifold: the plane is fixed on the body at planeXf and the clip points on the body at
// clipXf. The normal is left pointing out of the plane's body.
inline void initializeFace(P2PositionSolverManifold& psm, const P2ContactConstraint& cc,
                           const P2Transform& planeXf, const P2Transform& clipXf) {
    psm.m_normal = P2Math::mulMV(planeXf.R, cc.localPlaneNormal);
    const P2Vec2 planePoint = P2Math::mulX(planeXf, cc.localPoint);
    for (int i = 0; i < cc.pointCount; ++i) {
        const P2Vec2 clipPoint = P2Math::mulX(clipXf, cc.points[i].localPoint);
        psm.m_separations[i] = P2Math::dot(clipPoint - planePoint, psm.m_normal) - cc.radius;
        psm.m_points[i] = clipPoint;
    }
}
}  // namespace

void P2PositionSolverManifold::initialize(const P2ContactConstraint& cc) {
    P2Settings::p2Assert(cc.pointCount > 0);
    switch (cc.type) {
        case P2Manifold::e_circles: {
            const P2Vec2 pointA = P2Math::mulX(cc.bodyA->m_xf, cc.localPoint);
            const P2Vec2 pointB = P2Math::mulX(cc.bodyB->m_xf, cc.points[0].localPoint);
            const double dX = pointB.x - pointA.x, dY = pointB.y - pointA.y;
            const double d2 = dX * dX + dY * dY;
            if (d2 > 0.0) {
                const double d = std::sqrt(d2);
                m_normal.set(dX / d, dY / d);
            } else {
                m_normal.set(1.0, 0.0);
            }
            m_points[0].set(0.5 * (pointA.x + pointB.x), 0.5 * (pointA.y + pointB.y));
            m_separations[0] = dX * m_normal.x + dY * m_normal.y - cc.radius;
            break;
        }
        case P2Manifold::e_faceA:
            initializeFace(*this, cc, cc.bodyA->m_xf, cc.bodyB->m_xf);
            break;
        case P2Manifold::e_faceB:
            initializeFace(*this, cc, cc.bodyB->m_xf, cc.bodyA->m_xf);
            // The solver pushes along the normal from A to B.
            m_normal.negativeSelf();
            break;
        default:
            break;
    }
}

}  // namespace physics

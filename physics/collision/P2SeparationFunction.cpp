#include "physics/collision/P2SeparationFunction.h"

#include "physics/collision/P2DistanceProxy.h"
#include "physics/collision/P2SimplexCache.h"
#include "physics/common/P2Settings.h"
#include "physics/common/math/P2Math.h"
#include "physics/common/math/P2Transform.h"

namespace physics {

void P2SeparationFunction::initialize(const P2SimplexCache& cache, const P2DistanceProxy& proxyA,
                                      const P2Transform& transformA, const P2DistanceProxy& proxyB,
                                      const P2Transform& transformB) {
    m_proxyA = &proxyA;
    m_proxyB = &proxyB;
    const int count = cache.count;
    P2Settings::p2Assert(0 < count && count < 3);
    if (count == 1) {
        m_type = e_points;
        const P2Vec2 pointA = P2Math::mulX(transformA, proxyA.getVertex(cache.indexA[0]));
        const P2Vec2 pointB = P2Math::mulX(transformB, proxyB.getVertex(cache.indexB[0]));
        m_axis = pointB - pointA;
        m_axis.normalize();
    } else if (cache.indexB[0] == cache.indexB[1]) {
        m_type = e_faceA;
        const P2Vec2& localPointA1 = proxyA.getVertex(cache.indexA[0]);
        const P2Vec2& localPointA2 = proxyA.getVertex(cache.indexA[1]);
        const P2Vec2& localPointB = proxyB.getVertex(cache.indexB[0]);
        m_localPoint.set(0.5 * (localPointA1.x + localPointA2.x), 0.5 * (localPointA1.y + localPointA2.y));
        m_axis = P2Math::crossVF(localPointA2 - localPointA1, 1.0);
        m_axis.normalize();
        const P2Vec2 normal = P2Math::mulMV(transformA.R, m_axis);
        const P2Vec2 pointA = P2Math::mulX(transformA, m_localPoint);
        const P2Vec2 pointB = P2Math::mulX(transformB, localPointB);
        if (P2Math::dot(pointB - pointA, normal) < 0.0) m_axis.negativeSelf();
    } else {
        m_type = e_faceB;
        const P2Vec2& localPointB1 = proxyB.getVertex(cache.indexB[0]);
        const P2Vec2& localPointB2 = proxyB.getVertex(cache.indexB[1]);
        const P2Vec2& localPointA = proxyA.getVertex(cache.indexA[0]);
        m_localPoint.set(0.5 * (localPointB1.x + localPointB2.x), 0.5 * (localPointB1.y + localPointB2.y));
        m_axis = P2Math::crossVF(localPointB2 - localPointB1, 1.0);
        m_axis.normalize();
        const P2Vec2 normal = P2Math::mulMV(transformB.R, m_axis);
        const P2Vec2 pointB = P2Math::mulX(transformB, m_localPoint);
        const P2Vec2 pointA = P2Math::mulX(transformA, localPointA);
        if (P2Math::dot(pointA - pointB, normal) < 0.0) m_axis.negativeSelf();
    }
}

double P2SeparationFunction::evaluate(const P2Transform& transformA, const P2Transform& transformB) const {
    switch (m_type) {
        case e_points: {
            const P2Vec2 axisA = P2Math::mulTMV(transformA.R, m_axis);
            const P2Vec2 axisB = P2Math::mulTMV(transformB.R, -m_axis);
            const P2Vec2 pointA = P2Math::mulX(transformA, m_proxyA->getSupportVertex(axisA));
            const P2Vec2 pointB = P2Math::mulX(transformB, m_proxyB->getSupportVertex(axisB));
            return P2Math::dot(pointB - pointA, m_axis);
        }
        case e_faceA: {
            const P2Vec2 normal = P2Math::mulMV(transformA.R, m_axis);
            const P2Vec2 pointA = P2Math::mulX(transformA, m_localPoint);
            const P2Vec2 axisB = P2Math::mulTMV(transformB.R, -normal);
            const P2Vec2 pointB = P2Math::mulX(transformB, m_proxyB->getSupportVertex(axisB));
            return P2Math::dot(pointB - pointA, normal);
        }
        case e_faceB: {
            const P2Vec2 normal = P2Math::mulMV(transformB.R, m_axis);
            const P2Vec2 pointB = P2Math::mulX(transformB, m_localPoint);
            const P2Vec2 axisA = P2Math::mulTMV(transformA.R, -normal);
            const P2Vec2 pointA = P2Math::mulX(transformA, m_proxyA->getSupportVertex(axisA));
            return P2Math::dot(pointA - pointB, normal);
        }
        default:
            P2Settings::p2Assert(false);
            return 0.0;
    }
}

}  // namespace physics

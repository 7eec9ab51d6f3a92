/*
 * Measures how far apart two proxies are along an axis that is chosen once and then reused at
 * other transforms. The initializer reads the cached simplex to decide whether that axis joins two
 * vertices or is the normal of a face on A or B; evaluation then looks up the support vertices
 * afresh for the transforms it gets. The proxies are kept by pointer and must outlive the last
 * evaluation. Their radii play no part in the result, so a caller has to allow for them.
 */
#include "physics/collision/P2SeparationFunction.h"

#include "physics/collision/P2DistanceProxy.h"
#include "physics/collision/P2SimplexCache.h"
#include "physics/common/P2Settings.h"
#include "physics/common/math/P2Math.h"
#include "physics/common/math/P2Transform.h"

namespace physics {

namespace {
// The face cases mirror each other: the face lies on one proxy and the single vertex on the other.

// Axis (the face normal, local to the face's proxy) and face midpoint of the edge faceIndex[0..1],
// the axis turned to point towards the other proxy's vertex otherIndex.
void initializeFace(P2Vec2& localPoint, P2Vec2& axis, const P2DistanceProxy& faceProxy, const int* faceIndex,
                    const P2Transform& faceTransform, const P2DistanceProxy& otherProxy, int otherIndex,
                    const P2Transform& otherTransform) {
    const P2Vec2& localPointFace1 = faceProxy.getVertex(faceIndex[0]);
    const P2Vec2& localPointFace2 = faceProxy.getVertex(faceIndex[1]);
    const P2Vec2& localPointOther = otherProxy.getVertex(otherIndex);
    // Any point of the edge would give the same separation, since the normal is perpendicular to
    // the edge.
    localPoint.set(0.5 * (localPointFace1.x + localPointFace2.x),
                   0.5 * (localPointFace1.y + localPointFace2.y));
    // Perpendicular to the edge, with its sign still open: an edge from (0, 0) to (2, 0) has
    // midpoint (1, 0) and an axis along y, up or down.
    axis = P2Math::crossVF(localPointFace2 - localPointFace1, 1.0);
    axis.normalize();
    const P2Vec2 normal = P2Math::mulMV(faceTransform.R, axis);
    const P2Vec2 pointFace = P2Math::mulX(faceTransform, localPoint);
    const P2Vec2 pointOther = P2Math::mulX(otherTransform, localPointOther);
    // Fixing the sign here makes a later negative separation mean that the vertex has passed
    // through the face.
    if (P2Math::dot(pointOther - pointFace, normal) < 0.0) axis.negativeSelf();
}

// Distance from the face to the other proxy's deepest vertex along the face normal.
inline double faceSeparation(const P2Vec2& localPoint, const P2Vec2& axis, const P2Transform& faceTransform,
                             const P2DistanceProxy& otherProxy, const P2Transform& otherTransform) {
    const P2Vec2 normal = P2Math::mulMV(faceTransform.R, axis);
    const P2Vec2 pointFace = P2Math::mulX(faceTransform, localPoint);
    // The deepest vertex is the furthest one against the normal; the transposed rotation takes
    // that direction into the other proxy's frame, where its vertices are stored.
    const P2Vec2 axisOther = P2Math::mulTMV(otherTransform.R, -normal);
    const P2Vec2 pointOther = P2Math::mulX(otherTransform, otherProxy.getSupportVertex(axisOther));
    return P2Math::dot(pointOther - pointFace, normal);
}
}  // namespace

void P2SeparationFunction::initialize(const P2SimplexCache& cache, const P2DistanceProxy& proxyA,
                                      const P2Transform& transformA, const P2DistanceProxy& proxyB,
                                      const P2Transform& transformB) {
    m_proxyA = &proxyA;
    m_proxyB = &proxyB;
    const int count = cache.count;
    // Three vertices would enclose the origin, which leaves no separating axis to choose.
    P2Settings::p2Assert(0 < count && count < 3);
    if (count == 1) {
        m_type = e_points;
        const P2Vec2 pointA = P2Math::mulX(transformA, proxyA.getVertex(cache.indexA[0]));
        const P2Vec2 pointB = P2Math::mulX(transformB, proxyB.getVertex(cache.indexB[0]));
        // This axis is in world space and stays fixed, while a face axis is local and turns with
        // its proxy.
        m_axis = pointB - pointA;
        m_axis.normalize();
    } else if (cache.indexB[0] == cache.indexB[1]) {
        // One vertex of B paired with two of A: indices A {0, 1} and B {2, 2} put the face on A.
        m_type = e_faceA;
        initializeFace(m_localPoint, m_axis, proxyA, cache.indexA, transformA, proxyB, cache.indexB[0],
                       transformB);
    } else {
        // A's indices may differ here too; B's edge is then used, and A's first vertex only
        // settles the sign.
        m_type = e_faceB;
        initializeFace(m_localPoint, m_axis, proxyB, cache.indexB, transformB, proxyA, cache.indexA[0],
                       transformA);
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
        case e_faceA:
            return faceSeparation(m_localPoint, m_axis, transformA, *m_proxyB, transformB);
        case e_faceB:
            return faceSeparation(m_localPoint, m_axis, transformB, *m_proxyA, transformA);
        default:
            P2Settings::p2Assert(false);
            return 0.0;
    }
}

}  // namespace physics

/*
 * Carries out the simplex steps of a GJK distance query on the difference points w = wB - wA,
 * looking for the one closest to the origin. A simplex is rebuilt from cached indices or started
 * from one vertex pair, then the solvers drop the vertices that don't support the closest point
 * and weight the rest. Search direction, closest point and witness points are read from that
 * reduced state. The weights mean nothing until a solver has run, and the surviving vertices are
 * always packed into the first slots.
 */
#include "physics/collision/P2Simplex.h"

#include "physics/collision/P2DistanceProxy.h"
#include "physics/collision/P2SimplexCache.h"
#include "physics/common/P2Settings.h"
#include "physics/common/math/P2Math.h"
#include "physics/common/math/P2Transform.h"

namespace physics {

namespace {
// Support points indexA on A and indexB on B, in world space, and their difference.
inline void setSupportPoints(P2SimplexVertex& v, int indexA, int indexB, const P2DistanceProxy& proxyA,
                             const P2Transform& transformA, const P2DistanceProxy& proxyB,
                             const P2Transform& transformB) {
    v.indexA = indexA;
    v.indexB = indexB;
    *v.wA = P2Math::mulX(transformA, proxyA.getVertex(v.indexA));
    *v.wB = P2Math::mulX(transformB, proxyB.getVertex(v.indexB));
    *v.w = *v.wB - *v.wA;
}

// The closest point is vertex v alone: it becomes the first vertex, with full weight.
inline void keepVertex(P2Simplex& simplex, P2SimplexVertex& v) {
    v.a = 1.0;
    simplex.m_count = 1;
    if (&v != &simplex.m_v1) simplex.m_v1.set(v);
}

// The closest point lies inside edge (v, w), v before w, with barycentric sizes dv and dw (both
// positive): the edge becomes the first two vertices.
inline void keepEdge(P2Simplex& simplex, P2SimplexVertex& v, P2SimplexVertex& w, double dv, double dw) {
    // The sizes become weights that sum to 1: dv = 3 and dw = 1 give 0.75 and 0.25.
    const double inv = 1.0 / (dv + dw);
    v.a = dv * inv;
    w.a = dw * inv;
    simplex.m_count = 2;
    // Only an edge ending in m_v3 needs a move, into the slot it leaves free: m_v2 for edge (1,
    // 3), m_v1 for edge (2, 3). The copy carries the weight along, so the weights must be set
    // first.
    if (&w == &simplex.m_v3) (&v == &simplex.m_v1 ? simplex.m_v2 : simplex.m_v1).set(w);
}
}  // namespace

void P2Simplex::readCache(const P2SimplexCache& cache, const P2DistanceProxy& proxyA,
                          const P2Transform& transformA, const P2DistanceProxy& proxyB,
                          const P2Transform& transformB) {
    P2Settings::p2Assert(0 <= cache.count && cache.count <= 3);
    m_count = cache.count;
    for (int i = 0; i < m_count; ++i) {
        P2SimplexVertex& v = *m_vertices[i];
        // Only the indices come from the cache; the points are recomputed because the transforms
        // may have changed since.
        setSupportPoints(v, cache.indexA[i], cache.indexB[i], proxyA, transformA, proxyB, transformB);
        v.a = 0.0;
    }
    // A single vertex has metric 0 and can't degenerate, so only edges and triangles are tested.
    if (m_count > 1) {
        const double metric1 = cache.metric;
        const double metric2 = getMetric();
        // The cached simplex is dropped when its size has changed by more than a factor of two or
        // has nearly vanished: with a cached metric of 4, values from 2 to 8 are kept.
        if (metric2 < 0.5 * metric1 || 2.0 * metric1 < metric2 || metric2 < P2Math::MIN_VALUE) m_count = 0;
    }
    if (m_count == 0) {
        setSupportPoints(m_v1, 0, 0, proxyA, transformA, proxyB, transformB);
        m_count = 1;
    }
}

void P2Simplex::writeCache(P2SimplexCache& cache) const {
    cache.metric = getMetric();
    cache.count = m_count;
    for (int i = 0; i < m_count; ++i) {
        cache.indexA[i] = m_vertices[i]->indexA;
        cache.indexB[i] = m_vertices[i]->indexB;
    }
}

P2Vec2 P2Simplex::getSearchDirection() const {
    switch (m_count) {
        case 1:
            return -*m_v1.w;
        case 2: {
            const P2Vec2 e12 = *m_v2.w - *m_v1.w;
            // The sign tells on which side of the edge the origin lies, and the perpendicular on
            // that side is returned. For w1 = (-1, 1) and w2 = (1, 1) the cross product is -2, and
            // the result points down to the origin.
            const double sgn = P2Math::crossVV(e12, -*m_v1.w);
            if (sgn > 0.0) return P2Math::crossFV(1.0, e12);
            return P2Math::crossVF(e12, 1.0);
        }
        default:
            P2Settings::p2Assert(false);
            return P2Vec2();
    }
}

P2Vec2 P2Simplex::getClosestPoint() const {
    switch (m_count) {
        case 1:
            return *m_v1.w;
        case 2:
            return P2Vec2(m_v1.a * m_v1.w->x + m_v2.a * m_v2.w->x, m_v1.a * m_v1.w->y + m_v2.a * m_v2.w->y);
        default:
            P2Settings::p2Assert(false);
            return P2Vec2();
    }
}

void P2Simplex::getWitnessPoints(P2Vec2& pA, P2Vec2& pB) const {
    switch (m_count) {
        case 1:
            pA = *m_v1.wA;
            pB = *m_v1.wB;
            break;
        case 2:
            pA.x = m_v1.a * m_v1.wA->x + m_v2.a * m_v2.wA->x;
            pA.y = m_v1.a * m_v1.wA->y + m_v2.a * m_v2.wA->y;
            pB.x = m_v1.a * m_v1.wB->x + m_v2.a * m_v2.wB->x;
            pB.y = m_v1.a * m_v1.wB->y + m_v2.a * m_v2.wB->y;
            break;
        case 3:
            pA.x = m_v1.a * m_v1.wA->x + m_v2.a * m_v2.wA->x + m_v3.a * m_v3.wA->x;
            pA.y = m_v1.a * m_v1.wA->y + m_v2.a * m_v2.wA->y + m_v3.a * m_v3.wA->y;
            // A full triangle contains the origin, so both blends are the same point; copying it
            // makes the distance exactly zero, free of rounding.
            pB = pA;
            break;
        default:
            P2Settings::p2Assert(false);
    }
}

double P2Simplex::getMetric() const {
    switch (m_count) {
        case 1:
            return 0.0;
        case 2:
            return (*m_v1.w - *m_v2.w).length();
        case 3:
            // Twice the signed area, which is negative for clockwise vertices.
            return P2Math::crossVV(*m_v2.w - *m_v1.w, *m_v3.w - *m_v1.w);
        default:
            P2Settings::p2Assert(false);
            return 0.0;
    }
}

void P2Simplex::solve2() {
    const P2Vec2 w1 = *m_v1.w;
    const P2Vec2 w2 = *m_v2.w;
    const P2Vec2 e12 = w2 - w1;
    // Unnormalized weight of w2; at or below zero the origin projects before w1. For w1 = (-1, 2)
    // and w2 = (3, 2) the sizes are d12_1 = 12 and d12_2 = 4, so the weights are 0.75 and 0.25 and
    // the closest point is (0, 2).
    const double d12_2 = -(w1.x * e12.x + w1.y * e12.y);
    if (d12_2 <= 0.0) {
        keepVertex(*this, m_v1);
        return;
    }
    const double d12_1 = w2.x * e12.x + w2.y * e12.y;
    if (d12_1 <= 0.0) {
        keepVertex(*this, m_v2);
        return;
    }
    keepEdge(*this, m_v1, m_v2, d12_1, d12_2);
}

// Finds which region of the triangle holds the origin: a vertex, an edge or the inside. The edge
// sizes dij_k work as in solve2, and the first region whose test passes decides.
void P2Simplex::solve3() {
    const P2Vec2 w1 = *m_v1.w;
    const P2Vec2 w2 = *m_v2.w;
    const P2Vec2 w3 = *m_v3.w;
    const P2Vec2 e12 = w2 - w1;
    const double w1e12 = P2Math::dot(w1, e12);
    const double w2e12 = P2Math::dot(w2, e12);
    const double d12_1 = w2e12;
    const double d12_2 = -w1e12;
    const P2Vec2 e13 = w3 - w1;
    const double w1e13 = P2Math::dot(w1, e13);
    const double w3e13 = P2Math::dot(w3, e13);
    const double d13_1 = w3e13;
    const double d13_2 = -w1e13;
    const P2Vec2 e23 = w3 - w2;
    const double w2e23 = P2Math::dot(w2, e23);
    const double w3e23 = P2Math::dot(w3, e23);
    const double d23_1 = w3e23;
    const double d23_2 = -w2e23;
    // Multiplying by the signed area makes the signs below independent of the winding order.
    const double n123 = P2Math::crossVV(e12, e13);
    const double d123_1 = n123 * P2Math::crossVV(w2, w3);
    const double d123_2 = n123 * P2Math::crossVV(w3, w1);
    const double d123_3 = n123 * P2Math::crossVV(w1, w2);

    if (d12_2 <= 0.0 && d13_2 <= 0.0) {
        keepVertex(*this, m_v1);
        return;
    }
    // The origin projects inside edge (1, 2), and d123_3 <= 0 puts it on the side away from w3.
    if (d12_1 > 0.0 && d12_2 > 0.0 && d123_3 <= 0.0) {
        keepEdge(*this, m_v1, m_v2, d12_1, d12_2);
        return;
    }
    if (d13_1 > 0.0 && d13_2 > 0.0 && d123_2 <= 0.0) {
        keepEdge(*this, m_v1, m_v3, d13_1, d13_2);
        return;
    }
    if (d12_1 <= 0.0 && d23_2 <= 0.0) {
        keepVertex(*this, m_v2);
        return;
    }
    if (d13_1 <= 0.0 && d23_1 <= 0.0) {
        keepVertex(*this, m_v3);
        return;
    }
    if (d23_1 > 0.0 && d23_2 > 0.0 && d123_1 <= 0.0) {
        keepEdge(*this, m_v2, m_v3, d23_1, d23_2);
        return;
    }
    // The origin is inside. For (-1, -1), (1, -1) and (0, 1) the sizes are 4, 4 and 8, giving
    // weights 0.25, 0.25 and 0.5, which blend to (0, 0).
    const double inv = 1.0 / (d123_1 + d123_2 + d123_3);
    m_v1.a = d123_1 * inv;
    m_v2.a = d123_2 * inv;
    m_v3.a = d123_3 * inv;
    m_count = 3;
}

}  // namespace physics

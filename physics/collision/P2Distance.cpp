#include "physics/collision/P2Distance.h"

#include <cmath>

#include "physics/collision/shapes/P2CircleShape.h"
#include "physics/collision/shapes/P2EdgeShape.h"
#include "physics/collision/shapes/P2PolygonShape.h"
#include "physics/common/P2Settings.h"
#include "physics/common/math/P2Math.h"

namespace physics {

int P2Distance::p2_gjkCalls = 0;
int P2Distance::p2_gjkIters = 0;
int P2Distance::p2_gjkMaxIters = 0;
P2Simplex P2Distance::s_simplex;

P2DistanceProxy& P2DistanceProxy::operator=(const P2DistanceProxy& other) {
    m_buffer[0] = other.m_buffer[0];
    m_buffer[1] = other.m_buffer[1];
    m_vertices = other.m_vertices == other.m_buffer ? m_buffer : other.m_vertices;
    m_count = other.m_count;
    m_radius = other.m_radius;
    return *this;
}

void P2DistanceProxy::set(const P2Shape& shape) {
    switch (shape.getType()) {
        case P2Shape::e_circleShape: {
            const auto& circle = static_cast<const P2CircleShape&>(shape);
            m_buffer[0] = circle.m_p;
            m_vertices = m_buffer;
            m_count = 1;
            m_radius = circle.m_radius;
            break;
        }
        case P2Shape::e_polygonShape: {
            const auto& polygon = static_cast<const P2PolygonShape&>(shape);
            m_vertices = polygon.m_vertices.data();
            m_count = polygon.m_vertexCount;
            m_radius = polygon.m_radius;
            break;
        }
        case P2Shape::e_edgeShape: {
            const auto& edge = static_cast<const P2EdgeShape&>(shape);
            m_buffer[0] = edge.m_v1;
            m_buffer[1] = edge.m_v2;
            m_vertices = m_buffer;
            m_count = 2;
            m_radius = edge.m_radius;
            break;
        }
        default:
            P2Settings::p2Assert(false);
    }
}

int P2DistanceProxy::getSupport(const P2Vec2& d) const {
    int bestIndex = 0;
    double bestValue = m_vertices[0].x * d.x + m_vertices[0].y * d.y;
    for (int i = 1; i < m_count; ++i) {
        const double value = m_vertices[i].x * d.x + m_vertices[i].y * d.y;
        if (value > bestValue) {
            bestIndex = i;
            bestValue = value;
        }
    }
    return bestIndex;
}

const P2Vec2& P2DistanceProxy::getVertex(int index) const {
    P2Settings::p2Assert(0 <= index && index < m_count);
    return m_vertices[index];
}

void P2Simplex::readCache(const P2SimplexCache& cache, const P2DistanceProxy& proxyA, const P2Transform& transformA,
                          const P2DistanceProxy& proxyB, const P2Transform& transformB) {
    P2Settings::p2Assert(0 <= cache.count && cache.count <= 3);
    m_count = cache.count;
    for (int i = 0; i < m_count; ++i) {
        P2SimplexVertex& v = *m_vertices[i];
        v.indexA = cache.indexA[i];
        v.indexB = cache.indexB[i];
        v.wA = P2Math::mulX(transformA, proxyA.getVertex(v.indexA));
        v.wB = P2Math::mulX(transformB, proxyB.getVertex(v.indexB));
        v.w = v.wB - v.wA;
        v.a = 0.0;
    }
    if (m_count > 1) {
        const double metric1 = cache.metric;
        const double metric2 = getMetric();
        if (metric2 < 0.5 * metric1 || 2.0 * metric1 < metric2 || metric2 < P2Math::MIN_VALUE) m_count = 0;
    }
    if (m_count == 0) {
        P2SimplexVertex& v = m_v1;
        v.indexA = 0;
        v.indexB = 0;
        v.wA = P2Math::mulX(transformA, proxyA.getVertex(0));
        v.wB = P2Math::mulX(transformB, proxyB.getVertex(0));
        v.w = v.wB - v.wA;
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
            return -m_v1.w;
        case 2: {
            const P2Vec2 e12 = m_v2.w - m_v1.w;
            const double sgn = P2Math::crossVV(e12, -m_v1.w);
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
            return m_v1.w;
        case 2:
            return P2Vec2(m_v1.a * m_v1.w.x + m_v2.a * m_v2.w.x, m_v1.a * m_v1.w.y + m_v2.a * m_v2.w.y);
        default:
            P2Settings::p2Assert(false);
            return P2Vec2();
    }
}

void P2Simplex::getWitnessPoints(P2Vec2& pA, P2Vec2& pB) const {
    switch (m_count) {
        case 1:
            pA = m_v1.wA;
            pB = m_v1.wB;
            break;
        case 2:
            pA.x = m_v1.a * m_v1.wA.x + m_v2.a * m_v2.wA.x;
            pA.y = m_v1.a * m_v1.wA.y + m_v2.a * m_v2.wA.y;
            pB.x = m_v1.a * m_v1.wB.x + m_v2.a * m_v2.wB.x;
            pB.y = m_v1.a * m_v1.wB.y + m_v2.a * m_v2.wB.y;
            break;
        case 3:
            pA.x = m_v1.a * m_v1.wA.x + m_v2.a * m_v2.wA.x + m_v3.a * m_v3.wA.x;
            pA.y = m_v1.a * m_v1.wA.y + m_v2.a * m_v2.wA.y + m_v3.a * m_v3.wA.y;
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
            return (m_v1.w - m_v2.w).length();
        case 3:
            return P2Math::crossVV(m_v2.w - m_v1.w, m_v3.w - m_v1.w);
        default:
            P2Settings::p2Assert(false);
            return 0.0;
    }
}

void P2Simplex::solve2() {
    const P2Vec2 w1 = m_v1.w;
    const P2Vec2 w2 = m_v2.w;
    const P2Vec2 e12 = w2 - w1;
    const double d12_2 = -(w1.x * e12.x + w1.y * e12.y);
    if (d12_2 <= 0.0) {
        m_v1.a = 1.0;
        m_count = 1;
        return;
    }
    const double d12_1 = w2.x * e12.x + w2.y * e12.y;
    if (d12_1 <= 0.0) {
        m_v2.a = 1.0;
        m_count = 1;
        m_v1.set(m_v2);
        return;
    }
    const double inv_d12 = 1.0 / (d12_1 + d12_2);
    m_v1.a = d12_1 * inv_d12;
    m_v2.a = d12_2 * inv_d12;
    m_count = 2;
}

void P2Simplex::solve3() {
    const P2Vec2 w1 = m_v1.w;
    const P2Vec2 w2 = m_v2.w;
    const P2Vec2 w3 = m_v3.w;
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
    const double n123 = P2Math::crossVV(e12, e13);
    const double d123_1 = n123 * P2Math::crossVV(w2, w3);
    const double d123_2 = n123 * P2Math::crossVV(w3, w1);
    const double d123_3 = n123 * P2Math::crossVV(w1, w2);

    if (d12_2 <= 0.0 && d13_2 <= 0.0) {
        m_v1.a = 1.0;
        m_count = 1;
        return;
    }
    if (d12_1 > 0.0 && d12_2 > 0.0 && d123_3 <= 0.0) {
        const double inv = 1.0 / (d12_1 + d12_2);
        m_v1.a = d12_1 * inv;
        m_v2.a = d12_2 * inv;
        m_count = 2;
        return;
    }
    if (d13_1 > 0.0 && d13_2 > 0.0 && d123_2 <= 0.0) {
        const double inv = 1.0 / (d13_1 + d13_2);
        m_v1.a = d13_1 * inv;
        m_v3.a = d13_2 * inv;
        m_count = 2;
        m_v2.set(m_v3);
        return;
    }
    if (d12_1 <= 0.0 && d23_2 <= 0.0) {
        m_v2.a = 1.0;
        m_count = 1;
        m_v1.set(m_v2);
        return;
    }
    if (d13_1 <= 0.0 && d23_1 <= 0.0) {
        m_v3.a = 1.0;
        m_count = 1;
        m_v1.set(m_v3);
        return;
    }
    if (d23_1 > 0.0 && d23_2 > 0.0 && d123_1 <= 0.0) {
        const double inv = 1.0 / (d23_1 + d23_2);
        m_v2.a = d23_1 * inv;
        m_v3.a = d23_2 * inv;
        m_count = 2;
        m_v1.set(m_v3);
        return;
    }
    const double inv = 1.0 / (d123_1 + d123_2 + d123_3);
    m_v1.a = d123_1 * inv;
    m_v2.a = d123_2 * inv;
    m_v3.a = d123_3 * inv;
    m_count = 3;
}

void P2Distance::distance(P2DistanceOutput& output, P2SimplexCache& cache, const P2DistanceInput& input) {
    ++p2_gjkCalls;
    const P2DistanceProxy& proxyA = *input.proxyA;
    const P2DistanceProxy& proxyB = *input.proxyB;
    const P2Transform& transformA = *input.transformA;
    const P2Transform& transformB = *input.transformB;
    P2Simplex& simplex = s_simplex;
    simplex.readCache(cache, proxyA, transformA, proxyB, transformB);
    P2SimplexVertex* const* vertices = simplex.m_vertices;
    constexpr int k_maxIters = 20;
    int saveA[3];
    int saveB[3];
    // The closest point is evaluated for its precondition only (counts 1 and 2).
    (void)simplex.getClosestPoint();
    int iter = 0;
    while (iter < k_maxIters) {
        const int saveCount = simplex.m_count;
        for (int i = 0; i < saveCount; ++i) {
            saveA[i] = vertices[i]->indexA;
            saveB[i] = vertices[i]->indexB;
        }
        switch (simplex.m_count) {
            case 1:
                break;
            case 2:
                simplex.solve2();
                break;
            case 3:
                simplex.solve3();
                break;
            default:
                P2Settings::p2Assert(false);
        }
        if (simplex.m_count == 3) break;
        (void)simplex.getClosestPoint();
        const P2Vec2 d = simplex.getSearchDirection();
        P2SimplexVertex& vertex = *vertices[simplex.m_count];
        vertex.indexA = proxyA.getSupport(P2Math::mulTMV(transformA.R, -d));
        vertex.wA = P2Math::mulX(transformA, proxyA.getVertex(vertex.indexA));
        vertex.indexB = proxyB.getSupport(P2Math::mulTMV(transformB.R, d));
        vertex.wB = P2Math::mulX(transformB, proxyB.getVertex(vertex.indexB));
        vertex.w = vertex.wB - vertex.wA;
        ++iter;
        ++p2_gjkIters;
        bool duplicate = false;
        for (int i = 0; i < saveCount; ++i) {
            if (vertex.indexA == saveA[i] && vertex.indexB == saveB[i]) {
                duplicate = true;
                break;
            }
        }
        if (duplicate) break;
        ++simplex.m_count;
    }
    p2_gjkMaxIters = p2_gjkMaxIters > iter ? p2_gjkMaxIters : iter;

    simplex.getWitnessPoints(output.pointA, output.pointB);
    output.distance = (output.pointA - output.pointB).length();
    output.iterations = iter;
    simplex.writeCache(cache);

    if (input.useRadii) {
        const double rA = proxyA.m_radius;
        const double rB = proxyB.m_radius;
        if (output.distance > rA + rB && output.distance > P2Math::MIN_VALUE) {
            output.distance -= rA + rB;
            P2Vec2 normal = output.pointB - output.pointA;
            normal.normalize();
            output.pointA.x += rA * normal.x;
            output.pointA.y += rA * normal.y;
            output.pointB.x -= rB * normal.x;
            output.pointB.y -= rB * normal.y;
        } else {
            const P2Vec2 p((output.pointA.x + output.pointB.x) * 0.5, (output.pointA.y + output.pointB.y) * 0.5);
            output.pointA = p;
            output.pointB = p;
            output.distance = 0.0;
        }
    }
}

}  // namespace physics

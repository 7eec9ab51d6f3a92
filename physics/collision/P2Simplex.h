#pragma once

#include "physics/collision/shapes/P2ShapePoint.h"
#include "physics/common/math/P2Vec2.h"

namespace physics {

class P2DistanceProxy;
class P2SimplexCache;
class P2Transform;

/// A vertex of the GJK simplex (support points on A and B and their difference). The three
/// vectors are the vertex's own, or vector objects an owner outside the physics gave it; the
/// physics writes into them.
class P2SimplexVertex {
public:
    P2ShapePoint wA{P2Vec2()};
    P2ShapePoint wB{P2Vec2()};
    P2ShapePoint w{P2Vec2()};
    double a = 0.0;
    int indexA = 0;
    int indexB = 0;

    /// Copies other's values into this vertex's vectors.
    void set(const P2SimplexVertex& other) {
        *wA = *other.wA;
        *wB = *other.wB;
        *w = *other.w;
        a = other.a;
        indexA = other.indexA;
        indexB = other.indexB;
    }
};

/// The GJK simplex of up to three vertices.
class P2Simplex {
public:
    P2SimplexVertex m_v1;
    P2SimplexVertex m_v2;
    P2SimplexVertex m_v3;
    P2SimplexVertex* m_vertices[3] = {&m_v1, &m_v2, &m_v3};
    int m_count = 0;

    P2Simplex() = default;
    P2Simplex(const P2Simplex&) = delete;
    P2Simplex& operator=(const P2Simplex&) = delete;

    void readCache(const P2SimplexCache& cache, const P2DistanceProxy& proxyA, const P2Transform& transformA,
                   const P2DistanceProxy& proxyB, const P2Transform& transformB);
    void writeCache(P2SimplexCache& cache) const;
    P2Vec2 getSearchDirection() const;
    P2Vec2 getClosestPoint() const;
    void getWitnessPoints(P2Vec2& pA, P2Vec2& pB) const;
    double getMetric() const;
    void solve2();
    void solve3();
};

}  // namespace physics

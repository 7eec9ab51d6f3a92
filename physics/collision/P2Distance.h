#pragma once

#include <cstdint>

#include "physics/common/math/P2Vec2.h"

namespace physics {

class P2Shape;
class P2Transform;

/// A convex vertex set plus radius that GJK works on (shares the shape's vertices).
class P2DistanceProxy {
public:
    const P2Vec2* m_vertices = nullptr;
    int m_count = 0;
    double m_radius = 0.0;

    P2DistanceProxy() = default;
    P2DistanceProxy(const P2DistanceProxy& other) { *this = other; }
    P2DistanceProxy& operator=(const P2DistanceProxy& other);

    /// Fills the proxy from a circle, polygon or edge; other shape types fail p2Assert.
    void set(const P2Shape& shape);
    /// Index of the vertex farthest along d (lowest index on ties).
    int getSupport(const P2Vec2& d) const;
    const P2Vec2& getSupportVertex(const P2Vec2& d) const { return m_vertices[getSupport(d)]; }
    int getVertexCount() const { return m_count; }
    /// Vertex index; fails p2Assert outside 0..count-1.
    const P2Vec2& getVertex(int index) const;

private:
    // Holds circle centres and edge end points, which are not stored as an array by their shapes.
    P2Vec2 m_buffer[2];
};

/// Input of a distance query; the proxies and transforms are the caller's.
class P2DistanceInput {
public:
    const P2DistanceProxy* proxyA = nullptr;
    const P2DistanceProxy* proxyB = nullptr;
    const P2Transform* transformA = nullptr;
    const P2Transform* transformB = nullptr;
    bool useRadii = false;
};

/// Result of a distance query: nearest points (world) and their distance.
class P2DistanceOutput {
public:
    P2Vec2 pointA;
    P2Vec2 pointB;
    double distance = 0.0;
    int iterations = 0;
};

/// Final GJK simplex carried from one distance query to the next.
class P2SimplexCache {
public:
    double metric = 0.0;
    int count = 0;
    int indexA[3] = {0, 0, 0};
    int indexB[3] = {0, 0, 0};
};

/// A vertex of the GJK simplex (support points on A and B and their difference).
class P2SimplexVertex {
public:
    P2Vec2 wA;
    P2Vec2 wB;
    P2Vec2 w;
    double a = 0.0;
    int indexA = 0;
    int indexB = 0;

    void set(const P2SimplexVertex& other) { *this = other; }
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

/// GJK distance between two convex proxies.
class P2Distance {
public:
    static int p2_gjkCalls;
    static int p2_gjkIters;
    static int p2_gjkMaxIters;
    static P2Simplex s_simplex;

    /// Fills output and updates cache (read at the start, written at the end).
    static void distance(P2DistanceOutput& output, P2SimplexCache& cache, const P2DistanceInput& input);
};

}  // namespace physics

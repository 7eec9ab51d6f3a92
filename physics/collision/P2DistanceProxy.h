#pragma once

#include <memory>

#include "physics/common/math/P2Vec2.h"

namespace physics {

class P2Shape;

/// A convex vertex set plus radius that GJK works on (shares the shape's vertices).
class P2DistanceProxy {
public:
    const P2Vec2* m_vertices = nullptr;
    int m_count = 0;
    double m_radius = 0.0;
    /// What an owner outside the physics keeps alive for the vertices `m_vertices` points into
    /// (the shape it was set from); copies share it, the physics never reads it.
    std::shared_ptr<void> m_held;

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
    /// Whether the vertices are the proxy's own copies of an edge's end points.
    bool holdsOwnVertices() const { return m_vertices == m_buffer; }

private:
    // Holds an edge's end points, which the edge does not store as an array.
    P2Vec2 m_buffer[2];
};

}  // namespace physics

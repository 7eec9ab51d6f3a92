#pragma once

#include <vector>

#include "physics/collision/shapes/P2Shape.h"
#include "physics/collision/shapes/P2ShapePoint.h"
#include "physics/common/P2StorageLife.h"

namespace physics {

class P2OBB;

/// Convex polygon (vertices counter-clockwise in the local frame, physics units).
class P2PolygonShape : public P2Shape {
public:
    /// Centroid in the local frame: the polygon's own vector, or the centre vector a caller
    /// handed `setAsOrientedBox` as a shared vector (the polygon then shares it).
    P2ShapePoint m_centroid{P2Vec2()};
    /// Vertex i; only the first m_vertexCount entries count (the arrays never shrink).
    std::vector<P2Vec2> m_vertices;
    /// Unit outward normal of the edge from vertex i to vertex i + 1.
    std::vector<P2Vec2> m_normals;
    int m_vertexCount = 0;
    /// The life of the two arrays' storage: it moves on whenever they move (see `reserve`).
    P2StorageLives m_arraysLife;

    P2PolygonShape();

    std::unique_ptr<P2Shape> copy() const override;
    void set(const P2Shape& other) override;
    bool testPoint(const P2Transform& xf, const P2Vec2& p) const override;
    bool rayCast(P2RayCastOutput& output, const P2RayCastInput& input, const P2Transform& xf) const override;
    void computeAABB(P2AABB& aabb, const P2Transform& xf) const override;
    void computeMass(P2MassData& massData, double density) const override;
    double computeSubmergedArea(const P2Vec2& n, double offset, const P2Transform& xf,
                                P2Vec2& c) const override;

    /// Same as setAsVector.
    void setAsArray(const std::vector<P2Vec2>& vertices, double vertexCount = 0);
    /// General convex polygon from the first vertexCount points (0: all). Needs at least 2.
    void setAsVector(const std::vector<P2Vec2>& vertices, double vertexCount = 0);
    void setAsVector(const P2Vec2* vertices, int count);
    /// Axis-aligned box of half sizes hx, hy centred on the origin.
    void setAsBox(double hx, double hy);
    /// Box of half sizes hx, hy rotated by angle (radians) about its centre, moved to center.
    void setAsOrientedBox(double hx, double hy, const P2Vec2& center, double angle = 0.0);
    /// The same, sharing center as the centroid (not null).
    void setAsOrientedBox(double hx, double hy, std::shared_ptr<P2Vec2> center, double angle = 0.0);
    /// Two-point polygon from a to b.
    void setAsEdge(const P2Vec2& a, const P2Vec2& b);
    int getVertexCount() const { return m_vertexCount; }
    const std::vector<P2Vec2>& getVertices() const { return m_vertices; }
    const std::vector<P2Vec2>& getNormals() const { return m_normals; }
    /// Index of the vertex farthest along d (lowest index on ties).
    int getSupport(const P2Vec2& d) const;
    const P2Vec2& getSupportVertex(const P2Vec2& d) const {
        return m_vertices[static_cast<std::size_t>(getSupport(d))];
    }
    bool validate() const { return false; }
    /// Grows the vertex and normal arrays to hold `count` vertices, at most kMaxVertices.
    void reserve(int count);
    static constexpr int kMaxVertices = 1 << 16;

    static P2PolygonShape asArray(const std::vector<P2Vec2>& vertices, double vertexCount = 0);
    static P2PolygonShape asVector(const std::vector<P2Vec2>& vertices, double vertexCount = 0);
    static P2PolygonShape asBox(double hx, double hy);
    static P2PolygonShape asOrientedBox(double hx, double hy, const P2Vec2& center, double angle = 0.0);
    static P2PolygonShape asEdge(const P2Vec2& a, const P2Vec2& b);
    /// Area centroid of the first count points; the mean of the points when the area is zero.
    static P2Vec2 computeCentroid(const std::vector<P2Vec2>& vs, int count);
    /// Smallest-area oriented box over the edge directions of the point loop.
    static void computeOBB(P2OBB& obb, const std::vector<P2Vec2>& vs, int count);

private:
    /// The corners and normals of the axis-aligned box of half sizes hx, hy (count 4).
    void setBoxCorners(double hx, double hy);
    /// Turns the corners and normals by angle about the origin, then moves them to center.
    void orientBox(const P2Vec2& center, double angle);
};

}  // namespace physics

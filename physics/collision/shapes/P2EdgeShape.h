#pragma once

#include <memory>

#include "physics/collision/shapes/P2Shape.h"
#include "physics/collision/shapes/P2ShapePoint.h"

namespace physics {

/// One-sided line segment of a terrain outline, with optional ghost vertices of its neighbours.
class P2EdgeShape : public P2Shape {
public:
    using SharedVec2 = std::shared_ptr<P2Vec2>;

    // The fields the contact step reads come first, close together.
    /// Ghost vertices: the outline point before m_v1 and after m_v2; vectors of the edge's own,
    /// or the vector objects an owner outside the physics gave it.
    P2ShapePoint m_v0{P2Vec2()};
    P2ShapePoint m_v3{P2Vec2()};
    bool m_hasVertex0 = false;
    bool m_hasVertex3 = false;
    /// End points in the local frame (physics units): the point objects the edge was built from
    /// (shared with the code that built it, and with the edge's copies), or its own copies of
    /// the points it was given by value.
    P2ShapePoint m_v1;
    P2ShapePoint m_v2;
    P2Vec2 s_supportVec;
    /// End points pulled inside by the TOI slop; the objects `setPrevEdge` and `setNextEdge`
    /// are given replace them. Never null.
    SharedVec2 m_coreV1;
    SharedVec2 m_coreV2;
    double m_length = 0.0;
    /// Unit normal (direction.y, -direction.x). Never null.
    SharedVec2 m_normal;
    /// Unit direction from m_v1 to m_v2.
    P2Vec2 m_direction;
    /// Corner directions; the first starts as the `m_normal` object itself, the second as a
    /// vector of its own. The objects `setPrevEdge` and `setNextEdge` are given replace them.
    /// Never null.
    SharedVec2 m_cornerDir1;
    SharedVec2 m_cornerDir2;
    bool m_cornerConvex1 = false;
    bool m_cornerConvex2 = false;
    P2EdgeShape* m_nextEdge = nullptr;
    P2EdgeShape* m_prevEdge = nullptr;

    /// An edge whose end points are copies of a and b.
    P2EdgeShape(const P2Vec2& a, const P2Vec2& b);
    /// An edge that keeps the point objects a and b (not null) as its end points.
    P2EdgeShape(SharedVec2 a, SharedVec2 b);

    std::unique_ptr<P2Shape> copy() const override;
    bool rayCast(P2RayCastOutput& output, const P2RayCastInput& input, const P2Transform& xf) const override;
    void computeAABB(P2AABB& aabb, const P2Transform& xf) const override;
    void computeMass(P2MassData& massData, double density) const override;
    double computeSubmergedArea(const P2Vec2& n, double offset, const P2Transform& xf,
                                P2Vec2& c) const override;

    double getLength() const { return m_length; }
    const P2Vec2& getVertex1() const { return *m_v1; }
    const P2Vec2& getVertex2() const { return *m_v2; }
    const P2Vec2& getCoreVertex1() const { return *m_coreV1; }
    const P2Vec2& getCoreVertex2() const { return *m_coreV2; }
    const P2Vec2& getNormalVector() const { return *m_normal; }
    const P2Vec2& getDirectionVector() const { return m_direction; }
    const P2Vec2& getCorner1Vector() const { return *m_cornerDir1; }
    const P2Vec2& getCorner2Vector() const { return *m_cornerDir2; }
    bool corner1IsConvex() const { return m_cornerConvex1; }
    bool corner2IsConvex() const { return m_cornerConvex2; }
    /// World position of the first core point.
    P2Vec2 getFirstVertex(const P2Transform& xf) const;
    P2EdgeShape* getNextEdge() const { return m_nextEdge; }
    P2EdgeShape* getPrevEdge() const { return m_prevEdge; }
    /// The core point (world) farthest along (dX, dY), in this edge's scratch s_supportVec.
    const P2Vec2& support(const P2Transform& xf, double dX, double dY);
    /// Links the previous edge and keeps the objects given (not null) as the first core point
    /// and corner direction.
    void setPrevEdge(P2EdgeShape* edge, SharedVec2 core, SharedVec2 cornerDir, bool convex);
    void setNextEdge(P2EdgeShape* edge, SharedVec2 core, SharedVec2 cornerDir, bool convex);
    /// As above, with vectors of the edge's own holding copies of the values.
    void setPrevEdge(P2EdgeShape* edge, const P2Vec2& core, const P2Vec2& cornerDir, bool convex);
    void setNextEdge(P2EdgeShape* edge, const P2Vec2& core, const P2Vec2& cornerDir, bool convex);

private:
    /// The fields that follow from the end points.
    void derive();
};

}  // namespace physics

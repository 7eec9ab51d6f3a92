#pragma once

#include <memory>

#include "physics/collision/shapes/P2Shape.h"

namespace physics {

/// An edge's end point, read through a plain pointer: a vector of the edge's own, held in place
/// beside the edge's other fields (where the step reads it), or one the edge shares with whoever
/// gave it (`held` keeps it alive). A copy shares a shared vector and copies an own one.
class P2EdgePoint {
public:
    explicit P2EdgePoint(const P2Vec2& v) : m_p(&m_own), m_own(v) {}
    /// Shares v (not null).
    explicit P2EdgePoint(std::shared_ptr<P2Vec2> v) : m_p(v.get()), m_held(std::move(v)) {}
    P2EdgePoint(const P2EdgePoint& o) : m_p(o.m_held ? o.m_p : &m_own), m_own(o.m_own), m_held(o.m_held) {}
    P2EdgePoint& operator=(const P2EdgePoint& o) {
        m_own = o.m_own;
        m_held = o.m_held;
        m_p = m_held ? m_held.get() : &m_own;
        return *this;
    }
    P2Vec2& operator*() const { return *m_p; }
    P2Vec2* operator->() const { return m_p; }
    /// The vector shared with the giver; empty when the point is the edge's own.
    const std::shared_ptr<P2Vec2>& held() const { return m_held; }

private:
    // The pointer and the own vector first: the step reads those.
    P2Vec2* m_p;
    P2Vec2 m_own;
    std::shared_ptr<P2Vec2> m_held;
};

/// One-sided line segment of a terrain outline, with optional ghost vertices of its neighbours.
class P2EdgeShape : public P2Shape {
public:
    using SharedVec2 = std::shared_ptr<P2Vec2>;

    // The fields the contact step reads come first, close together.
    /// Ghost vertices: the outline point before m_v1 and after m_v2.
    P2Vec2 m_v0;
    P2Vec2 m_v3;
    bool m_hasVertex0 = false;
    bool m_hasVertex3 = false;
    /// End points in the local frame (physics units): the point objects the edge was built from
    /// (shared with the code that built it, and with the edge's copies), or its own copies of
    /// the points it was given by value.
    P2EdgePoint m_v1;
    P2EdgePoint m_v2;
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

#pragma once

#include <memory>
#include <optional>

#include "physics/collision/ClipVertex.h"
#include "physics/common/math/P2Mat22.h"
#include "physics/common/math/P2Transform.h"
#include "physics/common/math/P2Vec2.h"
#include "physics/dynamics/contacts/P2Contact.h"

namespace physics {

class P2EdgeShape;
class P2PolygonShape;

/// Edge (fixture A) against polygon (fixture B), using the edge's ghost vertices so that a
/// polygon sliding along a chain does not catch on the seams.
class P2PolyAndEdgeContact : public P2Contact {
public:
    /// Kind of a separating axis.
    enum class Type { UNKNOWN = 0, EDGE_A = 1, EDGE_B = 2 };

    /// A separating axis: for EDGE_A index 0 in front of the edge, 1 behind; for EDGE_B the face.
    /// Its kind is unset until a separation test fills it.
    struct EPAxis {
        std::optional<Type> type;
        int index = 0;
        double separation = 0.0;
    };

    /// Working polygon capacity (vertices of the polygon carried into the edge's frame).
    static constexpr int kMaxPolygonVertices = 32;

    /// The polygon carried into the edge's frame: `count` valid vertices and normals.
    struct TempPolygon {
        P2Vec2 vertices[kMaxPolygonVertices];
        P2Vec2 normals[kMaxPolygonVertices];
        int count = 0;
    };

    /// The reference face of the clipping: its vertex indices, end points, normal and side planes.
    struct ReferenceFace {
        int i1 = 0, i2 = 0;
        P2Vec2 v1, v2, normal, sideNormal1, sideNormal2;
        double sideOffset1 = 0.0, sideOffset2 = 0.0;
    };

    /// The collider's clip record: the same record as the polygon collider's, a kind of its own.
    struct EdgeClipVertex : ClipVertex {
        EdgeClipVertex() = default;
        explicit EdgeClipVertex(const ClipVertex& c) : ClipVertex(c) {}
    };

    // Working geometry of the collision running now, in the edge's frame: shared by every
    // edge-polygon contact and rewritten by every collision before it is read.
    static P2Transform m_xf;
    static P2Vec2 m_centroidB;
    static P2Vec2 m_normal0, m_normal1, m_normal2;
    /// Unit directions of the previous edge, this edge and the next edge.
    static P2Vec2 edge0, edge1, edge2;
    static P2Vec2 m_normal;
    static P2Vec2 m_lowerLimit, m_upperLimit;
    static TempPolygon m_polygonB;
    static EPAxis edgeAxis, polygonAxis;
    static ReferenceFace rf;
    /// The incident edge and the two clipping passes' results.
    static EdgeClipVertex ie[2], clipPoints1[2], clipPoints2[2];
    /// Scratch of the polygon separation test (a reversed face normal, the edge's perpendicular)
    /// and of carrying the polygon into the edge's frame.
    static P2Vec2 n, perp, temp;
    /// Scratch of `multiplyTransformsInverse`: the rotation product and the position difference.
    static P2Mat22 mat;
    static P2Vec2 temp2;
    // The edge's vertices and the polygon's side of the last collision of this contact; the
    // vertices are copies of those of `m_edge`, the edge that collision was given.
    P2Vec2 m_v0, m_v1, m_v2, m_v3;
    const P2EdgeShape* m_edge = nullptr;
    /// What keeps `m_edge` alive when a script handed the edge in by name.
    std::shared_ptr<void> m_heldEdge;
    double m_radius = 0.0;
    bool m_front = false;

    /// Puts the edge's fixture in place A and the polygon's in place B, whatever the order.
    void reset(P2Fixture* fixtureA, P2Fixture* fixtureB) override;
    void evaluate() override;
    /// out = R v.
    static void multiplyRotationVector(const P2Mat22& R, const P2Vec2& v, P2Vec2& out);
    /// out = R^T v.
    static void multiplyRotationVectorInverse(const P2Mat22& R, const P2Vec2& v, P2Vec2& out);
    /// out = xf.R v + xf.position.
    static void multiplyTransformVector(const P2Transform& xf, const P2Vec2& v, P2Vec2& out);
    /// out = A^T B.
    static void multiplyRotationsInverse(const P2Mat22& A, const P2Mat22& B, P2Mat22& out);
    /// out = the transform of B relative to A.
    static void multiplyTransformsInverse(const P2Transform& A, const P2Transform& B, P2Transform& out);
    void p2CollidePolyAndEdge(P2Manifold& manifold, const P2EdgeShape& edgeA, const P2Transform& xfA,
                              const P2PolygonShape& polygonB, const P2Transform& xfB);
    void computeEdgeSeparation(EPAxis& axis) const;
    void computePolygonSeparation(EPAxis& axis) const;
    /// Writes at most two clip points into vOut; returns how many.
    static int clipSegmentToLine(EdgeClipVertex* vOut, const EdgeClipVertex* vIn, const P2Vec2& normal,
                                 double offset, int vertexIndexA);
};

}  // namespace physics

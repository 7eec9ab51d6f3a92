#pragma once

namespace physics {

class ClipVertex;
class P2AABB;
class P2CircleShape;
class P2Manifold;
class P2PolygonShape;
class P2Transform;
class P2Vec2;

/// Narrow-phase colliders for circles and polygons; they fill manifolds in the shapes' frames.
/// Not re-entrant: intermediate results live in class-wide scratch objects.
class P2Collision {
public:
    /// Number of clip vertices an incident edge and each clip step holds.
    static constexpr int kClipCapacity = 2;

    static void collideCircles(P2Manifold& manifold, const P2CircleShape& circle1, const P2Transform& xf1,
                               const P2CircleShape& circle2, const P2Transform& xf2);
    static void collidePolygonAndCircle(P2Manifold& manifold, const P2PolygonShape& polygon,
                                        const P2Transform& xf1, const P2CircleShape& circle,
                                        const P2Transform& xf2);
    static void collidePolygons(P2Manifold& manifold, const P2PolygonShape& polyA, const P2Transform& xfA,
                                const P2PolygonShape& polyB, const P2Transform& xfB);
    /// Largest separation of poly2 from poly1's edges; the edge's index goes into edgeIndex[0].
    static double findMaxSeparation(int* edgeIndex, const P2PolygonShape& poly1, const P2Transform& xf1,
                                    const P2PolygonShape& poly2, const P2Transform& xf2);
    static double edgeSeparation(const P2PolygonShape& poly1, const P2Transform& xf1, int edge1,
                                 const P2PolygonShape& poly2, const P2Transform& xf2);
    /// Writes poly2's incident edge into c[0], c[1].
    static void findIncidentEdge(ClipVertex* c, const P2PolygonShape& poly1, const P2Transform& xf1,
                                 int edge1, const P2PolygonShape& poly2, const P2Transform& xf2);
    /// Keeps the part of segment vIn with normal.p - offset <= 0; writes at most outCapacity
    /// vertices into vOut and returns how many.
    static int clipSegmentToLine(ClipVertex* vOut, const ClipVertex* vIn, const P2Vec2& normal, double offset,
                                 int outCapacity = kClipCapacity);
    /// Touching boxes overlap.
    static bool testOverlap(const P2AABB& a, const P2AABB& b);
};

}  // namespace physics

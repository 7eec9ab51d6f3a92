/*
 * Builds contact manifolds for two polygons, two circles, or a polygon and a circle. For polygons
 * it seeks a separating face on either one, takes the face of least penetration as reference,
 * finds the other polygon's most opposed edge and clips it to the sides of that face; what stays
 * within the radii becomes contact points. The circle cases work from distances directly. Each
 * collider zeroes the point count first, so a count of 0 means no contact, whatever the other
 * fields hold. The polygon path works in static buffers that the next call overwrites, so two
 * calls must not run at once.
 */
#include "physics/collision/P2Collision.h"

#include <optional>

#include "physics/collision/ClipVertex.h"

#include "physics/collision/P2AABB.h"
#include "physics/collision/P2Manifold.h"
#include "physics/collision/shapes/P2CircleShape.h"
#include "physics/collision/shapes/P2PolygonShape.h"
#include "physics/common/math/P2Math.h"

namespace physics {

// The edge to be clipped passes from s_incidentEdge through s_clipPoints1 into s_clipPoints2, one
// side of the reference face per step.
ClipVertex P2Collision::s_incidentEdge[P2Collision::kClipCapacity];
ClipVertex P2Collision::s_clipPoints1[P2Collision::kClipCapacity];
ClipVertex P2Collision::s_clipPoints2[P2Collision::kClipCapacity];
P2IndexList<1> P2Collision::s_edgeAO;
P2IndexList<1> P2Collision::s_edgeBO;
P2Vec2 P2Collision::s_localTangent;
P2Vec2 P2Collision::s_localNormal;
P2Vec2 P2Collision::s_planePoint;
P2Vec2 P2Collision::s_normal;
P2Vec2 P2Collision::s_tangent;
P2Vec2 P2Collision::s_tangent2;
P2Vec2 P2Collision::s_v11;
P2Vec2 P2Collision::s_v12;

namespace {
inline const P2Vec2& at(const std::vector<P2Vec2>& v, int i) {
    return v[static_cast<std::size_t>(i)];
}
}  // namespace

// Keeps the part of a two-point segment where dot(normal, p) <= offset. With normal (1, 0), offset
// 3 and points at x = 1 and x = 5, the distances are -2 and 2: the first point stays, interp is
// 0.5 and the cut point lands at x = 3. The result is 0, 1 or 2 points; 1 arises when one end lies
// on the line and the other outside.
int P2Collision::clipSegmentToLine(ClipVertex* vOut, const ClipVertex* vIn, const P2Vec2& normal,
                                   double offset, int outCapacity) {
    int numOut = 0;
    const double distance0 = P2Math::dot(normal, vIn[0].v) - offset;
    const double distance1 = P2Math::dot(normal, vIn[1].v) - offset;
    if (distance0 <= 0.0 && numOut < outCapacity) vOut[numOut++].set(vIn[0]);
    if (distance1 <= 0.0 && numOut < outCapacity) vOut[numOut++].set(vIn[1]);
    // The strict sign change leaves out an end lying exactly on the line, which was already copied
    // above, and keeps the divisor below from being zero.
    if (distance0 * distance1 < 0.0 && numOut < outCapacity) {
        const double interp = distance0 / (distance0 - distance1);
        ClipVertex& cv = vOut[numOut];
        cv.v.x = vIn[0].v.x + interp * (vIn[1].v.x - vIn[0].v.x);
        cv.v.y = vIn[0].v.y + interp * (vIn[1].v.y - vIn[0].v.y);
        // The cut point inherits the id of the end it replaces, so it does not share the id of the
        // end that was kept.
        cv.id.set(distance0 > 0.0 ? vIn[0].id : vIn[1].id);
        ++numOut;
    }
    return numOut;
}

namespace {
// The same sums as P2Math's mulMV, mulTMV, mulX and dot, written out on raw arrays so that the
// edge searches below inline into one loop without reloading the shapes' vectors.
struct Rotation {
    double c1x, c1y, c2x, c2y;
    explicit Rotation(const P2Mat22& R) : c1x(R.col1.x), c1y(R.col1.y), c2x(R.col2.x), c2y(R.col2.y) {}
};

// Signed distance from face edge1 to the deepest vertex of polygon 2 along the face's world
// normal; negative means penetration. Two squares of half size 1, centred at x = 0 and x = 1.5,
// give 0.5 - 1 = -0.5 for the right face of the first. The normal is turned into polygon 2's frame
// so that its vertices can be compared untransformed, and just the chosen one is placed in the
// world.
inline double edgeSeparationOf(const P2Vec2* vertices1, const P2Vec2* normals1, const P2Transform& xf1,
                               const Rotation& R1, int edge1, const P2Vec2* vertices2, int count2,
                               const P2Transform& xf2, const Rotation& R2) {
    const P2Vec2& n = normals1[edge1];
    const double nwX = R1.c1x * n.x + R1.c2x * n.y;
    const double nwY = R1.c1y * n.x + R1.c2y * n.y;
    const double n2X = nwX * R2.c1x + nwY * R2.c1y;
    const double n2Y = nwX * R2.c2x + nwY * R2.c2y;
    int index = 0;
    double minDot = P2Math::MAX_VALUE;
    for (int i = 0; i < count2; ++i) {
        const double d = vertices2[i].x * n2X + vertices2[i].y * n2Y;
        // The strict comparison keeps the lowest index on a tie; boxEdgeSeparation has to break
        // ties the same way to pick the same vertex.
        if (d < minDot) {
            minDot = d;
            index = i;
        }
    }
    const P2Vec2& l1 = vertices1[edge1];
    const P2Vec2& l2 = vertices2[index];
    const double v1X = R1.c1x * l1.x + R1.c2x * l1.y + xf1.position.x;
    const double v1Y = R1.c1y * l1.x + R1.c2y * l1.y + xf1.position.y;
    const double v2X = R2.c1x * l2.x + R2.c2x * l2.y + xf2.position.x;
    const double v2Y = R2.c1y * l2.x + R2.c2y * l2.y + xf2.position.y;
    return (v2X - v1X) * nwX + (v2Y - v1Y) * nwY;
}
}  // namespace

namespace {
// From the edge whose normal faces the other polygon most, walks to neighbouring edges while
// their separation grows; writes the best edge into edgeIndex[0] and returns its separation.
template <typename Separation>
double climbToMaxSeparation(int edge, int count, Separation separation, int* edgeIndex) {
    double s = separation(edge);
    // Neighbours wrap around: with 4 edges, the one before 0 is 3 and the one after 3 is 0.
    const int prevEdge = edge - 1 >= 0 ? edge - 1 : count - 1;
    const double sPrev = separation(prevEdge);
    const int nextEdge = edge + 1 < count ? edge + 1 : 0;
    const double sNext = separation(nextEdge);
    int bestEdge;
    double bestSeparation;
    int increment;
    // If both neighbours beat the start edge equally, the walk goes forward, because the previous
    // edge must be strictly better than the next.
    if (sPrev > s && sPrev > sNext) {
        increment = -1;
        bestEdge = prevEdge;
        bestSeparation = sPrev;
    } else if (sNext > s) {
        increment = 1;
        bestEdge = nextEdge;
        bestSeparation = sNext;
    } else {
        edgeIndex[0] = edge;
        return s;
    }
    // Each step needs a strictly larger separation, so the walk cannot circle for ever, and it
    // stops at the first edge that brings no gain.
    while (true) {
        if (increment == -1) {
            edge = bestEdge - 1 >= 0 ? bestEdge - 1 : count - 1;
        } else {
            edge = bestEdge + 1 < count ? bestEdge + 1 : 0;
        }
        s = separation(edge);
        if (s > bestSeparation) {
            bestEdge = edge;
            bestSeparation = s;
        } else {
            break;
        }
    }
    edgeIndex[0] = bestEdge;
    return bestSeparation;
}
}  // namespace

namespace {
// Boxes centred on their origin (as setAsBox makes them): their vertices are (+-hx, +-hy) and
// their normals the four axis directions, so the searches below work on the half sizes. Every
// product of a vertex or normal coordinate is the same number as in the general search up to
// its sign (x * -h == -(x * h) exactly), and sums are taken in the same order, so both searches
// choose the same edges; only a zero may differ in sign, which no comparison sees.
struct Box {
    double hx, hy;
};

// Accepts just the exact layout that Box describes: corners counter-clockwise from (-hx, -hy) and
// normals in the order down, right, up, left. A shifted or turned box, or one with slightly
// rounded normals, fails here and takes the general search. The box may be written even when the
// result is false, so use it only after true.
inline bool centredBox(const P2PolygonShape& p, Box& box) {
    if (p.m_vertexCount != 4 || p.m_centroid->x != 0.0 || p.m_centroid->y != 0.0) return false;
    const P2Vec2* v = p.m_vertices.data();
    const P2Vec2* n = p.m_normals.data();
    // Vertex 2 is the (hx, hy) corner if the layout holds; the comparisons below confirm the other
    // three against it.
    const double hx = v[2].x, hy = v[2].y;
    box.hx = hx;
    box.hy = hy;
    return v[0].x == -hx && v[0].y == -hy && v[1].x == hx && v[1].y == -hy && v[3].x == -hx && v[3].y == hy &&
           n[0].x == 0.0 && n[0].y == -1.0 && n[1].x == 1.0 && n[1].y == 0.0 && n[2].x == 0.0 &&
           n[2].y == 1.0 && n[3].x == -1.0 && n[3].y == 0.0;
}

// One box placed by a transform: its world vertices and edge normals.
struct PlacedBox {
    double c1x, c1y, c2x, c2y;  // rotation columns
    double vx[4], vy[4];        // world vertices (-hx, -hy), (hx, -hy), (hx, hy), (-hx, hy)
    double nx[4], ny[4];        // world normals -col2, col1, col2, -col1
    PlacedBox(const Box& box, const P2Transform& xf)
        : c1x(xf.R.col1.x), c1y(xf.R.col1.y), c2x(xf.R.col2.x), c2y(xf.R.col2.y) {
        const double ax = c1x * box.hx, ay = c1y * box.hx, bx = c2x * box.hy, by = c2y * box.hy;
        const double px = xf.position.x, py = xf.position.y;
        // The terms are added in the same order as in edgeSeparationOf: first column, second
        // column, position. Regrouping them could change the last bits, and with them which edge
        // wins.
        vx[0] = -ax + -bx + px;
        vy[0] = -ay + -by + py;
        vx[1] = ax + -bx + px;
        vy[1] = ay + -by + py;
        vx[2] = ax + bx + px;
        vy[2] = ay + by + py;
        vx[3] = -ax + bx + px;
        vy[3] = -ay + by + py;
        nx[0] = -c2x;
        ny[0] = -c2y;
        nx[1] = c1x;
        ny[1] = c1y;
        nx[2] = c2x;
        ny[2] = c2y;
        nx[3] = -c1x;
        ny[3] = -c1y;
    }
};

// Gives what edgeSeparationOf gives, but for a centred box the four corner products are just the
// sign combinations of a and b. With a = 2 and b = 1 the dots are -3, 1, 3 and -1, so corner 0 is
// the deepest. The dots must stay in the vertex order of PlacedBox, since index picks from vx and
// vy.
inline double boxEdgeSeparation(const PlacedBox& b1, int edge1, const Box& box2, const PlacedBox& b2) {
    const double nwX = b1.nx[edge1], nwY = b1.ny[edge1];
    const double a = box2.hx * (nwX * b2.c1x + nwY * b2.c1y);
    const double b = box2.hy * (nwX * b2.c2x + nwY * b2.c2y);
    const double dots[4] = {-a + -b, a + -b, a + b, -a + b};
    int index = 0;
    double minDot = P2Math::MAX_VALUE;
    for (int i = 0; i < 4; ++i) {
        if (dots[i] < minDot) {
            minDot = dots[i];
            index = i;
        }
    }
    return (b2.vx[index] - b1.vx[edge1]) * nwX + (b2.vy[index] - b1.vy[edge1]) * nwY;
}

double findMaxSeparationOfBoxes(int* edgeIndex, const Box& box1, const PlacedBox& b1, const P2Transform& xf1,
                                const Box& box2, const PlacedBox& b2, const P2Transform& xf2) {
    // Stands for both centroids, which centredBox requires to be at the origin.
    const P2Vec2 zero;
    const P2Vec2 d = P2Math::mulX(xf2, zero) - P2Math::mulX(xf1, zero);
    const P2Vec2 dLocal1 = P2Math::mulTMV(xf1.R, d);
    // The dot products of dLocal1 with the normals down, right, up and left, in edge order. For
    // dLocal1 = (3, 1) they are -1, 3, 1 and -3, so the climb starts at edge 1, the right side.
    const double dots[4] = {-dLocal1.y, dLocal1.x, dLocal1.y, -dLocal1.x};
    int edge = 0;
    double maxDot = -P2Math::MAX_VALUE;
    for (int i = 0; i < 4; ++i) {
        if (dots[i] > maxDot) {
            maxDot = dots[i];
            edge = i;
        }
    }
    return climbToMaxSeparation(
        edge, 4, [&](int e) { return boxEdgeSeparation(b1, e, box2, b2); }, edgeIndex);
}
}  // namespace

// Runs the shared computation for a single face; edge1 is not checked and must be a valid edge of
// poly1.
double P2Collision::edgeSeparation(const P2PolygonShape& poly1, const P2Transform& xf1, int edge1,
                                   const P2PolygonShape& poly2, const P2Transform& xf2) {
    return edgeSeparationOf(poly1.m_vertices.data(), poly1.m_normals.data(), xf1, Rotation(xf1.R), edge1,
                            poly2.m_vertices.data(), poly2.m_vertexCount, xf2, Rotation(xf2.R));
}

// Returns the largest separation that a face of poly1 has from poly2 and writes that face into
// edgeIndex[0]. It looks at poly1's faces alone, so a full test needs a second call with the
// polygons swapped.
double P2Collision::findMaxSeparation(int* edgeIndex, const P2PolygonShape& poly1, const P2Transform& xf1,
                                      const P2PolygonShape& poly2, const P2Transform& xf2) {
    const int count1 = poly1.m_vertexCount;
    const int count2 = poly2.m_vertexCount;
    const P2Vec2* vertices1 = poly1.m_vertices.data();
    const P2Vec2* normals1 = poly1.m_normals.data();
    const P2Vec2* vertices2 = poly2.m_vertices.data();
    const Rotation R1(xf1.R);
    const Rotation R2(xf2.R);
    auto separation = [&](int edge) {
        return edgeSeparationOf(vertices1, normals1, xf1, R1, edge, vertices2, count2, xf2, R2);
    };
    // The face looking most towards poly2's centroid is a good first guess, which saves measuring
    // the separation of each face. Turning the direction into poly1's frame once avoids rotating
    // each normal.
    const P2Vec2 d = P2Math::mulX(xf2, *poly2.m_centroid) - P2Math::mulX(xf1, *poly1.m_centroid);
    const P2Vec2 dLocal1 = P2Math::mulTMV(xf1.R, d);
    int edge = 0;
    double maxDot = -P2Math::MAX_VALUE;
    for (int i = 0; i < count1; ++i) {
        const double dot = normals1[i].x * dLocal1.x + normals1[i].y * dLocal1.y;
        if (dot > maxDot) {
            maxDot = dot;
            edge = i;
        }
    }
    return climbToMaxSeparation(edge, count1, separation, edgeIndex);
}

// Picks the edge of poly2 whose normal points most against the reference normal, the smallest dot
// product, and writes its two world end points to c. For a reference normal (1, 0) and an
// unrotated box, the dots are 0, 1, 0 and -1: edge 3 is chosen, running from vertex 3 to vertex 0.
void P2Collision::findIncidentEdge(ClipVertex* c, const P2PolygonShape& poly1, const P2Transform& xf1,
                                   int edge1, const P2PolygonShape& poly2, const P2Transform& xf2) {
    const P2Vec2 normal1 = P2Math::mulMV(xf1.R, at(poly1.m_normals, edge1));
    const P2Vec2 normal2 = P2Math::mulTMV(xf2.R, normal1);
    const P2Vec2* normals2 = poly2.m_normals.data();
    const int count2 = poly2.m_vertexCount;
    int i1 = 0;
    double minDot = P2Math::MAX_VALUE;
    for (int i = 0; i < count2; ++i) {
        const double dot = normal2.x * normals2[i].x + normal2.y * normals2[i].y;
        if (dot < minDot) {
            minDot = dot;
            i1 = i;
        }
    }
    const int i2 = i1 + 1 < count2 ? i1 + 1 : 0;
    c[0].v = P2Math::mulX(xf2, at(poly2.m_vertices, i1));
    // The ids are made of edge and vertex numbers, not positions, so they stay the same while the
    // same features touch.
    c[0].id.features.set_referenceEdge(edge1);
    c[0].id.features.set_incidentEdge(i1);
    c[0].id.features.set_incidentVertex(0);
    c[1].v = P2Math::mulX(xf2, at(poly2.m_vertices, i2));
    c[1].id.features.set_referenceEdge(edge1);
    c[1].id.features.set_incidentEdge(i2);
    c[1].id.features.set_incidentVertex(1);
}

void P2Collision::collidePolygons(P2Manifold& manifold, const P2PolygonShape& polyA, const P2Transform& xfA,
                                  const P2PolygonShape& polyB, const P2Transform& xfB) {
    manifold.m_pointCount = 0;
    // An empty polygon has no edge or vertex to index, so it yields no contact before the searches
    // read any.
    if (polyA.m_vertexCount < 1 || polyB.m_vertexCount < 1) return;
    const double totalRadius = polyA.m_radius + polyB.m_radius;
    Box boxA, boxB;
    const bool boxes = centredBox(polyA, boxA) && centredBox(polyB, boxB);
    // Both searches of two boxes read the same placed corners and normals.
    std::optional<PlacedBox> placedA, placedB;
    if (boxes) {
        placedA.emplace(boxA, xfA);
        placedB.emplace(boxB, xfB);
    }
    // The searches write just the first item, so the list's size is set here before the index is
    // read back.
    s_edgeAO.items[0] = 0;
    s_edgeAO.size = 1;
    const double separationA =
        boxes ? findMaxSeparationOfBoxes(s_edgeAO.items, boxA, *placedA, xfA, boxB, *placedB, xfB)
              : findMaxSeparation(s_edgeAO.items, polyA, xfA, polyB, xfB);
    const int edgeA = s_edgeAO[0];
    // A face whose gap exceeds both radii separates the polygons, which spares the second search.
    // A gap equal to the radii still counts as contact.
    if (separationA > totalRadius) return;
    s_edgeBO.items[0] = 0;
    s_edgeBO.size = 1;
    const double separationB =
        boxes ? findMaxSeparationOfBoxes(s_edgeBO.items, boxB, *placedB, xfB, boxA, *placedA, xfA)
              : findMaxSeparation(s_edgeBO.items, polyB, xfB, polyA, xfA);
    const int edgeB = s_edgeBO[0];
    if (separationB > totalRadius) return;

    // The reference face is on A unless B's face separates clearly more (flip: the roles swap).
    constexpr double k_relativeTol = 0.98;
    constexpr double k_absoluteTol = 0.001;
    // The margin keeps the reference face from jumping between two nearly equal faces as the
    // bodies move slightly. With separationA = -0.1 the limit is -0.098 + 0.001 = -0.097: a
    // separationB of -0.0975 stays with A, while -0.09 flips.
    const int flip = separationB > k_relativeTol * separationA + k_absoluteTol ? 1 : 0;
    const P2PolygonShape* poly1 = flip ? &polyB : &polyA;
    const P2PolygonShape* poly2 = flip ? &polyA : &polyB;
    const P2Transform* xf1 = flip ? &xfB : &xfA;
    const P2Transform* xf2 = flip ? &xfA : &xfB;
    const int edge1 = flip ? edgeB : edgeA;
    manifold.m_type = flip ? P2Manifold::e_faceB : P2Manifold::e_faceA;
    // From here on poly1 owns the reference face and poly2 the edge to be clipped; just flip
    // records which of them is B.
    findIncidentEdge(s_incidentEdge, *poly1, *xf1, edge1, *poly2, *xf2);
    const int count1 = poly1->m_vertexCount;
    const P2Vec2& localV11 = at(poly1->m_vertices, edge1);
    const P2Vec2& localV12 = edge1 + 1 < count1 ? at(poly1->m_vertices, edge1 + 1) : at(poly1->m_vertices, 0);

    // Worked out in locals and handed to the shared vectors as made: the rest of the call reads
    // the same values without loading them again after the clipping's stores.
    P2Vec2 localTangent = localV12 - localV11;
    localTangent.normalize();
    // The edge direction turned clockwise by a quarter, which points outwards for
    // counter-clockwise vertices: the bottom edge has tangent (1, 0) and normal (0, -1).
    const P2Vec2 localNormal(localTangent.y, -localTangent.x);
    const P2Vec2 planePoint(0.5 * (localV11.x + localV12.x), 0.5 * (localV11.y + localV12.y));
    const P2Vec2 tangent = P2Math::mulMV(xf1->R, localTangent);
    const P2Vec2 tangent2(-tangent.x, -tangent.y);
    const P2Vec2 normal(tangent.y, -tangent.x);
    const P2Vec2 v11 = P2Math::mulX(*xf1, localV11);
    const P2Vec2 v12 = P2Math::mulX(*xf1, localV12);
    s_localTangent = localTangent;
    s_localNormal = localNormal;
    s_planePoint = planePoint;
    s_tangent = tangent;
    s_tangent2 = tangent2;
    s_normal = normal;
    s_v11 = v11;
    s_v12 = v12;
    const double frontOffset = P2Math::dot(normal, v11);
    // The side lines are moved outwards by the radii. For a face from x = -1 to 1 with tangent (1,
    // 0) and a total radius of 0.01, both offsets are 1.01, so points from x = -1.01 to 1.01
    // survive the two clips.
    const double sideOffset1 = -P2Math::dot(tangent, v11) + totalRadius;
    const double sideOffset2 = P2Math::dot(tangent, v12) + totalRadius;

    // The second clip works on the output of the first, so their order is fixed. Fewer than two
    // points left means the edge lies beside the face; the point count is still 0 then.
    if (clipSegmentToLine(s_clipPoints1, s_incidentEdge, tangent2, sideOffset1) < 2) return;
    if (clipSegmentToLine(s_clipPoints2, s_clipPoints1, tangent, sideOffset2) < 2) return;

    manifold.m_localPlaneNormal = localNormal;
    manifold.m_localPoint = planePoint;
    int pointCount = 0;
    for (int i = 0; i < P2Settings::p2_maxManifoldPoints && i < kClipCapacity; ++i) {
        const double separation = P2Math::dot(normal, s_clipPoints2[i].v) - frontOffset;
        // Clipping bounded the points sideways only, so those too far in front of the face are
        // dropped here. pointCount advances for kept points alone, which leaves them packed at the
        // front of m_points.
        if (separation <= totalRadius) {
            P2ManifoldPoint& cp = manifold.m_points[pointCount];
            // The point is stored in poly2's frame, while the plane normal and plane point above
            // are in poly1's. Whoever reads the manifold needs both transforms and has to tell
            // from m_type which polygon is which.
            cp.m_localPoint = P2Math::mulXTValue(*xf2, s_clipPoints2[i].v);
            cp.m_id.set(s_clipPoints2[i].id);
            // Set after the id has been copied, since findIncidentEdge does not fill in flip and
            // the copy would replace it.
            cp.m_id.features.set_flip(flip);
            ++pointCount;
        }
    }
    manifold.m_pointCount = pointCount;
}

// Compares squares and so needs no root. Touching circles collide: radii 1 and 2 with centres 3
// apart give 9 > 9, which is false, and a contact is made.
void P2Collision::collideCircles(P2Manifold& manifold, const P2CircleShape& circle1, const P2Transform& xf1,
                                 const P2CircleShape& circle2, const P2Transform& xf2) {
    manifold.m_pointCount = 0;
    const P2Vec2 p1 = P2Math::mulX(xf1, circle1.m_p);
    const P2Vec2 p2 = P2Math::mulX(xf2, circle2.m_p);
    const double dX = p2.x - p1.x, dY = p2.y - p1.y;
    const double distSqr = dX * dX + dY * dY;
    const double radius = circle1.m_radius + circle2.m_radius;
    if (distSqr > radius * radius) return;
    manifold.m_type = P2Manifold::e_circles;
    manifold.m_localPoint = circle1.m_p;
    // No face is involved; the two stored centres are enough to work out a direction, so the
    // normal stays zero.
    manifold.m_localPlaneNormal.setZero();
    manifold.m_pointCount = 1;
    manifold.m_points[0].m_localPoint = circle2.m_p;
    // There is at most one point, so a constant key identifies it from call to call.
    manifold.m_points[0].m_id.set_key(0);
}

// Brings the circle's centre into the polygon's frame, finds the face it lies farthest in front
// of, and then treats four regions apart: inside, beyond the face's first vertex, beyond its
// second, or in front of the face itself. The polygon is not const because the last case writes to
// one of its normals.
void P2Collision::collidePolygonAndCircle(P2Manifold& manifold, P2PolygonShape& polygon,
                                          const P2Transform& xf1, const P2CircleShape& circle,
                                          const P2Transform& xf2) {
    manifold.m_pointCount = 0;
    const P2Vec2 c = P2Math::mulX(xf2, circle.m_p);
    const P2Vec2 cLocal = P2Math::mulXTValue(xf1, c);
    int normalIndex = 0;
    double separation = -P2Math::MAX_VALUE;
    const double radius = polygon.m_radius + circle.m_radius;
    const int vertexCount = polygon.m_vertexCount;
    if (vertexCount < 1) return;
    for (int i = 0; i < vertexCount; ++i) {
        const double s = P2Math::dot(at(polygon.m_normals, i), cLocal - at(polygon.m_vertices, i));
        // One face with a gap above the combined radius already rules out contact, so the
        // remaining faces need no test.
        if (s > radius) return;
        if (s > separation) {
            separation = s;
            normalIndex = i;
        }
    }
    const int vertIndex1 = normalIndex;
    const int vertIndex2 = vertIndex1 + 1 < vertexCount ? vertIndex1 + 1 : 0;
    const P2Vec2& v1 = at(polygon.m_vertices, vertIndex1);
    const P2Vec2& v2 = at(polygon.m_vertices, vertIndex2);

    // The centre is inside the polygon or on its boundary, so the least penetrated face supplies
    // the normal. Settling this first also keeps a centre lying exactly on a corner from reaching
    // the code below, where a zero vector would be normalised.
    if (separation < P2Math::MIN_VALUE) {
        manifold.m_pointCount = 1;
        manifold.m_type = P2Manifold::e_faceA;
        manifold.m_localPlaneNormal = at(polygon.m_normals, normalIndex);
        manifold.m_localPoint.set(0.5 * (v1.x + v2.x), 0.5 * (v1.y + v2.y));
        manifold.m_points[0].m_localPoint = circle.m_p;
        manifold.m_points[0].m_id.set_key(0);
        return;
    }
    // Projections of the centre onto the edge, measured from v1 and from v2; a value of 0 or less
    // means it lies beyond that end. For the edge (0, 0)-(4, 0), the centre (-1, 1) gives u1 = -4,
    // the region of v1, while (2, 1) gives 8 and 8, the face region.
    const double u1 = (cLocal.x - v1.x) * (v2.x - v1.x) + (cLocal.y - v1.y) * (v2.y - v1.y);
    const double u2 = (cLocal.x - v2.x) * (v1.x - v2.x) + (cLocal.y - v2.y) * (v1.y - v2.y);
    if (u1 <= 0.0) {
        // The face test measured the distance to the face's line, not to the corner. A centre 0.8
        // in front of both faces at a square corner passes it with radius 1, yet its squared
        // distance to the corner is 1.28, so there is no contact.
        if (P2Math::distanceSquared(cLocal, v1) > radius * radius) return;
        manifold.m_localPlaneNormal.set(cLocal.x - v1.x, cLocal.y - v1.y);
        manifold.m_localPlaneNormal.normalize();
        manifold.m_localPoint = v1;
    } else if (u2 <= 0.0) {
        // The same corner test at the other end of the face; here too the normal runs from the
        // vertex to the circle's centre.
        if (P2Math::distanceSquared(cLocal, v2) > radius * radius) return;
        manifold.m_localPlaneNormal.set(cLocal.x - v2.x, cLocal.y - v2.y);
        manifold.m_localPlaneNormal.normalize();
        manifold.m_localPoint = v2;
    } else {
        const P2Vec2 faceCenter(0.5 * (v1.x + v2.x), 0.5 * (v1.y + v2.y));
        separation = P2Math::dot(cLocal - faceCenter, at(polygon.m_normals, vertIndex1));
        if (separation > radius) return;
        // The face normal is normalised again in the polygon itself, then in the manifold's copy.
        P2Vec2& faceNormal = polygon.m_normals[static_cast<std::size_t>(vertIndex1)];
        faceNormal.normalize();
        manifold.m_localPlaneNormal = faceNormal;
        manifold.m_localPlaneNormal.normalize();
        manifold.m_localPoint = faceCenter;
    }
    manifold.m_pointCount = 1;
    // The corner cases are stored as a face as well: a normal and a point in the polygon's frame,
    // with the circle's centre as the single contact point.
    manifold.m_type = P2Manifold::e_faceA;
    manifold.m_points[0].m_localPoint = circle.m_p;
    manifold.m_points[0].m_id.set_key(0);
}

// A positive gap on either axis, in either direction, separates the boxes; a gap of exactly 0
// counts as overlap, in agreement with P2AABB::testOverlap.
bool P2Collision::testOverlap(const P2AABB& a, const P2AABB& b) {
    const double d1X = b.lowerBound.x - a.upperBound.x, d1Y = b.lowerBound.y - a.upperBound.y;
    const double d2X = a.lowerBound.x - b.upperBound.x, d2Y = a.lowerBound.y - b.upperBound.y;
    if (d1X > 0.0 || d1Y > 0.0) return false;
    if (d2X > 0.0 || d2Y > 0.0) return false;
    return true;
}

}  // namespace physics

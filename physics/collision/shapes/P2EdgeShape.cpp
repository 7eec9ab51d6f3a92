/*
 * Implements a one-sided line segment as a collision shape. Both constructors store the end points
 * and then run derive, which works out the direction, length, normal, core points and corner
 * directions from them. setPrevEdge and setNextEdge come later and swap in the joint data for one
 * end each. Ray casts, bounds, mass and submerged area work from the raw end points, while support
 * and getFirstVertex use the pulled-in core points.
 */
#include "physics/collision/shapes/P2EdgeShape.h"

#include <array>
#include <cmath>

#include "physics/collision/P2AABB.h"
#include "physics/collision/P2RayCastInput.h"
#include "physics/collision/P2RayCastOutput.h"
#include "physics/collision/shapes/P2MassData.h"
#include "physics/common/P2Settings.h"
#include "physics/common/math/P2Math.h"

namespace physics {

namespace {
/// Vectors of an edge's own, made in one block: n of them, each sharing the block.
template <std::size_t N>
std::array<std::shared_ptr<P2Vec2>, N> ownEdgeVectors() {
    auto block = std::make_shared<std::array<P2Vec2, N>>();
    std::array<std::shared_ptr<P2Vec2>, N> out;
    // The aliasing constructor points at one element but holds the whole block, so a single
    // surviving pointer keeps the other elements alive too.
    for (std::size_t i = 0; i < N; ++i) out[i] = std::shared_ptr<P2Vec2>(block, &(*block)[i]);
    return out;
}
}  // namespace

P2EdgeShape::P2EdgeShape(const P2Vec2& a, const P2Vec2& b) : m_v1(a), m_v2(b) {
    derive();
}

P2EdgeShape::P2EdgeShape(SharedVec2 a, SharedVec2 b) : m_v1(std::move(a)), m_v2(std::move(b)) {
    derive();
}

void P2EdgeShape::derive() {
    auto own = ownEdgeVectors<4>();
    m_coreV1 = std::move(own[0]);
    m_coreV2 = std::move(own[1]);
    m_normal = std::move(own[2]);
    m_cornerDir2 = std::move(own[3]);
    m_type = e_edgeShape;
    const P2Vec2& a = *m_v1;
    const P2Vec2& b = *m_v2;
    m_direction.set(b.x - a.x, b.y - a.y);
    m_length = m_direction.normalize();
    P2Vec2& normal = *m_normal;
    normal.set(m_direction.y, -m_direction.x);
    const double s = P2Settings::p2_toiSlop;
    // Each core point moves s along the segment and s against the normal. For a = (0, 0) and b =
    // (2, 0) the normal is (0, -1), which gives (s, s) and (2 - s, s).
    m_coreV1->set(-s * (normal.x - m_direction.x) + a.x, -s * (normal.y - m_direction.y) + a.y);
    m_coreV2->set(-s * (normal.x + m_direction.x) + b.x, -s * (normal.y + m_direction.y) + b.y);
    // Shares the object, so a write through m_cornerDir1 would also change m_normal.
    m_cornerDir1 = m_normal;
    m_cornerDir2->set(-normal.x, -normal.y);
}

// The new edge derives its own core points and corners and starts with no neighbours, so links
// made by setPrevEdge and setNextEdge do not carry over.
std::unique_ptr<P2Shape> P2EdgeShape::copy() const {
    auto e = std::make_unique<P2EdgeShape>(*m_v1, *m_v2);
    e->m_v1 = m_v1;  // shares the points this edge shares
    e->m_v2 = m_v2;
    e->P2Shape::set(*this);
    *e->m_v0 = *m_v0;
    *e->m_v3 = *m_v3;
    e->m_hasVertex0 = m_hasVertex0;
    e->m_hasVertex3 = m_hasVertex3;
    return e;
}

bool P2EdgeShape::rayCast(P2RayCastOutput& output, const P2RayCastInput& input, const P2Transform& xf) const {
    const double rX = input.p2.x - input.p1.x, rY = input.p2.y - input.p1.y;
    const P2Vec2 a1 = P2Math::mulX(xf, *m_v1);
    const P2Vec2 a2 = P2Math::mulX(xf, *m_v2);
    const double nX = a2.y - a1.y;
    const double nY = -(a2.x - a1.x);
    const double k_slop = 100.0 * P2Math::MIN_VALUE;
    // Positive only when the ray runs against the normal, which rejects parallel rays and rays
    // from behind. The limits below are multiplied by denom, so nothing is divided before a hit is
    // certain. For the edge (0, 0) to (2, 0) and a ray from (1, -1) to (1, 1), denom is 4 and t is
    // 2, a fraction of 0.5.
    const double denom = -(rX * nX + rY * nY);
    if (denom <= k_slop) return false;
    const double bX = input.p1.x - a1.x, bY = input.p1.y - a1.y;
    const double t = bX * nX + bY * nY;
    if (t < 0.0 || t > input.maxFraction * denom) return false;
    const double mu = -rX * bY + rY * bX;
    if (mu < -k_slop * denom || mu > denom) return false;
    output.fraction = t / denom;
    const double nLen = std::sqrt(nX * nX + nY * nY);
    output.normal.set(nX / nLen, nY / nLen);
    return true;
}

void P2EdgeShape::computeAABB(P2AABB& aabb, const P2Transform& xf) const {
    const P2Vec2 a1 = P2Math::mulX(xf, *m_v1);
    const P2Vec2 a2 = P2Math::mulX(xf, *m_v2);
    aabb.lowerBound.set(a1.x < a2.x ? a1.x : a2.x, a1.y < a2.y ? a1.y : a2.y);
    aabb.upperBound.set(a1.x > a2.x ? a1.x : a2.x, a1.y > a2.y ? a1.y : a2.y);
}

void P2EdgeShape::computeMass(P2MassData& massData, double density) const {
    massData.mass = 0.0;
    massData.center = *m_v1;
    massData.I = 0.0;
}

// Signed area of the triangle formed by v0 and the part of the segment at or below the surface; it
// is negative when v0, v1, v2 run clockwise. c stays unwritten when both ends lie above.
double P2EdgeShape::computeSubmergedArea(const P2Vec2& n, double offset, const P2Transform& xf,
                                         P2Vec2& c) const {
    const P2Vec2 v0(n.x * offset, n.y * offset);
    P2Vec2 v1 = P2Math::mulX(xf, *m_v1);
    P2Vec2 v2 = P2Math::mulX(xf, *m_v2);
    const double d1 = P2Math::dot(n, v1) - offset;
    const double d2 = P2Math::dot(n, v2) - offset;
    if (d1 > 0.0) {
        if (d2 > 0.0) return 0.0;
        // Moves v1 to the crossing point: d1 = 1 and d2 = -3 weigh v1 by 3/4 and v2 by 1/4.
        v1.x = -d2 / (d1 - d2) * v1.x + d1 / (d1 - d2) * v2.x;
        v1.y = -d2 / (d1 - d2) * v1.y + d1 / (d1 - d2) * v2.y;
    } else if (d2 > 0.0) {
        v2.x = -d2 / (d1 - d2) * v1.x + d1 / (d1 - d2) * v2.x;
        v2.y = -d2 / (d1 - d2) * v1.y + d1 / (d1 - d2) * v2.y;
    }
    c.x = (v0.x + v1.x + v2.x) / 3.0;
    c.y = (v0.y + v1.y + v2.y) / 3.0;
    return 0.5 * ((v1.x - v0.x) * (v2.y - v0.y) - (v1.y - v0.y) * (v2.x - v0.x));
}

P2Vec2 P2EdgeShape::getFirstVertex(const P2Transform& xf) const {
    return P2Math::mulX(xf, *m_coreV1);
}

// A tie picks the second point, and the next call overwrites the vector returned here.
const P2Vec2& P2EdgeShape::support(const P2Transform& xf, double dX, double dY) {
    const P2Vec2 v1 = P2Math::mulX(xf, *m_coreV1);
    const P2Vec2 v2 = P2Math::mulX(xf, *m_coreV2);
    if (v1.x * dX + v1.y * dY > v2.x * dX + v2.y * dY) {
        s_supportVec = v1;
    } else {
        s_supportVec = v2;
    }
    return s_supportVec;
}

// Links one way: the neighbour needs its own setNextEdge call, and the plain pointer does not keep
// it alive.
void P2EdgeShape::setPrevEdge(P2EdgeShape* edge, SharedVec2 core, SharedVec2 cornerDir, bool convex) {
    m_prevEdge = edge;
    m_coreV1 = std::move(core);
    m_cornerDir1 = std::move(cornerDir);
    m_cornerConvex1 = convex;
}

void P2EdgeShape::setNextEdge(P2EdgeShape* edge, SharedVec2 core, SharedVec2 cornerDir, bool convex) {
    m_nextEdge = edge;
    m_coreV2 = std::move(core);
    m_cornerDir2 = std::move(cornerDir);
    m_cornerConvex2 = convex;
}

void P2EdgeShape::setPrevEdge(P2EdgeShape* edge, const P2Vec2& core, const P2Vec2& cornerDir, bool convex) {
    auto own = ownEdgeVectors<2>();
    *own[0] = core;
    *own[1] = cornerDir;
    setPrevEdge(edge, std::move(own[0]), std::move(own[1]), convex);
}

void P2EdgeShape::setNextEdge(P2EdgeShape* edge, const P2Vec2& core, const P2Vec2& cornerDir, bool convex) {
    auto own = ownEdgeVectors<2>();
    *own[0] = core;
    *own[1] = cornerDir;
    setNextEdge(edge, std::move(own[0]), std::move(own[1]), convex);
}

}  // namespace physics

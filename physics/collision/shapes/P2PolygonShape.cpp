/*
 * Implements a convex polygon as a collision shape, built from a point list, a box or a two-point
 * edge. The setters fix the vertex count, grow the arrays through reserve and then overwrite the
 * leading entries, so stale entries may remain behind the count. Point and ray tests bring their
 * input into the local frame once, while the bounds move each vertex to the world. Mass, centroid
 * and submerged area come from sums over signed triangles. A default polygon has no vertices, so a
 * setter has to run before a support query.
 */
#include "physics/collision/shapes/P2PolygonShape.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "physics/collision/P2AABB.h"
#include "physics/collision/P2OBB.h"
#include "physics/collision/P2RayCastInput.h"
#include "physics/collision/P2RayCastOutput.h"
#include "physics/collision/shapes/P2MassData.h"
#include "physics/common/P2Settings.h"
#include "physics/common/math/P2Math.h"

namespace physics {

P2PolygonShape::P2PolygonShape() {
    m_type = e_polygonShape;
}

std::unique_ptr<P2Shape> P2PolygonShape::copy() const {
    auto s = std::make_unique<P2PolygonShape>();
    s->set(*this);
    return s;
}

// The base fields are copied whatever the other shape's type is; the outline is copied only from
// another polygon, and otherwise this one keeps its own.
void P2PolygonShape::set(const P2Shape& other) {
    P2Shape::set(other);
    if (other.m_type != e_polygonShape) return;
    const auto& src = static_cast<const P2PolygonShape&>(other);
    *m_centroid = *src.m_centroid;  // in place: the copy shares no vector with other
    m_vertexCount = src.m_vertexCount;
    reserve(m_vertexCount);
    for (int i = 0; i < m_vertexCount; ++i) {
        m_vertices[static_cast<std::size_t>(i)] = src.m_vertices[static_cast<std::size_t>(i)];
        m_normals[static_cast<std::size_t>(i)] = src.m_normals[static_cast<std::size_t>(i)];
    }
}

void P2PolygonShape::reserve(int count) {
    if (count > kMaxVertices)
        throw std::length_error("a polygon holds at most " + std::to_string(kMaxVertices) + " vertices, not " +
                                std::to_string(count));
    // The addresses are remembered because growth may reallocate either array, which leaves
    // references into it dangling. Only an actual change of address moves m_arraysLife on; growth
    // within the capacity does not.
    const P2Vec2* vertices = m_vertices.data();
    const P2Vec2* normals = m_normals.data();
    // One loop grows both arrays from the same start, so they keep equal sizes. A smaller count
    // adds nothing and removes nothing.
    for (int i = static_cast<int>(m_vertices.size()); i < count; ++i) {
        m_vertices.emplace_back();
        m_normals.emplace_back();
    }
    if (m_vertices.data() != vertices || m_normals.data() != normals) m_arraysLife.moveOn();
}

void P2PolygonShape::setAsArray(const std::vector<P2Vec2>& vertices, double vertexCount) {
    setAsVector(vertices, vertexCount);
}

void P2PolygonShape::setAsVector(const std::vector<P2Vec2>& vertices, double vertexCount) {
    // Zero stands for the whole list. A fractional count passes the range check and is then cut
    // down, so 3.7 uses three points.
    if (vertexCount == 0) vertexCount = static_cast<double>(vertices.size());
    P2Settings::p2Assert(vertexCount >= 2 && vertexCount <= static_cast<double>(vertices.size()));
    setAsVector(vertices.data(), static_cast<int>(vertexCount));
}

void P2PolygonShape::setAsVector(const P2Vec2* vertices, int count) {
    P2Settings::p2Assert(count >= 2);
    m_vertexCount = count;
    reserve(count);
    for (int i = 0; i < count; ++i) m_vertices[static_cast<std::size_t>(i)] = vertices[i];
    for (int i = 0; i < count; ++i) {
        // The last vertex joins back to the first. With two points this yields the edge there and
        // the edge back, hence two opposite normals.
        const int i2 = i + 1 < count ? i + 1 : 0;
        const P2Vec2 edge =
            m_vertices[static_cast<std::size_t>(i2)] - m_vertices[static_cast<std::size_t>(i)];
        // Two equal neighbouring points would leave an edge with no direction to take a normal
        // from.
        P2Settings::p2Assert(edge.lengthSquared() > P2Math::MIN_VALUE);
        P2Vec2& n = m_normals[static_cast<std::size_t>(i)];
        // Turns the edge a quarter turn clockwise, which points outward for a counter-clockwise
        // outline: a bottom edge (2, 0) gives (0, -1) once normalised.
        n = P2Math::crossVF(edge, 1.0);
        n.normalize();
    }
    // Replacing the vector, not writing into it, leaves a centre that was shared through
    // setAsOrientedBox unchanged.
    m_centroid = P2ShapePoint(computeCentroid(m_vertices, m_vertexCount));  // a vector of its own
}

void P2PolygonShape::setAsBox(double hx, double hy) {
    setBoxCorners(hx, hy);
    m_centroid->setZero();
}

void P2PolygonShape::setBoxCorners(double hx, double hy) {
    m_vertexCount = 4;
    reserve(4);
    m_vertices[0].set(-hx, -hy);
    m_vertices[1].set(hx, -hy);
    m_vertices[2].set(hx, hy);
    m_vertices[3].set(-hx, hy);
    m_normals[0].set(0.0, -1.0);
    m_normals[1].set(1.0, 0.0);
    m_normals[2].set(0.0, 1.0);
    m_normals[3].set(-1.0, 0.0);
}

void P2PolygonShape::setAsOrientedBox(double hx, double hy, const P2Vec2& center, double angle) {
    // The copy must come before setBoxCorners, because center may refer to one of this polygon's
    // own vertices, which that call overwrites.
    const P2Vec2 c = center;  // given by value: a vector of its own
    setBoxCorners(hx, hy);
    m_centroid = P2ShapePoint(c);
    orientBox(c, angle);
}

// The corners are worked out from center here and now. A later change to the shared vector shifts
// the centroid but not the corners.
void P2PolygonShape::setAsOrientedBox(double hx, double hy, std::shared_ptr<P2Vec2> center, double angle) {
    setBoxCorners(hx, hy);
    m_centroid = P2ShapePoint(std::move(center));
    orientBox(*m_centroid, angle);
}

// Expects corners laid out around the origin, since the turn comes before the move. With half
// sizes 2 and 1, a quarter turn and center (5, 0), the corner (2, 1) turns to (-1, 2) and lands at
// (4, 2). Normals are directions, so they are turned but not moved.
void P2PolygonShape::orientBox(const P2Vec2& center, double angle) {
    P2Transform xf;
    xf.position = center;
    xf.R.set(angle);
    for (int i = 0; i < m_vertexCount; ++i) {
        const auto k = static_cast<std::size_t>(i);
        m_vertices[k] = P2Math::mulX(xf, m_vertices[k]);
        m_normals[k] = P2Math::mulMV(xf.R, m_normals[k]);
    }
}

void P2PolygonShape::setAsEdge(const P2Vec2& a, const P2Vec2& b) {
    m_vertexCount = 2;
    reserve(2);
    m_vertices[0] = a;
    m_vertices[1] = b;
    m_centroid->set((a.x + b.x) * 0.5, (a.y + b.y) * 0.5);
    m_normals[0] = P2Math::crossVF(b - a, 1.0);
    m_normals[0].normalize();
    // The reverse side gets the opposite normal, so the two-point outline has a face each way.
    m_normals[1].set(-m_normals[0].x, -m_normals[0].y);
}

// Scans the vertices for the largest dot product with d, which must be in the local frame but need
// not be unit length. Entry 0 is read without a check, so the polygon must have a vertex.
int P2PolygonShape::getSupport(const P2Vec2& d) const {
    int bestIndex = 0;
    double bestValue = m_vertices[0].x * d.x + m_vertices[0].y * d.y;
    for (int i = 1; i < m_vertexCount; ++i) {
        const P2Vec2& v = m_vertices[static_cast<std::size_t>(i)];
        const double value = v.x * d.x + v.y * d.y;
        if (value > bestValue) {
            bestIndex = i;
            bestValue = value;
        }
    }
    return bestIndex;
}

// A point is outside as soon as it lies in front of one face. A point exactly on a face gives 0
// and counts as inside; m_radius plays no part.
bool P2PolygonShape::testPoint(const P2Transform& xf, const P2Vec2& p) const {
    const P2Vec2 pLocal = P2Math::mulXTValue(xf, p);
    for (int i = 0; i < m_vertexCount; ++i) {
        const auto k = static_cast<std::size_t>(i);
        if (P2Math::dot(m_normals[k], pLocal - m_vertices[k]) > 0.0) return false;
    }
    return true;
}

// Clips the ray against the half-plane of each face, keeping the fractions between which it is
// inside. For a box of half sizes 1 and a ray from (-3, 0) to (1, 0), the left face gives -2 / -4,
// so lower becomes 0.5 and the hit is at x = -1. The output is written only on a hit.
bool P2PolygonShape::rayCast(P2RayCastOutput& output, const P2RayCastInput& input,
                             const P2Transform& xf) const {
    if (m_vertexCount < 1) return false;
    const P2Vec2 p1 = P2Math::mulXTValue(xf, input.p1);
    const P2Vec2 p2 = P2Math::mulXTValue(xf, input.p2);
    const P2Vec2 d = p2 - p1;
    double lower = 0.0;
    double upper = input.maxFraction;
    int index = -1;
    for (int i = 0; i < m_vertexCount; ++i) {
        const auto k = static_cast<std::size_t>(i);
        const P2Vec2& n = m_normals[k];
        const double numerator = P2Math::dot(n, m_vertices[k] - p1);
        const double denominator = P2Math::dot(n, d);
        // The ray runs parallel to this face: it misses if it starts in front of it, and otherwise
        // the face sets no limit.
        if (denominator == 0.0) {
            if (numerator < 0.0) return false;
        } else if (denominator < 0.0 && numerator < lower * denominator) {
            // Dividing by a negative denominator flips the comparison, so the test above means the
            // quotient exceeds lower. The latest entry wins, and its face supplies the normal.
            lower = numerator / denominator;
            index = i;
        } else if (denominator > 0.0 && numerator < upper * denominator) {
            upper = numerator / denominator;
        }
        if (upper < lower - P2Math::MIN_VALUE) return false;
    }
    // No face was entered after the start, as when the ray begins inside the polygon; that counts
    // as no hit.
    if (index < 0) return false;
    output.fraction = lower;
    output.normal = P2Math::mulMV(xf.R, m_normals[static_cast<std::size_t>(index)]);
    return true;
}

void P2PolygonShape::computeAABB(P2AABB& aabb, const P2Transform& xf) const {
    if (m_vertexCount < 1) {
        // An empty polygon is bounded by its placement point.
        aabb.lowerBound.set(xf.position.x - m_radius, xf.position.y - m_radius);
        aabb.upperBound.set(xf.position.x + m_radius, xf.position.y + m_radius);
        return;
    }
    // Bounds start at the first vertex and grow over the rest, then widen by m_radius. An
    // unrotated box of half sizes 1 placed at (5, 0) spans x from 4 - m_radius to 6 + m_radius.
    P2Vec2 lower = P2Math::mulX(xf, m_vertices[0]);
    P2Vec2 upper = lower;
    for (int i = 1; i < m_vertexCount; ++i) {
        const P2Vec2 v = P2Math::mulX(xf, m_vertices[static_cast<std::size_t>(i)]);
        lower.x = lower.x < v.x ? lower.x : v.x;
        lower.y = lower.y < v.y ? lower.y : v.y;
        upper.x = upper.x > v.x ? upper.x : v.x;
        upper.y = upper.y > v.y ? upper.y : v.y;
    }
    aabb.lowerBound.set(lower.x - m_radius, lower.y - m_radius);
    aabb.upperBound.set(upper.x + m_radius, upper.y + m_radius);
}

namespace {
P2Vec2 meanOf(const std::vector<P2Vec2>& vs, int count) {
    P2Vec2 c;
    // Leaves before the division by count below.
    if (count <= 0) return c;
    for (int i = 0; i < count; ++i) c.add(vs[static_cast<std::size_t>(i)]);
    c.multiply(1.0 / count);
    return c;
}
}  // namespace

// Sums signed triangles from the local origin to each edge. Parts outside the outline cancel, so
// the origin may lie anywhere. A box of half sizes 1 gives four triangles with D = 2, area 1 and
// inertia 2/3 each: area 4 and inertia 8/3 before density is applied.
void P2PolygonShape::computeMass(P2MassData& massData, double density) const {
    // Two points enclose no area, so the centre is taken as their midpoint.
    if (m_vertexCount == 2) {
        massData.center.set(0.5 * (m_vertices[0].x + m_vertices[1].x),
                            0.5 * (m_vertices[0].y + m_vertices[1].y));
        massData.mass = 0.0;
        massData.I = 0.0;
        return;
    }
    double centerX = 0.0, centerY = 0.0, area = 0.0, I = 0.0;
    const double p1X = 0.0, p1Y = 0.0;
    const double k_inv3 = 1.0 / 3.0;
    for (int i = 0; i < m_vertexCount; ++i) {
        const P2Vec2& p2 = m_vertices[static_cast<std::size_t>(i)];
        const P2Vec2& p3 =
            i + 1 < m_vertexCount ? m_vertices[static_cast<std::size_t>(i + 1)] : m_vertices[0];
        const double e1X = p2.x - p1X, e1Y = p2.y - p1Y;
        const double e2X = p3.x - p1X, e2Y = p3.y - p1Y;
        const double D = e1X * e2Y - e1Y * e2X;
        const double triangleArea = 0.5 * D;
        area += triangleArea;
        centerX += triangleArea * k_inv3 * (p1X + p2.x + p3.x);
        centerY += triangleArea * k_inv3 * (p1Y + p2.y + p3.y);
        const double px = p1X, py = p1Y;
        const double ex1 = e1X, ey1 = e1Y, ex2 = e2X, ey2 = e2Y;
        const double intx2 =
            k_inv3 * (0.25 * (ex1 * ex1 + ex2 * ex1 + ex2 * ex2) + (px * ex1 + px * ex2)) + 0.5 * px * px;
        const double inty2 =
            k_inv3 * (0.25 * (ey1 * ey1 + ey2 * ey1 + ey2 * ey2) + (py * ey1 + py * ey2)) + 0.5 * py * py;
        I += D * (intx2 + inty2);
    }
    // Catches what would break the division by area further down.
    if (area == 0.0 || !std::isfinite(area)) {
        // Collinear or empty outline: no mass, centre at the mean of the points.
        massData.mass = 0.0;
        massData.center = meanOf(m_vertices, m_vertexCount);
        massData.I = 0.0;
        return;
    }
    massData.mass = density * area;
    centerX *= 1.0 / area;
    centerY *= 1.0 / area;
    massData.center.set(centerX, centerY);
    massData.I = density * I;
}

double P2PolygonShape::computeSubmergedArea(const P2Vec2& n, double offset, const P2Transform& xf,
                                            P2Vec2& c) const {
    const P2Vec2 normalL = P2Math::mulTMV(xf.R, n);
    // Brings the surface into the local frame so the vertices need no transform: dot(n, R * v +
    // position) - offset equals dot(normalL, v) - offsetL.
    const double offsetL = offset - P2Math::dot(n, xf.position);
    constexpr int kMaxStack = 16;
    double depthStack[kMaxStack];
    std::vector<double> depthHeap;
    double* depths = depthStack;
    // Up to 16 depths fit on the stack; a larger polygon takes heap storage that lives until the
    // method returns.
    if (m_vertexCount > kMaxStack) {
        depthHeap.resize(static_cast<std::size_t>(m_vertexCount));
        depths = depthHeap.data();
    }
    int diveCount = 0;
    int intoIndex = -1;
    int outoIndex = -1;
    bool lastSubmerged = false;
    // Finds where the outline crosses the surface; a negative depth is submerged. intoIndex is the
    // last dry vertex before the wet run and outoIndex the last wet one. The step from the last
    // vertex back to vertex 0 is not examined here. Convexity limits the crossings to two.
    for (int i = 0; i < m_vertexCount; ++i) {
        depths[i] = P2Math::dot(normalL, m_vertices[static_cast<std::size_t>(i)]) - offsetL;
        const bool isSubmerged = depths[i] < -P2Math::MIN_VALUE;
        if (i > 0) {
            if (isSubmerged) {
                if (!lastSubmerged) {
                    intoIndex = i - 1;
                    diveCount++;
                }
            } else if (lastSubmerged) {
                outoIndex = i - 1;
                diveCount++;
            }
        }
        lastSubmerged = isSubmerged;
    }
    switch (diveCount) {
        case 0:
            if (lastSubmerged) {
                P2MassData md;
                // Fully submerged: density 1 makes the mass equal the area. In the dry case below,
                // c is not written.
                computeMass(md, 1.0);
                c = P2Math::mulX(xf, md.center);
                return md.mass;
            }
            return 0.0;
        case 1:
            // One crossing seen means the other lies on the closing edge from the last vertex to
            // vertex 0, so the missing index is the last vertex.
            if (intoIndex == -1) {
                intoIndex = m_vertexCount - 1;
            } else {
                outoIndex = m_vertexCount - 1;
            }
            break;
        default:
            break;
    }
    const int intoIndex2 = (intoIndex + 1) % m_vertexCount;
    const int outoIndex2 = (outoIndex + 1) % m_vertexCount;
    // Fraction along the edge at which the depth reaches zero: depths 1 and -3 give -1 / -4 =
    // 0.25.
    const double intoLambda = (0.0 - depths[intoIndex]) / (depths[intoIndex2] - depths[intoIndex]);
    const double outoLambda = (0.0 - depths[outoIndex]) / (depths[outoIndex2] - depths[outoIndex]);
    auto vtx = [this](int i) -> const P2Vec2& { return m_vertices[static_cast<std::size_t>(i)]; };
    const P2Vec2 intoVec(vtx(intoIndex).x * (1.0 - intoLambda) + vtx(intoIndex2).x * intoLambda,
                         vtx(intoIndex).y * (1.0 - intoLambda) + vtx(intoIndex2).y * intoLambda);
    const P2Vec2 outoVec(vtx(outoIndex).x * (1.0 - outoLambda) + vtx(outoIndex2).x * outoLambda,
                         vtx(outoIndex).y * (1.0 - outoLambda) + vtx(outoIndex2).y * outoLambda);
    double area = 0.0;
    P2Vec2 center;
    P2Vec2 p2 = vtx(intoIndex2);
    int i = intoIndex2;
    // Fans triangles from intoVec over the wet vertices and ends at outoVec, which stands in for
    // the first dry vertex. A box of half sizes 1 sunk to its middle gives two triangles of area
    // 1, total 2.
    while (i != outoIndex2) {
        i = (i + 1) % m_vertexCount;
        const P2Vec2 p3 = i == outoIndex2 ? outoVec : vtx(i);
        const double triangleArea =
            0.5 * ((p2.x - intoVec.x) * (p3.y - intoVec.y) - (p2.y - intoVec.y) * (p3.x - intoVec.x));
        area += triangleArea;
        center.x += triangleArea * (intoVec.x + p2.x + p3.x) / 3.0;
        center.y += triangleArea * (intoVec.y + p2.y + p3.y) / 3.0;
        p2 = p3;
    }
    center.multiply(1.0 / area);
    c = P2Math::mulX(xf, center);
    return area;
}

// These factories run the matching setter on a default polygon and return it by value, so the
// setter's preconditions hold here too.
P2PolygonShape P2PolygonShape::asArray(const std::vector<P2Vec2>& vertices, double vertexCount) {
    P2PolygonShape s;
    s.setAsArray(vertices, vertexCount);
    return s;
}
P2PolygonShape P2PolygonShape::asVector(const std::vector<P2Vec2>& vertices, double vertexCount) {
    P2PolygonShape s;
    s.setAsVector(vertices, vertexCount);
    return s;
}
P2PolygonShape P2PolygonShape::asBox(double hx, double hy) {
    P2PolygonShape s;
    s.setAsBox(hx, hy);
    return s;
}
P2PolygonShape P2PolygonShape::asOrientedBox(double hx, double hy, const P2Vec2& center, double angle) {
    P2PolygonShape s;
    s.setAsOrientedBox(hx, hy, center, angle);
    return s;
}
P2PolygonShape P2PolygonShape::asEdge(const P2Vec2& a, const P2Vec2& b) {
    P2PolygonShape s;
    s.setAsEdge(a, b);
    return s;
}

// Weighs the centre of each origin-to-edge triangle by its signed area. For (0, 0), (3, 0), (0, 3)
// only the middle edge counts, with area 4.5, and the result is (1, 1). Reversing the order flips
// both the sums and the area, so the centroid stays the same.
P2Vec2 P2PolygonShape::computeCentroid(const std::vector<P2Vec2>& vs, int count) {
    P2Vec2 c;
    double area = 0.0;
    const double p1X = 0.0, p1Y = 0.0;
    const double inv3 = 1.0 / 3.0;
    for (int i = 0; i < count; ++i) {
        const P2Vec2& p2 = vs[static_cast<std::size_t>(i)];
        const P2Vec2& p3 = i + 1 < count ? vs[static_cast<std::size_t>(i + 1)] : vs[0];
        const double e1X = p2.x - p1X, e1Y = p2.y - p1Y;
        const double e2X = p3.x - p1X, e2Y = p3.y - p1Y;
        const double D = e1X * e2Y - e1Y * e2X;
        const double triangleArea = 0.5 * D;
        area += triangleArea;
        c.x += triangleArea * inv3 * (p1X + p2.x + p3.x);
        c.y += triangleArea * inv3 * (p1Y + p2.y + p3.y);
    }
    if (area == 0.0 || !std::isfinite(area)) return meanOf(vs, count);
    c.x *= 1.0 / area;
    c.y *= 1.0 / area;
    return c;
}

// Tries a box aligned with each edge in turn and measures the extent of the points along the edge
// and across it. The work grows with the square of count.
void P2PolygonShape::computeOBB(P2OBB& obb, const std::vector<P2Vec2>& vs, int count) {
    std::vector<P2Vec2> p(static_cast<std::size_t>(count + 1));
    for (int i = 0; i < count; ++i) p[static_cast<std::size_t>(i)] = vs[static_cast<std::size_t>(i)];
    // Repeating the first point lets the loop treat the closing edge like the others.
    p[static_cast<std::size_t>(count)] = p[0];
    double minArea = P2Math::MAX_VALUE;
    for (int i = 1; i <= count; ++i) {
        const P2Vec2 root = p[static_cast<std::size_t>(i - 1)];
        P2Vec2 ux = p[static_cast<std::size_t>(i)] - root;
        const double length = ux.normalize();
        (void)length;
        const P2Vec2 uy(-ux.y, ux.x);
        // Starts inverted so that the first point sets both bounds.
        P2Vec2 lower(P2Math::MAX_VALUE, P2Math::MAX_VALUE);
        P2Vec2 upper(-P2Math::MAX_VALUE, -P2Math::MAX_VALUE);
        for (int j = 0; j < count; ++j) {
            const P2Vec2 d = p[static_cast<std::size_t>(j)] - root;
            const P2Vec2 r(P2Math::dot(ux, d), P2Math::dot(uy, d));
            lower.minV(r);
            upper.maxV(r);
        }
        const double area = (upper.x - lower.x) * (upper.y - lower.y);
        // A candidate must be more than 5% smaller to replace the best: against an area of 10, 9.6
        // is passed over and 9.4 is taken. Near ties therefore keep the earlier edge.
        if (area < 0.95 * minArea) {
            minArea = area;
            obb.R.col1 = ux;
            obb.R.col2 = uy;
            const P2Vec2 center(0.5 * (lower.x + upper.x), 0.5 * (lower.y + upper.y));
            // The middle was measured from root along the box axes, so it is turned back and
            // shifted into the frame of vs.
            obb.center = root + P2Math::mulMV(obb.R, center);
            obb.extents.set(0.5 * (upper.x - lower.x), 0.5 * (upper.y - lower.y));
        }
    }
}

}  // namespace physics

/*
 * Checks the mass, point, ray, support and submerged-area queries of polygon, circle and edge
 * shapes, and the overlap, validity and ray tests of the axis-aligned box. The shapes are queried
 * at the identity transform, so expected values can be read straight from their local coordinates.
 * Output arguments are filled with marker values such as (9, 9) where a test must show that a call
 * leaves them untouched.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "physics/collision/P2AABB.h"
#include "physics/collision/P2OBB.h"
#include "physics/collision/P2RayCastInput.h"
#include "physics/collision/P2RayCastOutput.h"
#include "physics/collision/shapes/P2CircleShape.h"
#include "physics/collision/shapes/P2EdgeShape.h"
#include "physics/collision/shapes/P2MassData.h"
#include "physics/collision/shapes/P2PolygonShape.h"
#include "physics/common/P2Settings.h"
#include "physics/common/math/P2Math.h"

using namespace physics;

namespace {
// A default P2Transform holds a singular matrix, so it has to be set to the identity before a
// shape can be queried with it.
P2Transform identity() {
    P2Transform t;
    t.setIdentity();
    return t;
}
}  // namespace

TEST(P2PolygonShape, BoxMassAndGeometry) {
    P2PolygonShape box;
    box.setAsBox(1.0, 2.0);
    ASSERT_EQ(box.m_vertexCount, 4);
    // setAsBox takes half sizes. Corners run from (-1, -2) by way of (1, -2) to (1, 2) and (-1,
    // 2), and normal i belongs to the edge that leaves vertex i, so normal 3 faces -x.
    EXPECT_EQ(box.m_vertices[0], P2Vec2(-1, -2));
    EXPECT_EQ(box.m_vertices[2], P2Vec2(1, 2));
    EXPECT_EQ(box.m_normals[0], P2Vec2(0, -1));
    EXPECT_EQ(box.m_normals[3], P2Vec2(-1, 0));
    EXPECT_EQ(box.m_radius, P2Settings::p2_linearSlop);
    P2MassData md;
    box.computeMass(md, 1.0);
    EXPECT_EQ(md.mass, 8.0);
    EXPECT_EQ(md.center, P2Vec2(0, 0));
    // Mass 8 times (2 * 2 + 4 * 4) / 12. The comparison is exact, so even a changed order of
    // summation that alters the last bit shows up here.
    EXPECT_EQ(md.I, 13.333333333333332);
}

TEST(P2PolygonShape, DegenerateOutlinesGiveFiniteMass) {
    // Two vertices, and three collinear vertices: no NaN centroid or mass.
    P2PolygonShape seg;
    seg.setAsVector(std::vector<P2Vec2>{P2Vec2(0, 0), P2Vec2(2, 0)});
    // With no area to weight by, the centroid of two vertices is their midpoint.
    EXPECT_EQ(*seg.m_centroid, P2Vec2(1, 0));
    P2MassData md;
    seg.computeMass(md, 1.0);
    EXPECT_EQ(md.mass, 0.0);
    EXPECT_EQ(md.center, P2Vec2(1, 0));

    P2PolygonShape line;
    line.setAsVector(std::vector<P2Vec2>{P2Vec2(0, 0), P2Vec2(1, 0), P2Vec2(2, 0)});
    EXPECT_TRUE(line.m_centroid->isValid());
    EXPECT_EQ(*line.m_centroid, P2Vec2(1, 0));
    // Density 3 times area 0: mass and inertia are 0, and the centre must still be finite, because
    // a division by the area would give NaN.
    line.computeMass(md, 3.0);
    EXPECT_EQ(md.mass, 0.0);
    EXPECT_EQ(md.I, 0.0);
    EXPECT_TRUE(md.center.isValid());
}

TEST(P2PolygonShape, SettersAndQueries) {
    P2PolygonShape p;
    std::vector<P2Vec2> five{P2Vec2(0, 0), P2Vec2(2, 0), P2Vec2(2, 2), P2Vec2(1, 3), P2Vec2(0, 2)};
    // The count limits how many points are used; without it the whole vector is taken.
    p.setAsVector(five, 3);
    EXPECT_EQ(p.m_vertexCount, 3);
    p.setAsVector(five);
    EXPECT_EQ(p.m_vertexCount, 5);
    // After this the box uses 4 of the 5 entries, so loops must run to m_vertexCount and not to
    // m_vertices.size().
    p.setAsBox(1, 1);  // arrays keep their length
    EXPECT_EQ(p.m_vertices.size(), 5u);
    EXPECT_THROW(p.setAsVector(std::vector<P2Vec2>{P2Vec2(1, 1)}), P2AssertionError);

    P2PolygonShape e;
    e.setAsEdge(P2Vec2(0, 0), P2Vec2(2, 0));
    EXPECT_EQ(*e.m_centroid, P2Vec2(1, 0));
    // An edge polygon has two sides, so its second normal is the first one reversed.
    EXPECT_EQ(e.m_normals[0], P2Vec2(0, -1));
    EXPECT_EQ(e.m_normals[1], P2Vec2(-0.0, 1));

    P2PolygonShape o;
    o.setAsOrientedBox(1, 1, P2Vec2(3, 4), 0.0);
    EXPECT_EQ(*o.m_centroid, P2Vec2(3, 4));
    EXPECT_EQ(o.m_vertices[0], P2Vec2(2, 3));

    P2PolygonShape box;
    box.setAsBox(1, 1);
    const P2Transform xf = identity();
    EXPECT_TRUE(box.testPoint(xf, P2Vec2(1, 0)));  // on an edge
    EXPECT_FALSE(box.testPoint(xf, P2Vec2(1.01, 0)));
    EXPECT_EQ(box.getSupport(P2Vec2(1, 0)), 1);  // tie between 1 and 2 keeps the lower

    P2RayCastOutput out;
    EXPECT_TRUE(box.rayCast(out, P2RayCastInput(P2Vec2(-3, 0), P2Vec2(3, 0)), xf));
    // The ray is 6 long and meets the face x = -1 after 2.
    EXPECT_DOUBLE_EQ(out.fraction, 1.0 / 3.0);
    EXPECT_EQ(out.normal, P2Vec2(-1, 0));
    EXPECT_FALSE(box.rayCast(out, P2RayCastInput(P2Vec2(0, 0), P2Vec2(3, 0)), xf));    // starts inside
    EXPECT_FALSE(box.rayCast(out, P2RayCastInput(P2Vec2(-3, 0), P2Vec2(-2, 0)), xf));  // ends before

    P2Vec2 c(9, 9);
    // The submerged part lies where the dot product with the normal is below the offset. At offset
    // 5 that is the whole box, area 4, centred on the origin.
    EXPECT_EQ(box.computeSubmergedArea(P2Vec2(0, 1), 5.0, xf, c), 4.0);
    EXPECT_EQ(c, P2Vec2(0, 0));
    c.set(9, 9);
    EXPECT_EQ(box.computeSubmergedArea(P2Vec2(0, 1), -5.0, xf, c), 0.0);
    // A dry shape returns 0 and does not write the centre, so a caller must look at the area
    // before it uses c.
    EXPECT_EQ(c, P2Vec2(9, 9));
    // At offset 0 the half from y = -1 to 0 is submerged: area 2, centroid at -0.5.
    EXPECT_NEAR(box.computeSubmergedArea(P2Vec2(0, 1), 0.0, xf, c), 2.0, 1e-12);
    EXPECT_NEAR(c.y, -0.5, 1e-12);

    P2OBB obb;
    std::vector<P2Vec2> rect{P2Vec2(0, 0), P2Vec2(4, 0), P2Vec2(4, 2), P2Vec2(0, 2)};
    P2PolygonShape::computeOBB(obb, rect, 4);
    EXPECT_EQ(obb.extents, P2Vec2(2, 1));
    EXPECT_EQ(obb.center, P2Vec2(2, 1));
    EXPECT_EQ(obb.R.col1, P2Vec2(1, 0));
}

TEST(P2CircleShape, GeometryAndMass) {
    P2CircleShape c(2.0);
    const P2Transform xf = identity();
    EXPECT_TRUE(c.testPoint(xf, P2Vec2(2, 0)));
    EXPECT_FALSE(c.testPoint(xf, P2Vec2(2.0001, 0)));
    P2RayCastOutput out;
    EXPECT_TRUE(c.rayCast(out, P2RayCastInput(P2Vec2(-4, 0), P2Vec2(4, 0)), xf));
    // The ray starts at -4, is 8 long and meets the circle at -2, hence 2 / 8.
    EXPECT_DOUBLE_EQ(out.fraction, 0.25);
    EXPECT_EQ(out.normal, P2Vec2(-1, 0));
    EXPECT_FALSE(c.rayCast(out, P2RayCastInput(P2Vec2(0, 0), P2Vec2(4, 0)), xf));
    EXPECT_FALSE(c.rayCast(out, P2RayCastInput(P2Vec2(-4, 0), P2Vec2(-4, 0)), xf));
    // The third argument caps the fraction. The hit at 0.25 lies past 0.2 but is accepted at
    // exactly 0.25, so the cap is inclusive.
    EXPECT_FALSE(c.rayCast(out, P2RayCastInput(P2Vec2(-4, 0), P2Vec2(4, 0), 0.2), xf));
    EXPECT_TRUE(c.rayCast(out, P2RayCastInput(P2Vec2(-4, 0), P2Vec2(4, 0), 0.25), xf));
    P2CircleShape zero(0.0);
    P2MassData md;
    zero.computeMass(md, 1.0);
    EXPECT_EQ(md.mass, 0.0);
    EXPECT_EQ(md.I, 0.0);
    P2Vec2 cc(7, 7);
    EXPECT_EQ(c.computeSubmergedArea(P2Vec2(0, 1), -3.0, xf, cc), 0.0);
    EXPECT_EQ(cc, P2Vec2(7, 7));
    EXPECT_DOUBLE_EQ(c.computeSubmergedArea(P2Vec2(0, 1), 3.0, xf, cc), M_PI * 4.0);
    EXPECT_DOUBLE_EQ(c.computeSubmergedArea(P2Vec2(0, 1), 0.0, xf, cc), M_PI * 2.0);
    auto copy = c.copy();
    auto* cp = static_cast<P2CircleShape*>(copy.get());
    // Moving the copy's centre must leave the original where it was.
    cp->m_p.set(1, 1);
    EXPECT_EQ(c.m_p, P2Vec2(0, 0));
    P2PolygonShape poly;
    poly.m_radius = 0.3;
    // The source is a polygon, yet its radius is still taken over.
    c.set(poly);
    EXPECT_EQ(c.m_radius, 0.3);
}

TEST(P2EdgeShape, CorePointsRaysAndCopy) {
    P2EdgeShape e(P2Vec2(0, 0), P2Vec2(2, 0));
    EXPECT_EQ(e.m_direction, P2Vec2(1, 0));
    EXPECT_EQ(e.m_length, 2.0);
    // The normal is the direction (x, y) turned to (y, -x), which makes the edge one-sided for
    // rays.
    EXPECT_EQ(*e.m_normal, P2Vec2(0, -1));
    // The core points are drawn in by 0.04 along the edge and pushed 0.04 away from the normal,
    // giving (0.04, 0.04) and (1.96, 0.04).
    EXPECT_NEAR(e.m_coreV1->x, 0.04, 1e-15);
    EXPECT_NEAR(e.m_coreV1->y, 0.04, 1e-15);
    EXPECT_NEAR(e.m_coreV2->x, 1.96, 1e-15);
    EXPECT_NEAR(e.m_coreV2->y, 0.04, 1e-15);
    EXPECT_EQ(e.m_cornerDir1, e.m_normal) << "the normal object itself";
    EXPECT_EQ(*e.m_cornerDir2, P2Vec2(-0.0, 1));

    P2EdgeShape point(P2Vec2(1, 1), P2Vec2(1, 1));
    // Equal end points must not lead to a division by the length, which would put NaN into the
    // core points.
    EXPECT_EQ(point.m_length, 0.0);
    EXPECT_EQ(*point.m_coreV1, P2Vec2(1, 1));

    const P2Transform xf = identity();
    P2RayCastOutput out;
    EXPECT_TRUE(e.rayCast(out, P2RayCastInput(P2Vec2(1, -1), P2Vec2(1, 1)), xf));
    EXPECT_EQ(out.fraction, 0.5);
    EXPECT_EQ(out.normal, P2Vec2(0, -1));
    EXPECT_FALSE(e.rayCast(out, P2RayCastInput(P2Vec2(1, 1), P2Vec2(1, -1)), xf));  // back side
    EXPECT_TRUE(e.rayCast(out, P2RayCastInput(P2Vec2(2, -1), P2Vec2(2, 1)), xf));   // end point
    // An edge encloses nothing, so even a point on it is not inside.
    EXPECT_FALSE(e.testPoint(xf, P2Vec2(1, 0)));

    const P2Vec2& s = e.support(xf, 1.0, 0.0);
    EXPECT_NEAR(s.x, 1.96, 1e-15);
    // The result refers to s_supportVec, not to a fresh vector, so copy it if it must outlast the
    // next support call. It is taken from the core points, hence 1.96 and not 2.
    EXPECT_EQ(&s, &e.s_supportVec);

    e.m_hasVertex0 = true;
    e.m_v0->set(-1, 1);
    auto copy = e.copy();
    auto* ec = static_cast<P2EdgeShape*>(copy.get());
    EXPECT_TRUE(ec->m_hasVertex0);
    EXPECT_FALSE(ec->m_hasVertex3);
    EXPECT_EQ(*ec->m_v0, P2Vec2(-1, 1));
    EXPECT_EQ(*ec->m_v1, *e.m_v1);
    EXPECT_NE(&*ec->m_v1, &*e.m_v1) << "points given by value are the edge's own";
    P2EdgeShape shared(std::make_shared<P2Vec2>(0, 0), std::make_shared<P2Vec2>(2, 0));
    auto sharedCopy = shared.copy();
    EXPECT_EQ(&*static_cast<P2EdgeShape*>(sharedCopy.get())->m_v2, &*shared.m_v2) << "a copy shares the points the edge shares";
    P2MassData md;
    e.computeMass(md, 5.0);
    EXPECT_EQ(md.mass, 0.0);
    EXPECT_EQ(md.center, P2Vec2(0, 0));
    P2Vec2 c(3, 3);
    EXPECT_EQ(e.computeSubmergedArea(P2Vec2(0, 1), -1.0, xf, c), 0.0);
    EXPECT_EQ(c, P2Vec2(3, 3));
}

TEST(P2AABB, OverlapContainsAndRays) {
    P2AABB a(P2Vec2(0, 0), P2Vec2(1, 1));
    P2AABB b(P2Vec2(1, 1), P2Vec2(2, 2));
    EXPECT_TRUE(a.testOverlap(b));  // touching corners
    EXPECT_TRUE(a.contains(a));
    EXPECT_TRUE(P2AABB(P2Vec2(1, 1), P2Vec2(1, 1)).isValid());
    // A lower bound above the upper one by as little as 1e-7 makes the box invalid, while equal
    // bounds are allowed.
    EXPECT_FALSE(P2AABB(P2Vec2(1.0000001, 0), P2Vec2(1, 1)).isValid());
    EXPECT_FALSE(P2AABB(P2Vec2(0, 0), P2Vec2(std::nan(""), 1)).isValid());

    struct Case {
        P2Vec2 p1, p2, normal;
    };
    // Each ray starts 1 away from the unit box and is 3 long, so all four hit at 1/3 with the
    // normal facing the start.
    const Case cases[] = {{P2Vec2(-1, 0.5), P2Vec2(2, 0.5), P2Vec2(-1, 0)},
                          {P2Vec2(2, 0.5), P2Vec2(-1, 0.5), P2Vec2(1, 0)},
                          {P2Vec2(0.5, -1), P2Vec2(0.5, 2), P2Vec2(0, -1)},
                          {P2Vec2(0.5, 2), P2Vec2(0.5, -1), P2Vec2(0, 1)}};
    for (const Case& c : cases) {
        P2RayCastOutput out;
        ASSERT_TRUE(a.rayCast(out, P2RayCastInput(c.p1, c.p2)));
        EXPECT_EQ(out.normal, c.normal);
        EXPECT_NEAR(out.fraction, 1.0 / 3.0, 1e-15);
    }
    P2RayCastOutput out;
    out.normal.set(5, 5);
    EXPECT_TRUE(a.rayCast(out, P2RayCastInput(P2Vec2(0.5, 0.5), P2Vec2(0.5, 0.5))));
    // A ray of no length inside the box crosses no face: it counts as a hit, but the fraction
    // keeps its starting value and the normal is not written. Callers must expect this negative
    // fraction.
    EXPECT_EQ(out.fraction, -P2Math::MAX_VALUE);
    EXPECT_EQ(out.normal, P2Vec2(5, 5));
    EXPECT_FALSE(a.rayCast(out, P2RayCastInput(P2Vec2(3, 3), P2Vec2(3, 3))));
    // Parallel to the y axis at x = 2, outside the box's x range, so no fraction can hit.
    EXPECT_FALSE(a.rayCast(out, P2RayCastInput(P2Vec2(2, -1), P2Vec2(2, 4))));
}

/*
 * Checks the narrow-phase geometry on small layouts whose answers can be worked out by hand:
 * distance between shapes, contact manifolds and their packed ids, segment clipping and time of
 * impact. Shapes are placed with transforms from at(), a collide function fills a manifold, and
 * P2WorldManifold turns that into world space using the same transforms and the shapes' radii.
 * Touching exactly counts as contact, so several cases sit on that limit and just past it. The
 * last test repeats these calls and tree walks while counting heap allocations.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "physics/AllocationCounter.h"
#include "physics/collision/ClipVertex.h"
#include "physics/collision/P2AABB.h"
#include "physics/collision/P2Collision.h"
#include "physics/collision/P2Distance.h"
#include "physics/collision/P2DynamicTree.h"
#include "physics/collision/P2Manifold.h"
#include "physics/collision/P2RayCastInput.h"
#include "physics/collision/P2TOIInput.h"
#include "physics/collision/P2TimeOfImpact.h"
#include "physics/collision/P2WorldManifold.h"
#include "physics/collision/shapes/P2CircleShape.h"
#include "physics/collision/shapes/P2PolygonShape.h"
#include "physics/common/math/P2Math.h"

using namespace physics;

namespace {
P2Transform at(double x, double y, double angle = 0.0) {
    P2Transform t;
    t.position.set(x, y);
    t.R.set(angle);
    return t;
}

/// The distance between two proxies at their transforms, radii included.
P2DistanceOutput distanceWithRadii(const P2DistanceProxy& a, const P2Transform& xa, const P2DistanceProxy& b,
                                   const P2Transform& xb) {
    P2DistanceInput in;
    // The input holds only pointers, so the proxies and transforms must outlive the distance call;
    // here they belong to the caller.
    in.proxyA = &a;
    in.proxyB = &b;
    in.transformA = &xa;
    in.transformB = &xb;
    in.useRadii = true;
    // A new cache for each call means that no simplex carries over from an earlier pair of shapes.
    P2SimplexCache cache;
    P2DistanceOutput out;
    P2Distance::distance(out, cache, in);
    return out;
}
}  // namespace

TEST(P2Distance, CirclesWithRadii) {
    P2CircleShape a(1.0), b(2.0);
    P2DistanceProxy pa, pb;
    pa.set(a);
    pb.set(b);
    const P2Transform xa = at(0, 0), xb = at(5, 0);
    const P2DistanceOutput out = distanceWithRadii(pa, xa, pb, xb);
    // The centres are 5 apart, less the radii 1 and 2, which leaves 2. The closest points lie on
    // the surfaces, at 0 + 1 = 1 and 5 - 2 = 3.
    EXPECT_EQ(out.distance, 2.0);
    EXPECT_EQ(out.pointA, P2Vec2(1, 0));
    EXPECT_EQ(out.pointB, P2Vec2(3, 0));
    EXPECT_EQ(out.iterations, 1);

    // Skins just touching overlap; a hair apart they do not.
    EXPECT_TRUE(P2Shape::testOverlap(a, xa, b, at(3, 0)));
    EXPECT_FALSE(P2Shape::testOverlap(a, xa, b, at(3.0001, 0)));
}

// The statistics counters wrap around at the int range: a long run, or a script's write, takes
// them there.
TEST(P2Distance, CallCounterWrapsAroundAtTheIntRange) {
    P2CircleShape a(1.0), b(2.0);
    // One step below the wrap, so the single distance run made by testOverlap carries the counter
    // to the smallest int.
    P2Distance::p2_gjkCalls = std::numeric_limits<int>::max();
    P2Shape::testOverlap(a, at(0, 0), b, at(5, 0));
    EXPECT_EQ(P2Distance::p2_gjkCalls, std::numeric_limits<int>::min());
    // The counter is static and outlives this test, so it is set back.
    P2Distance::p2_gjkCalls = 0;
}

TEST(P2ContactID, KeyPacking) {
    P2ContactID id;
    // One byte per feature, lowest first: reference edge 4, incident edge 3, incident vertex 2,
    // flip 1.
    id.set_key(0x01020304);
    EXPECT_EQ(id.features.get_referenceEdge(), 4);
    EXPECT_EQ(id.features.get_incidentEdge(), 3);
    EXPECT_EQ(id.features.get_incidentVertex(), 2);
    EXPECT_EQ(id.features.get_flip(), 1);
    id.set_key(static_cast<std::int32_t>(0x80000000u));
    // The top byte reads as 128 and not -128, although the key as a whole is negative.
    EXPECT_EQ(id.features.get_flip(), 128);
    id.set_key(0);
    id.features.set_incidentEdge(300);
    EXPECT_EQ(id.features.get_incidentEdge(), 300);
    // The feature keeps 300, but the key takes only its low byte: 300 - 256 = 44, placed in the
    // second byte.
    EXPECT_EQ(id.get_key(), 44 << 8);
    id.indexA = 7;
    P2ContactID other;
    other.set_key(5);
    id.set(other);
    // set() takes over the key and leaves indexA as it was.
    EXPECT_EQ(id.indexA, 7);
    EXPECT_EQ(id.get_key(), 5);
    P2ContactID copied = id;  // a copy's features write into the copy's own key
    copied.features.set_flip(1);
    EXPECT_EQ(copied.get_key(), 5 | (1 << 24));
    EXPECT_EQ(id.get_key(), 5);
    Features loose = id.features;  // features copied out belong to no identifier
    loose.set_flip(2);
    EXPECT_EQ(loose.get_flip(), 2);
    EXPECT_EQ(id.get_key(), 5);
}

TEST(P2Collision, BoxOnBoxManifold) {
    P2PolygonShape a, b;
    a.setAsBox(1, 1);
    b.setAsBox(1, 1);
    P2Manifold m;
    // Exactly face to face: A is the reference.
    P2Collision::collidePolygons(m, a, at(0, 0), b, at(0, 2));
    ASSERT_EQ(m.m_pointCount, 2);
    // Both faces give the same separation, and the tie goes to A. Its top face, with normal (0,
    // 1), is edge 2.
    EXPECT_EQ(m.m_type, P2Manifold::e_faceA);
    EXPECT_EQ(m.m_localPlaneNormal, P2Vec2(0, 1));
    EXPECT_EQ(m.m_points[0].m_id.features.get_flip(), 0);
    EXPECT_EQ(m.m_points[0].m_id.features.get_referenceEdge(), 2);
    const int key0 = m.m_points[0].m_id.get_key();
    EXPECT_EQ(key0 & 0xFF, 2);
    EXPECT_EQ((key0 >> 16) & 0xFF, m.m_points[0].m_id.features.get_incidentVertex());

    // B clearly deeper on its own face: B becomes the reference, flip 1.
    P2PolygonShape wide;
    wide.setAsBox(3, 0.5);
    // The lowest corner of the turned box reaches y of about 0.20, under the top of wide at 0.5,
    // an overlap of about 0.30. Along the turned box's own lower face the overlap is about 0.98.
    // The face with the smaller overlap becomes the reference, which is B's.
    P2Collision::collidePolygons(m, a, at(0, 1.45, 0.3), wide, at(0, 0));
    ASSERT_GE(m.m_pointCount, 1);
    EXPECT_EQ(m.m_type, P2Manifold::e_faceB);
    EXPECT_EQ(m.m_points[0].m_id.features.get_flip(), 1);
    EXPECT_EQ((m.m_points[0].m_id.get_key() >> 24) & 0xFF, 1);

    P2WorldManifold wm;
    // The transforms and their order must match those of the collide call, because the manifold
    // stores its points and normal in local space. The reference face points up, yet the world
    // normal runs from A to B and is therefore turned round.
    wm.initialize(m, at(0, 1.45, 0.3), a.m_radius, at(0, 0), wide.m_radius);
    EXPECT_NEAR(wm.m_normal.y, -1.0, 1e-12);  // from A (above) down to B

    // Apart: no points, other fields kept.
    const int type = m.m_type;
    P2Collision::collidePolygons(m, a, at(0, 0), b, at(0, 5));
    EXPECT_EQ(m.m_pointCount, 0);
    // An empty manifold still carries its former type, so m_pointCount has to be looked at before
    // the other fields mean anything.
    EXPECT_EQ(m.m_type, type);
}

TEST(P2Collision, CirclesAndPolygonCircle) {
    P2CircleShape c1(1.0), c2(1.0);
    P2Manifold m;
    P2Collision::collideCircles(m, c1, at(0, 0), c2, at(2, 0));
    // A centre distance equal to the radius sum of 2 still gives a point; a millionth more gives
    // none.
    EXPECT_EQ(m.m_pointCount, 1);
    EXPECT_EQ(m.m_type, P2Manifold::e_circles);
    P2Collision::collideCircles(m, c1, at(0, 0), c2, at(2.000001, 0));
    EXPECT_EQ(m.m_pointCount, 0);

    P2WorldManifold wm;
    P2Collision::collideCircles(m, c1, at(1, 1), c2, at(1, 1));
    wm.initialize(m, at(1, 1), 1.0, at(1, 1), 1.0);
    // Coinciding centres have no direction between them, so the normal falls back to the x axis
    // and stays a unit vector.
    EXPECT_EQ(wm.m_normal, P2Vec2(1, 0));
    EXPECT_EQ(wm.m_points[0], P2Vec2(1, 1));

    P2PolygonShape box;
    box.setAsBox(1, 1);
    P2CircleShape small(0.1);
    // The centre is 0.5 below the top face but 0.9 from the right one, so the top face is chosen.
    P2Collision::collidePolygonAndCircle(m, box, at(0, 0), small, at(0.1, 0.5));  // centre inside
    ASSERT_EQ(m.m_pointCount, 1);
    EXPECT_EQ(m.m_localPlaneNormal, P2Vec2(0, 1));  // the top face is the least deep
    EXPECT_EQ(m.m_localPoint, P2Vec2(0, 1));
    // The centre is about 0.071 from the corner (1, 1), within the radius of 0.1, and the normal
    // runs diagonally from the corner to the centre.
    P2Collision::collidePolygonAndCircle(m, box, at(0, 0), small, at(1.05, 1.05));  // corner region
    ASSERT_EQ(m.m_pointCount, 1);
    EXPECT_NEAR(m.m_localPlaneNormal.x, std::sqrt(0.5), 1e-12);
    // Now the corner is about 0.127 away. Each axis taken alone is only 0.09 past its face, so a
    // test by face distance would still report contact.
    P2Collision::collidePolygonAndCircle(m, box, at(0, 0), small, at(1.09, 1.09));  // beyond the corner
    EXPECT_EQ(m.m_pointCount, 0);
}

TEST(P2Collision, ClipIsBoundedByCapacity) {
    ClipVertex in[2];
    in[0].v.set(-1, 0);
    in[1].v.set(1, 0);
    ClipVertex out[2];
    // Clipping keeps the part with x up to 0: the end at -1 stays, and the crossing point (0, 0)
    // replaces the end at 1.
    EXPECT_EQ(P2Collision::clipSegmentToLine(out, in, P2Vec2(1, 0), 0.0), 2);
    EXPECT_EQ(out[1].v, P2Vec2(0, 0));
    ClipVertex one[1];
    // The last argument is the room in the output array. The same clip would give two points, but
    // it stops at one and does not write past the array.
    EXPECT_EQ(P2Collision::clipSegmentToLine(one, in, P2Vec2(1, 0), 0.0, 1), 1);
    // Both ends lie beyond x = -2, so nothing is kept.
    EXPECT_EQ(P2Collision::clipSegmentToLine(out, in, P2Vec2(1, 0), -2.0), 0);
}

TEST(P2TimeOfImpact, KnownSweeps) {
    P2CircleShape a(0.5), b(0.5);
    P2TOIInput in;
    in.proxyA.set(a);
    in.proxyB.set(b);
    in.tolerance = 0.005;
    in.sweepA.c0.set(0, 0);
    in.sweepA.c.set(0, 0);
    in.sweepB.c0.set(10, 0);
    in.sweepB.c.set(0, 0);
    // Target: max(1 - 0.005, 0.75) = 0.995 between centres.
    const double t = P2TimeOfImpact::timeOfImpact(in);
    // B travels 10 units to the origin, so at time t the centres are 10 * (1 - t) apart and t
    // comes out near 0.9005. The solver may stop within a small fraction of the tolerance, hence
    // the margin.
    EXPECT_NEAR(10.0 * (1.0 - t), 0.995, 0.025 * 0.005 + 1e-9);

    in.sweepB.c0.set(0, 0);  // cores already touching: distance 0
    // A result of 1.0 stands for no impact within the step, and shapes that start with their cores
    // touching get it as well.
    EXPECT_EQ(P2TimeOfImpact::timeOfImpact(in), 1.0);
    in.sweepB.c0.set(10, 0);
    in.sweepB.c.set(5, 0);  // never reaches the target
    EXPECT_EQ(P2TimeOfImpact::timeOfImpact(in), 1.0);
    // Both sweeps must start at the same t0; giving only B another one trips the assertion.
    in.sweepB.t0 = 0.5;
    EXPECT_THROW(P2TimeOfImpact::timeOfImpact(in), P2AssertionError);
}

TEST(HotPaths, CollidersDistanceAndTreeQueriesDoNotAllocate) {
    P2PolygonShape a, b;
    a.setAsBox(1, 1);
    b.setAsBox(0.5, 0.5);
    P2CircleShape c(0.5);
    P2Manifold m;
    P2DynamicTree tree;
    for (int i = 0; i < 300; ++i) tree.createProxy(P2AABB(P2Vec2(i, 0), P2Vec2(i + 1.0, 1)), nullptr);
    P2DistanceProxy pa, pb;
    pa.set(a);
    pb.set(c);
    P2TOIInput toi;
    toi.proxyA.set(a);
    toi.proxyB.set(c);
    toi.tolerance = 0.005;
    toi.sweepB.c0.set(5, 0);
    int hits = 0;
    // Shapes, proxies and the tree are set up before counting starts. No walk warms the tree
    // first, so even the first query and ray cast must do without the heap.
    physics_test::AllocationCounter counter;
    for (int i = 0; i < 50; ++i) {
        // The angles change with each round, so the colliders do not see the same pose 50 times.
        const P2Transform xa = at(0, 0, 0.01 * i), xb = at(0.3, 1.4, -0.02 * i);
        P2Collision::collidePolygons(m, a, xa, b, xb);
        P2Collision::collidePolygonAndCircle(m, a, xa, c, xb);
        P2Collision::collideCircles(m, c, xa, c, xb);
        (void)distanceWithRadii(pa, xa, pb, xb);
        tree.query(
            [&](P2DynamicTreeNode*) {
                ++hits;
                return true;
            },
            P2AABB(P2Vec2(10, 0), P2Vec2(20, 1)));
        tree.rayCast(
            [&](const P2RayCastInput& r, P2DynamicTreeNode*) {
                ++hits;
                return r.maxFraction;
            },
            P2RayCastInput(P2Vec2(0, 0.5), P2Vec2(50, 0.5)));
        (void)P2TimeOfImpact::timeOfImpact(toi);
    }
    EXPECT_EQ(counter.count(), 0u);
    // Shows that the walks really reached their callbacks; a count of zero allocations would mean
    // little for walks that met nothing.
    EXPECT_GT(hits, 0);
}

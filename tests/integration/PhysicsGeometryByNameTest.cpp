// The physics mathematics and collision classes tried by name where the member tables cannot say
// enough: values held by reference, accessors whose setters do more than store, and results that
// must stay what a script was handed.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "core/Array.h"
#include "core/Registry.h"
#include "core/Value.h"
#include "support/ByName.h"

using core::Registry;
using core::Value;

namespace {

using byname::call;
using byname::get;
using byname::make;
using byname::set;
using byname::vec;
double num(const Value& o, const char* name) {
    return get(o, name).toFloat();
}

}  // namespace

// A vector written by name into a member the physics holds by reference is that object itself
// afterwards: reads give it back, and a change made through it reaches the holder.
TEST(PhysicsGeometryByName, VectorsHeldByReferenceAreTheObjectsWritten) {
    const Value edge = make("physics.collision.shapes.P2EdgeShape", {vec(0, 0), vec(2, 0)});
    const Value vertex = make("physics.collision.P2SimplexVertex");
    const std::vector<std::pair<Value, const char*>> rows = {
        {edge, "m_v0"}, {edge, "m_v3"}, {vertex, "wA"}, {vertex, "wB"}, {vertex, "w"},
    };
    for (const auto& [holder, member] : rows) {
        const Value v = vec(1, 2);
        set(holder, member, v);
        EXPECT_EQ(get(holder, member), v) << member;
        set(v, "x", Value(5.0));
        EXPECT_EQ(num(get(holder, member), "x"), 5.0) << member;
        EXPECT_THROW(set(holder, member, Value()), core::ScriptError) << member;
    }
    // An edge's copy takes the ghost vertices' values into vectors of its own.
    set(edge, "m_hasVertex0", Value(true));
    const Value copied = call(edge, "copy");
    EXPECT_NE(get(copied, "m_v0"), get(edge, "m_v0"));
    EXPECT_EQ(num(get(copied, "m_v0"), "x"), 5.0);
    EXPECT_TRUE(get(copied, "m_hasVertex0").toBool());
    // A vertex's set copies values into the vectors it holds.
    const Value other = make("physics.collision.P2SimplexVertex");
    set(get(other, "wA"), "y", Value(-3.0));
    const Value heldA = get(vertex, "wA");
    call(vertex, "set", {other});
    EXPECT_EQ(get(vertex, "wA"), heldA);
    EXPECT_EQ(num(heldA, "y"), -3.0);
}

// Accessor properties: a write runs the setter, which for the features also updates the key.
TEST(PhysicsGeometryByName, AccessorPropertiesRunTheirSetters) {
    const Value id = make("physics.collision.P2ContactID");
    set(id, "key", Value(0x01020304));
    const Value features = get(id, "features");
    EXPECT_EQ(get(features, "referenceEdge").toInt(), 4);
    EXPECT_EQ(get(features, "flip").toInt(), 1);
    set(features, "incidentEdge", Value(300));
    EXPECT_EQ(get(features, "incidentEdge").toInt(), 300);
    EXPECT_EQ(get(id, "key").toInt(), 0x01022C04) << "the low 8 bits of 300 go into bits 8-15";
    set(features, "flip", Value(0x80));
    EXPECT_EQ(get(id, "key").toInt(), std::int32_t(0x80022C04u));

    const Value color = make("physics.common.P2Color");
    set(color, "r", Value(0.5));
    set(color, "b", Value(2.0));
    EXPECT_EQ(get(color, "_r").toInt(), 127);
    EXPECT_EQ(get(color, "color").toInt(), 0x7F00FF);
    EXPECT_THROW(set(color, "color", Value(0)), core::ScriptError);
}

// Constructors taking objects copy their values and keep none of them.
TEST(PhysicsGeometryByName, ConstructorsCopyTheObjectsGiven) {
    const Value c1 = make("physics.common.math.P2Vec3", {1, 2, 3});
    const Value m = make("physics.common.math.P2Mat33", {c1, make("physics.common.math.P2Vec3", {4, 5, 6}),
                                                        make("physics.common.math.P2Vec3", {7, 8, 9})});
    set(c1, "x", Value(100.0));
    EXPECT_EQ(num(get(m, "col1"), "x"), 1.0);
    EXPECT_EQ(num(get(m, "col3"), "z"), 9.0);
    EXPECT_EQ(num(get(make("physics.common.math.P2Mat33"), "col2"), "y"), 0.0);

    const Value position = vec(2, 3);
    const Value r = Registry::callStatic("physics.common.math.P2Mat22", "fromAngle", std::vector<Value>{0.0});
    const Value xf = make("physics.common.math.P2Transform", {position, r});
    EXPECT_NE(get(xf, "position"), position);
    EXPECT_EQ(num(get(xf, "position"), "y"), 3.0);
    EXPECT_EQ(num(get(get(xf, "R"), "col1"), "x"), 1.0);
    const Value bare = make("physics.common.math.P2Transform");
    EXPECT_EQ(num(get(get(bare, "R"), "col1"), "y"), 1.0) << "a new matrix has both columns (0, 1)";

    const Value p1 = vec(1, 1);
    const Value input = make("physics.collision.P2RayCastInput", {p1, vec(3, 1)});
    EXPECT_NE(get(input, "p1"), p1);
    EXPECT_EQ(num(get(input, "p2"), "x"), 3.0);
    EXPECT_EQ(num(input, "maxFraction"), 1.0);
}

// Every evaluation of a world manifold gives new vectors: a normal, a point or a list of points a
// script kept keeps its values, and later reads give the new ones.
TEST(PhysicsGeometryByName, WorldManifoldKeepsWhatAScriptWasHanded) {
    const Value manifold = make("physics.collision.P2Manifold");
    set(manifold, "m_type", Registry::getStatic("physics.collision.P2Manifold", "e_circles"));
    set(manifold, "m_pointCount", Value(1));
    const Value xfA = make("physics.common.math.P2Transform");
    const Value xfB = make("physics.common.math.P2Transform");
    call(xfA, "setIdentity");
    call(xfB, "setIdentity");
    set(get(xfB, "position"), "y", Value(4.0));

    const Value world = make("physics.collision.P2WorldManifold");
    call(world, "initialize", {manifold, xfA, 1.0, xfB, 1.0});
    const Value normal = get(world, "m_normal");
    const Value points = get(world, "m_points");
    const Value point0 = points.array()->items[0];
    EXPECT_EQ(num(normal, "y"), 1.0);
    EXPECT_EQ(num(point0, "y"), 2.0);
    EXPECT_EQ(get(world, "m_normal"), normal) << "one evaluation hands out one normal";

    set(get(xfB, "position"), "y", Value(0.0));
    set(get(xfB, "position"), "x", Value(-4.0));
    call(world, "initialize", {manifold, xfA, 1.0, xfB, 1.0});
    EXPECT_EQ(num(normal, "y"), 1.0);
    EXPECT_EQ(num(point0, "y"), 2.0);
    EXPECT_EQ(points.array()->items[0], point0);
    EXPECT_NE(get(world, "m_normal"), normal);
    EXPECT_EQ(num(get(world, "m_normal"), "x"), -1.0);
    EXPECT_NE(get(world, "m_points"), points);
    EXPECT_EQ(num(get(world, "m_points").array()->items[0], "x"), -2.0);

    // A manifold without points leaves the world manifold as it was.
    const Value last = get(world, "m_normal");
    set(manifold, "m_pointCount", Value(0));
    call(world, "initialize", {manifold, xfA, 1.0, xfB, 1.0});
    EXPECT_EQ(get(world, "m_normal"), last);
    call(world, "reset");
    EXPECT_EQ(num(last, "x"), -1.0);
    EXPECT_EQ(num(get(world, "m_normal"), "x"), 0.0);
}

namespace {
Value callStatic(const char* cls, const char* name, std::vector<Value> args) {
    return Registry::callStatic(cls, name, args);
}
Value collisionStatic(const char* name) {
    return Registry::getStatic("physics.collision.P2Collision", name);
}
void setCollisionStatic(const char* name, const Value& v) {
    Registry::setStatic("physics.collision.P2Collision", name, v);
}
/// The manifold's count, type, plane and points as one comparable text.
std::string manifoldText(const Value& m) {
    std::string text = get(m, "m_pointCount").toText() + " " + get(m, "m_type").toText();
    for (const char* v : {"m_localPlaneNormal", "m_localPoint"})
        text += " " + get(get(m, v), "x").toText() + "," + get(get(m, v), "y").toText();
    const Value points = get(m, "m_points");
    for (const Value& p : points.array()->items)
        text += " " + get(get(p, "m_localPoint"), "x").toText() + "," + get(get(p, "m_localPoint"), "y").toText();
    return text;
}
}  // namespace

// The polygon collider and the distance query work in shared objects: by name each is the object
// itself, holding what the last call left, and what a script writes there is rewritten before the
// next call reads it. The lists keep their lengths.
TEST(PhysicsGeometryByName, SharedScratchHoldsTheLastCallAndMisleadsNone) {
    const Value boxA = make("physics.collision.shapes.P2PolygonShape");
    const Value boxB = make("physics.collision.shapes.P2PolygonShape");
    call(boxA, "setAsBox", {1.0, 1.0});
    call(boxB, "setAsBox", {1.0, 1.0});
    const Value xfA = make("physics.common.math.P2Transform");
    const Value xfB = make("physics.common.math.P2Transform");
    call(xfA, "setIdentity");
    call(xfB, "setIdentity");
    set(get(xfB, "position"), "y", Value(1.9));
    const Value manifold = make("physics.collision.P2Manifold");
    callStatic("physics.collision.P2Collision", "collidePolygons", {manifold, boxA, xfA, boxB, xfB});
    const std::string first = manifoldText(manifold);
    EXPECT_EQ(get(manifold, "m_pointCount").toInt(), 2);

    const Value normal = collisionStatic("s_normal");
    EXPECT_EQ(collisionStatic("s_normal"), normal) << "the shared vector itself";
    EXPECT_EQ(num(normal, "y"), 1.0) << "A's top face is the reference";
    EXPECT_EQ(num(collisionStatic("s_v11"), "y"), 1.0);
    const Value edges = collisionStatic("s_edgeAO");
    ASSERT_EQ(edges.array()->length(), 1);
    EXPECT_EQ(edges.array()->items[0].toInt(), 2);
    callStatic("physics.collision.P2Collision", "findMaxSeparation", {edges, boxB, xfB, boxA, xfA});
    EXPECT_EQ(collisionStatic("s_edgeAO").array()->items[0].toInt(), 0) << "B's bottom face, written into the list";
    const Value clipped = collisionStatic("s_clipPoints2");
    ASSERT_EQ(clipped.array()->length(), 2);
    EXPECT_NEAR(num(get(clipped.array()->items[0], "v"), "y"), 0.9, 1e-12);

    // Nonsense in every scratch object: the next call computes what the first did.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (const char* v : {"s_localTangent", "s_localNormal", "s_planePoint", "s_normal", "s_tangent", "s_tangent2",
                          "s_v11", "s_v12"})
        setCollisionStatic(v, vec(nan, nan));
    setCollisionStatic("s_edgeAO", byname::list({Value(1000000)}));
    set(get(clipped.array()->items[1], "v"), "x", Value(nan));
    set(get(get(collisionStatic("s_incidentEdge").array()->items[0], "id"), "features"), "incidentEdge", Value(7));
    callStatic("physics.collision.P2Collision", "collidePolygons", {manifold, boxA, xfA, boxB, xfB});
    EXPECT_EQ(manifoldText(manifold), first);

    // The lists keep their lengths.
    EXPECT_THROW(setCollisionStatic("s_edgeBO", byname::list({Value(0), Value(1)})), core::ScriptError);
    const Value three = byname::list({make("physics.collision.ClipVertex"), make("physics.collision.ClipVertex"),
                                      make("physics.collision.ClipVertex")});
    EXPECT_THROW(setCollisionStatic("s_clipPoints1", three), core::ScriptError);
    EXPECT_THROW(set(Registry::getStatic("physics.dynamics.contacts.P2PolyAndEdgeContact", "m_polygonB"), "count",
                     Value(33)),
                 core::ScriptError);

    // The distance query's index lists hold the indices of the simplex its last pass started from.
    const Value circle = make("physics.collision.shapes.P2CircleShape", {1.0});
    const Value proxyA = make("physics.collision.P2DistanceProxy");
    const Value proxyB = make("physics.collision.P2DistanceProxy");
    call(proxyA, "set", {circle});
    call(proxyB, "set", {circle});
    const Value input = make("physics.collision.P2DistanceInput");
    set(input, "proxyA", proxyA);
    set(input, "proxyB", proxyB);
    set(input, "transformA", xfA);
    set(input, "transformB", xfB);
    Registry::setStatic("physics.collision.P2Distance", "s_saveA", byname::list({Value(5), Value(6), Value(7)}));
    const Value output = make("physics.collision.P2DistanceOutput");
    callStatic("physics.collision.P2Distance", "distance",
                         {output, make("physics.collision.P2SimplexCache"), input});
    EXPECT_NEAR(num(output, "distance"), 1.9, 1e-12);
    const Value saveA = Registry::getStatic("physics.collision.P2Distance", "s_saveA");
    EXPECT_EQ(saveA.array()->items[0].toInt(), 0) << "the one vertex the simplex started from";
    EXPECT_THROW(Registry::setStatic("physics.collision.P2Distance", "s_saveB",
                                     byname::list({Value(0), Value(0), Value(0), Value(0)})),
                 core::ScriptError);
}

// The time-of-impact query leaves its last input, cache and transforms in its shared objects; the
// input it kept pointing at the caller's proxies holds them after the caller lets go.
TEST(PhysicsGeometryByName, TimeOfImpactScratchHoldsWhatItPointsAt) {
    const Value distanceInput = Registry::getStatic("physics.collision.P2TimeOfImpact", "s_distanceInput");
    {
        const Value input = make("physics.collision.P2TOIInput");
        const Value circle = make("physics.collision.shapes.P2CircleShape", {0.5});
        call(get(input, "proxyA"), "set", {circle});
        call(get(input, "proxyB"), "set", {circle});
        set(get(get(input, "sweepB"), "c0"), "x", Value(4.0));
        set(get(get(input, "sweepB"), "c"), "x", Value(-4.0));
        set(input, "tolerance", Value(0.005));
        const double alpha = callStatic("physics.collision.P2TimeOfImpact", "timeOfImpact", {input}).toFloat();
        EXPECT_GT(alpha, 0.3);
        EXPECT_LT(alpha, 0.5);
        EXPECT_EQ(get(distanceInput, "proxyA"), get(input, "proxyA"));
        EXPECT_EQ(get(distanceInput, "transformB"), Registry::getStatic("physics.collision.P2TimeOfImpact", "s_xfB"));
    }
    // The input is the script's no longer; the shared objects still read the proxies they point at.
    EXPECT_EQ(num(get(distanceInput, "proxyB"), "m_radius"), 0.5);
    const Value fcn = Registry::getStatic("physics.collision.P2TimeOfImpact", "s_fcn");
    EXPECT_EQ(num(get(fcn, "m_proxyA"), "m_radius"), 0.5);
    EXPECT_EQ(get(Registry::getStatic("physics.collision.P2TimeOfImpact", "s_cache"), "count").toInt(), 1);
}

// A world's step leaves its last body's start transform and its last fixture's two boxes in the
// statics the step works in.
TEST(PhysicsGeometryByName, AStepLeavesItsLastBoxesAndStartTransform) {
    const Value world = make("physics.dynamics.P2World", {vec(0, -10), false});
    Value def = make("physics.dynamics.P2BodyDef");
    set(def, "type", Registry::getStatic("physics.dynamics.P2Body", "p2_dynamicBody"));
    set(def, "position", vec(3, 5));
    const Value body = call(world, "createBody", {def});
    const Value box = make("physics.collision.shapes.P2PolygonShape");
    call(box, "setAsBox", {0.5, 0.5});
    const Value fixture = call(body, "createFixture2", {box, 1.0});
    Registry::setStatic("physics.dynamics.P2Fixture", "tempAABB1", make("physics.collision.P2AABB"));
    call(world, "step", {0.1, 3, 3});

    const Value start = Registry::getStatic("physics.dynamics.P2Body", "s_xf1");
    EXPECT_EQ(num(get(start, "position"), "y"), 5.0) << "where the step started";
    const Value box1 = Registry::getStatic("physics.dynamics.P2Fixture", "tempAABB1");
    const Value box2 = Registry::getStatic("physics.dynamics.P2Fixture", "tempAABB2");
    EXPECT_NEAR(num(get(box1, "upperBound"), "y"), 5.505, 1e-12) << "half the box and its skin above the start";
    EXPECT_LT(num(get(box2, "upperBound"), "y"), 5.5) << "the box where the step ended";
    const Value aabb = get(fixture, "m_aabb");
    EXPECT_EQ(num(get(aabb, "upperBound"), "y"), num(get(box1, "upperBound"), "y"));
    EXPECT_EQ(num(get(aabb, "lowerBound"), "y"), num(get(box2, "lowerBound"), "y"));
}

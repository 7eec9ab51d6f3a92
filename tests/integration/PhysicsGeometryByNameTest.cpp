// The physics mathematics and collision classes tried by name where the member tables cannot say
// enough: values held by reference, accessors whose setters do more than store, and results that
// must stay what a script was handed.
#include <gtest/gtest.h>

#include <functional>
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

// Hostile scripts against the physics handles: each row takes a handle by name, destroys or
// recycles what it points at, then uses it. What the physics keeps (bodies, joints, worlds held
// by handles) still answers; what it frees or reuses (fixtures and their shapes, contacts and
// their edges and manifolds, tree nodes) reads as destroyed with a script error naming the
// class, and a later object in the same memory is a new handle. Run under the sanitizers, any
// read of freed memory fails the suite.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/Native.h"
#include "core/Registry.h"
#include "engine/physics/PhysicsNatives.h"
#include "tests/engine/core/EngineFixture.h"
#include "physics/collision/P2DynamicTreeNode.h"
#include "physics/common/P2StorageLife.h"
#include "physics/dynamics/P2Fixture.h"
#include "physics/dynamics/P2World.h"
#include "physics/dynamics/contacts/P2Contact.h"
#include "physics/dynamics/controllers/P2ControllerEdge.h"
#include "platform/xml/XmlDocument.h"
#include "platform/xml/XmlNative.h"

using core::Registry;
using core::Value;

namespace {

// The helpers below reach the physics through the registry, by class and member name, as a script
// does. A handle is a counted reference, so letting the returned Value go out of scope is how a
// row plays a script that drops its handle, and storing it is how a row keeps the object in use.
Value lifetimeMake(const char* cls, std::vector<Value> args = {}) {
    return Value(Registry::create(cls, args));
}
// The object is dereferenced before the registry is asked, so the target must hold one. Null may
// be passed as an argument, where the called member judges it, but not as the object the call is
// made on.
Value lifetimeCall(const Value& o, const char* name, std::vector<Value> args = {}) {
    return Registry::call(*o.object(), name, args);
}
Value lifetimeGet(const Value& o, const char* name) {
    return Registry::get(*o.object(), name);
}
// A row hands a single Value from one step to the next. When a row needs two objects to stay
// alive, they travel in an array and are taken out again as items[0] and items[1].
Value lifetimePair(const Value& a, const Value& b) {
    auto pair = core::Array::make();
    pair->push(a);
    pair->push(b);
    return Value(pair);
}
Value lifetimeVec(double x, double y) {
    return lifetimeMake("physics.common.math.P2Vec2", {x, y});
}
Value lifetimeBox(double x0, double y0, double x1, double y1) {
    Value b = lifetimeMake("physics.collision.P2AABB");
    Registry::set(*b.object(), "lowerBound", lifetimeVec(x0, y0));
    Registry::set(*b.object(), "upperBound", lifetimeVec(x1, y1));
    return b;
}

/// A distance input by name whose proxies (a 2x2 box at the origin, a point at (3, 0)) and
/// identity transforms were made for it and are held by it alone; its distance is 2.
Value lifetimeDistanceInput() {
    Value input = lifetimeMake("physics.collision.P2DistanceInput");
    Value polygon = lifetimeMake("physics.collision.shapes.P2PolygonShape"),
          circle = lifetimeMake("physics.collision.shapes.P2CircleShape");
    lifetimeCall(polygon, "setAsBox", {1.0, 1.0});
    // The centre is written in place through a handle on the circle's own m_p, which moves the
    // circle without replacing the vector. The box reaches to x = 1 and the point stands at x = 3,
    // which gives the distance of 2 that the rows check.
    Registry::set(*lifetimeGet(circle, "m_p").object(), "x", Value(3.0));
    for (const auto& [field, shape] : {std::pair{"proxyA", polygon}, std::pair{"proxyB", circle}}) {
        Value proxy = lifetimeMake("physics.collision.P2DistanceProxy");
        // The proxy takes its vertices from the shape. The shape's handle goes out of scope when
        // this function returns, so from then on the proxy has to keep the shape and the input has
        // to keep the proxy.
        lifetimeCall(proxy, "set", {shape});
        Registry::set(*input.object(), field, proxy);
    }
    for (const char* field : {"transformA", "transformB"}) {
        Value xf = lifetimeMake("physics.common.math.P2Transform");
        // The transform is set to the identity explicitly, so that the shapes stand where their
        // own coordinates say and the distance follows from those alone.
        lifetimeCall(xf, "setIdentity");
        Registry::set(*input.object(), field, xf);
    }
    return input;
}
double lifetimeDistanceOf(const Value& input) {
    // The result is written into the first argument, so the output record is made here and read
    // after the call. The cache is a new one on each call, so no earlier result can shape this
    // one.
    Value output = lifetimeMake("physics.collision.P2DistanceOutput");
    Registry::callStatic("physics.collision.P2Distance", "distance",
                         std::vector<Value>{output, lifetimeMake("physics.collision.P2SimplexCache"), input});
    return lifetimeGet(output, "distance").toFloat();
}
/// A separation function by name, pointing at a proxy of a 2x2 box made for it alone.
Value lifetimeSeparation(const char* field) {
    // The field is m_proxyA or m_proxyB, so that both of the function's pointers get the same
    // test. The polygon and the proxy are locals: once this returns, nothing but the function's
    // own hold stands between them and their end.
    Value f = lifetimeMake("physics.collision.P2SeparationFunction");
    Value polygon = lifetimeMake("physics.collision.shapes.P2PolygonShape");
    lifetimeCall(polygon, "setAsBox", {1.0, 1.0});
    Value proxy = lifetimeMake("physics.collision.P2DistanceProxy");
    lifetimeCall(proxy, "set", {polygon});
    Registry::set(*f.object(), field, proxy);
    return f;
}
/// A contact of the class made alone whose `field` a script writes with another contact made alone.
void lifetimeLinkContacts(const Value& contact, const char* field) {
    // The contact written into the link is a temporary whose only handle ends with the statement.
    // A link that merely stored the pointer would then name a contact that is gone.
    const char* cls = "physics.dynamics.contacts.P2PolygonContact";
    Registry::set(*contact.object(), field, Registry::callStatic(cls, "create", std::vector<Value>{Value()}));
    // Reached only if the write was accepted. It then follows the link, so that a pointer left
    // hanging would be read at once. The rows that use this helper expect the write itself to be
    // refused.
    lifetimeGet(lifetimeGet(contact, field), "m_flags");
}

/// A world by name with two dynamic unit boxes that overlap, stepped once so that they touch,
/// and a revolute joint between them.
struct LifetimeScene {
    // These handles live as long as the scene does. A row that destroys an object therefore still
    // has a handle on it, and a row that wants a handle gone must overwrite it with an empty
    // Value.
    Value world, bodyA, bodyB, fixtureA, fixtureB, joint;

    explicit LifetimeScene(Value w = Value()) {
        // A caller may pass a world it already has, such as the engine's; the scene then adds its
        // bodies, joint and step to that one. Without an argument it makes a world with no
        // gravity, so that the boxes do not fall.
        world = w.isNull() ? lifetimeMake("physics.dynamics.P2World", {lifetimeVec(0, 0), false}) : w;
        bodyA = body(0, 0);
        // The boxes are one unit wide and their centres half a unit apart: the first covers x from
        // -0.5 to 0.5 and the second from 0 to 1. They overlap by half a unit, which is why a
        // single step is enough for a contact.
        bodyB = body(0.5, 0);
        fixtureA = box(bodyA);
        fixtureB = box(bodyB);
        Value def = lifetimeMake("physics.dynamics.joints.P2RevoluteJointDef");
        lifetimeCall(def, "initialize", {bodyA, bodyB, lifetimeVec(0.25, 0)});
        // Asks that the two jointed bodies go on colliding with each other. The rows need the
        // contact between these boxes as well as the joint.
        Registry::set(*def.object(), "collideConnected", Value(true));
        joint = lifetimeCall(world, "createJoint", {def});
        // The contact, the solver's constraints and the island that later rows read are the
        // leavings of this step, so it must come after the fixtures and the joint are in place.
        step();
    }
    Value body(double x, double y) {
        Value def = lifetimeMake("physics.dynamics.P2BodyDef");
        // The type is read from the class's static by name. The default type is not relied on,
        // since the boxes have to move and collide.
        Registry::set(*def.object(), "type", Registry::getStatic("physics.dynamics.P2Body", "p2_dynamicBody"));
        Registry::set(*def.object(), "position", lifetimeVec(x, y));
        return lifetimeCall(world, "createBody", {def});
    }
    static Value box(const Value& body) {
        // The shape made here is only a pattern and its handle is dropped on return. The fixture's
        // own shape is reached through the returned fixture. The second argument is the density,
        // 1, on a box of one unit by one.
        Value shape = lifetimeMake("physics.collision.shapes.P2PolygonShape");
        lifetimeCall(shape, "setAsBox", {0.5, 0.5});
        return lifetimeCall(body, "createFixture2", {shape, 1.0});
    }
    // One sixtieth of a second with three velocity and three position iterations. These numbers
    // are used again wherever a row steps a world without a scene.
    void step() { lifetimeCall(world, "step", {1.0 / 60, 3, 3}); }
    /// The first contact of the world, which must be there.
    Value contact() {
        Value c = lifetimeCall(world, "getContactList");
        // An expectation rather than an assertion, because the function has to return a value.
        // Should the list be empty the failure is recorded here, and the row that asked then works
        // with null.
        EXPECT_FALSE(c.isNull()) << "the boxes touch";
        return c;
    }
};

/// Runs `use` and expects the script error `text` (empty: expects it to work).
void lifetimeExpect(const std::string& row, const std::function<void()>& use, const std::string& text) {
    // Only script errors are caught. Another kind of exception leaves the helper and fails the
    // test as a whole, since a script is meant to meet nothing else.
    try {
        use();
        EXPECT_TRUE(text.empty()) << row << ": worked, expected \"" << text << "\"";
    } catch (const core::ScriptError& e) {
        // The whole text is compared, so the class or member named in it counts too. With an empty
        // expectation an error also lands here, and the mismatch prints what was thrown.
        EXPECT_EQ(e.what(), text) << row;
    }
}

/// A contact class's contact made alone, without fixtures.
Value misuseContactAlone() {
    // The argument is the allocator, passed as null. What comes back belongs to no world and names
    // no fixtures, which is what the refusals that use it are about.
    return Registry::callStatic("physics.dynamics.contacts.P2PolygonContact", "create", std::vector<Value>{Value()});
}
/// The scene's contact reset by name with `a` and `b` (`a` twice when `b` is null), once its first
/// body is inactive: its contacts have ended, but its handle still names the contact.
void misuseResetInactive(LifetimeScene& s, const Value& a, const Value& b) {
    // The contact must be taken first: setting the body inactive ends it and takes it out of the
    // world's list, after which contact() would find none. The handle taken before is what the
    // reset is then called on.
    Value contact = s.contact();
    lifetimeCall(s.bodyA, "setActive", {false});
    lifetimeCall(contact, "reset", {a, b.isNull() ? a : b});
}
/// The world's own island, as the last step left it, solved by name with `solve` or `solveTOI`.
void misuseSolveIsland(LifetimeScene& s, const char* solve) {
    // A step record is filled by hand, because the world builds its own only while stepping. The
    // inverse must agree with the step's length: 1/60 goes with 60.
    Value step = lifetimeMake("physics.dynamics.P2TimeStep");
    Registry::set(*step.object(), "dt", Value(1.0 / 60));
    Registry::set(*step.object(), "inv_dt", Value(60.0));
    Registry::set(*step.object(), "velocityIterations", Value(3));
    Registry::set(*step.object(), "positionIterations", Value(3));
    // Nothing has been cleared since the last step, so the island still counts the bodies,
    // contacts and joints it solved then. That is what the rows want: an island whose entries may
    // have ended since.
    Value island = lifetimeGet(s.world, "m_island");
    // The two solvers take different arguments. The one for a time of impact gets the step alone,
    // while the plain one also takes the gravity and a flag.
    if (std::string(solve) == "solve") lifetimeCall(island, solve, {step, lifetimeVec(0, -10), false});
    else lifetimeCall(island, solve, {step});
}

// One case of the first table. A fresh scene is built, `take` picks the handle, `destroy` ends
// what it points at and `use` works on the handle alone. As `use` does not get the scene, a row
// that needs more there must pack it into the handle with a pair or an array.
struct LifetimeRow {
    const char* name;
    std::function<Value(LifetimeScene&)> take;
    // Gets the handle as well as the scene, because some rows write into the object taken, and
    // others replace the whole scene to let its world go.
    std::function<void(LifetimeScene&, const Value&)> destroy;
    std::function<void(const Value&)> use;
    std::string error;  // empty: the handle still answers
};

}  // namespace

class HandleLifetimeTest : public enginetest::EngineTest {};

TEST_F(HandleLifetimeTest, HostileScriptsMeetDestroyedOrKeptObjects) {
    // The scene keeps its own handle in fixtureA, so the handle itself outlives the fixture. What
    // the rows test is the handle's answer after its object has ended, not the release of the
    // handle.
    auto destroyFixtureA = [](LifetimeScene& s, const Value&) { lifetimeCall(s.bodyA, "DestroyFixture", {s.fixtureA}); };
    auto destroyBodyA = [](LifetimeScene& s, const Value&) { lifetimeCall(s.world, "destroyBody", {s.bodyA}); };
    auto fixtureOf = [](LifetimeScene& s) { return s.fixtureA; };
    // For rows in which nothing is destroyed. What ends there is a temporary or a local inside
    // `take`, as its handle goes out of scope before `use` runs.
    auto keepAll = [](LifetimeScene&, const Value&) {};
    // Both handles are returned, because the refusal depends on the proxy being alive while the
    // polygon is asked to grow. The polygon is items[0] and the proxy items[1].
    auto polygonHeldByProxy = [](LifetimeScene&) {
        Value polygon = lifetimeMake("physics.collision.shapes.P2PolygonShape");
        lifetimeCall(polygon, "setAsBox", {1.0, 1.0});
        Value proxy = lifetimeMake("physics.collision.P2DistanceProxy");
        lifetimeCall(proxy, "set", {polygon});
        return lifetimePair(polygon, proxy);
    };
    // One corner more than the four a box has, so a box given these has to make room, and that is
    // the moment its arrays would move away from whoever points into them.
    auto fiveCorners = [] {
        auto corners = core::Array::make();
        for (auto [x, y] : {std::pair{0, 0}, {2, 0}, {3, 1}, {2, 2}, {0, 2}}) corners->push(lifetimeVec(x, y));
        return Value(corners);
    };
    // The texts follow two patterns. An object that is freed itself "is destroyed", while a part
    // stored inside one "belongs to a destroyed" owner. An empty text means that the handle must
    // go on answering, either because the object is kept or because the handle holds its owner.
    const std::vector<LifetimeRow> rows = {
        {"fixture destroyed, its body read", fixtureOf, destroyFixtureA,
         [](const Value& f) { lifetimeGet(f, "m_body"); }, "P2Fixture is destroyed"},
        {"fixture destroyed, getBody", fixtureOf, destroyFixtureA,
         [](const Value& f) { lifetimeCall(f, "getBody"); }, "P2Fixture is destroyed"},
        {"fixture destroyed, getAABB", fixtureOf, destroyFixtureA,
         [](const Value& f) { lifetimeCall(f, "getAABB"); }, "P2Fixture is destroyed"},
        {"fixture destroyed, testPoint", fixtureOf, destroyFixtureA,
         [](const Value& f) { lifetimeCall(f, "testPoint", {lifetimeVec(0, 0)}); }, "P2Fixture is destroyed"},
        {"fixture of a destroyed body, testPoint", fixtureOf, destroyBodyA,
         [](const Value& f) { lifetimeCall(f, "testPoint", {lifetimeVec(0, 0)}); }, "P2Fixture is destroyed"},
        {"fixture of a destroyed body, its box written", [](LifetimeScene& s) { return lifetimeGet(s.fixtureA, "m_aabb"); },
         destroyBodyA, [](const Value& b) { Registry::set(*b.object(), "lowerBound", lifetimeVec(1, 1)); },
         "P2AABB belongs to a destroyed P2Fixture"},
        {"shape of a destroyed fixture", [](LifetimeScene& s) { return lifetimeCall(s.fixtureA, "getShape"); },
         destroyFixtureA, [](const Value& shape) { lifetimeCall(shape, "getVertexCount"); },
         "P2PolygonShape belongs to a destroyed P2Fixture"},
        {"shape of a destroyed body's fixture", [](LifetimeScene& s) { return lifetimeGet(s.fixtureA, "m_shape"); },
         destroyBodyA, [](const Value& shape) { lifetimeGet(shape, "m_radius"); },
         "P2PolygonShape belongs to a destroyed P2Fixture"},
        {"proxy of a destroyed fixture", [](LifetimeScene& s) { return lifetimeGet(s.fixtureA, "m_proxy"); },
         destroyFixtureA, [](const Value& node) { lifetimeGet(node, "userData"); }, "P2DynamicTreeNode is destroyed"},
        {"contact of a destroyed fixture", [](LifetimeScene& s) { return s.contact(); }, destroyFixtureA,
         [](const Value& c) { lifetimeCall(c, "getFixtureA"); }, "P2PolygonContact is destroyed"},
        {"contact of a destroyed body, made again (its fixtures are there again)", [](LifetimeScene& s) { return s.contact(); },
         [](LifetimeScene& s, const Value& old) {
             // The body is replaced by one at the same place with the same box, and the step finds
             // the pair anew. The ended contact is then handed out a second time, so the handle
             // taken before has an object to name again.
             lifetimeCall(s.world, "destroyBody", {s.bodyA});
             s.bodyA = s.body(0, 0);
             s.fixtureA = LifetimeScene::box(s.bodyA);
             s.step();
             Value again = s.contact();
             EXPECT_EQ(again, old) << "a pooled contact handed out again is the same contact";
             // The reused contact must come with its new fixtures attached. Reading one here tells
             // a contact in service from one still lying in the pool.
             EXPECT_FALSE(lifetimeCall(again, "getFixtureA").isNull());
         },
         [](const Value& c) { lifetimeCall(c, "isTouching"); }, ""},
        {"manifold of a destroyed contact", [](LifetimeScene& s) { return lifetimeCall(s.contact(), "getManifold"); },
         destroyFixtureA, [](const Value& m) { lifetimeGet(m, "m_pointCount"); },
         "P2Manifold belongs to a destroyed P2Contact"},
        {"manifold point of a destroyed contact",
         [](LifetimeScene& s) { return lifetimeGet(lifetimeGet(s.contact(), "m_manifold"), "m_points").array()->items[0]; },
         destroyBodyA, [](const Value& p) { lifetimeGet(p, "m_normalImpulse"); },
         "P2ManifoldPoint belongs to a destroyed P2Contact"},
        {"manifold of a contact made alone, the contact's handle let go",
         [](LifetimeScene&) { return lifetimeCall(misuseContactAlone(), "getManifold"); }, keepAll,
         [](const Value& m) { lifetimeGet(m, "m_pointCount"); }, ""},
        {"vertex of a simplex let go, read through its vertex list",
         [](LifetimeScene&) {
             // The simplex is a temporary: its handle is gone when this returns, and the vertex is
             // the only thing left that can hold it. Writing into the vertex afterwards must still
             // reach live storage.
             return lifetimeGet(lifetimeMake("physics.collision.P2Simplex"), "m_vertices").array()->items[1];
         },
         keepAll, [](const Value& v) { lifetimeCall(v, "set", {lifetimeMake("physics.collision.P2SimplexVertex")}); }, ""},
        {"contact edge of a destroyed contact", [](LifetimeScene& s) { return lifetimeCall(s.bodyB, "getContactList"); },
         destroyFixtureA, [](const Value& e) { lifetimeGet(e, "other"); }, "P2ContactEdge belongs to a destroyed P2Contact"},
        {"controller edge of a body the controller let go (it answers while its world lives)",
         [](LifetimeScene& s) {
             // The edge that links a body with its controller is taken from the body's list after
             // the body joined. That same edge is then detached when the controller lets the body
             // go.
             Value controller = lifetimeMake("physics.dynamics.controllers.P2Controller");
             lifetimeCall(s.world, "addController", {controller});
             lifetimeCall(controller, "addBody", {s.bodyA});
             return lifetimeCall(s.bodyA, "getControllerList");
         },
         [](LifetimeScene& s, const Value& edge) {
             // The controller is reached through the edge itself, since the row kept no other
             // handle on it.
             Value controller = lifetimeGet(edge, "controller");
             lifetimeCall(controller, "removeBody", {s.bodyA});
             lifetimeCall(controller, "addBody", {s.bodyB});  // a new edge: the removed one answers
             // The second body must get an edge of its own. Were the detached one handed out
             // again, the old handle would speak for another body.
             EXPECT_NE(lifetimeCall(s.bodyB, "getControllerList"), edge);
         },
         [](const Value& e) { lifetimeGet(e, "body"); }, ""},
        {"fixture definition's shape, the script's handle dropped",
         [](LifetimeScene& s) {
             // The circle's handle is a temporary, so the definition alone keeps the shape until
             // the fixture is made from it. The body is packed along because `use` does not see
             // the scene.
             Value def = lifetimeMake("physics.dynamics.P2FixtureDef");
             Registry::set(*def.object(), "shape", lifetimeMake("physics.collision.shapes.P2CircleShape"));
             return lifetimePair(def, s.bodyA);
         },
         [](LifetimeScene&, const Value&) {},
         [](const Value& p) {
             // Making a fixture reads the definition's shape. Comparing the type of the result
             // with the circle's shows that the shape was still whole at that time.
             EXPECT_EQ(lifetimeCall(lifetimeCall(p.array()->items[1], "createFixture", {p.array()->items[0]}), "getType"),
                       Registry::getStatic("physics.collision.shapes.P2Shape", "e_circleShape"));
         },
         ""},
        {"fixture definition's shape of a destroyed fixture",
         [](LifetimeScene& s) {
             // The opposite case to a shape of the definition's own: this shape lives inside a
             // fixture of the world. Once that fixture is destroyed, making another from the
             // definition must be refused instead of reading the old shape.
             Value def = lifetimeMake("physics.dynamics.P2FixtureDef");
             Registry::set(*def.object(), "shape", lifetimeCall(s.fixtureA, "getShape"));
             return lifetimePair(def, s.bodyB);
         },
         destroyFixtureA,
         [](const Value& p) { lifetimeCall(p.array()->items[1], "createFixture", {p.array()->items[0]}); },
         "P2PolygonShape belongs to a destroyed P2Fixture"},
        {"distance proxy set from a polygon the script dropped",
         [](LifetimeScene&) {
             // The half sizes differ, 1 by 2, so that the coordinate read back later can only be
             // the height.
             Value polygon = lifetimeMake("physics.collision.shapes.P2PolygonShape");
             lifetimeCall(polygon, "setAsBox", {1.0, 2.0});
             Value proxy = lifetimeMake("physics.collision.P2DistanceProxy");
             lifetimeCall(proxy, "set", {polygon});
             return proxy;
         },
         [](LifetimeScene&, const Value&) {},
         [](const Value& proxy) {
             // Towards (1, 1) the farthest corner of this box is (1, 2), hence a y of 2. The four
             // corners are counted as well, since both reads go to vertices that belong to the
             // dropped polygon.
             EXPECT_EQ(lifetimeGet(lifetimeCall(proxy, "getSupportVertex", {lifetimeVec(1, 1)}), "y").toFloat(), 2.0);
             EXPECT_EQ(lifetimeGet(proxy, "m_vertices").array()->items.size(), 4u);
         },
         ""},
        {"distance proxy set from a circle the script dropped",
         [](LifetimeScene&) {
             Value circle = lifetimeMake("physics.collision.shapes.P2CircleShape");
             // The centre is moved to x = 3, so the proxy's single vertex has a value that a
             // cleared or fresh vector would not show.
             Registry::set(*lifetimeGet(circle, "m_p").object(), "x", Value(3.0));
             Value proxy = lifetimeMake("physics.collision.P2DistanceProxy");
             lifetimeCall(proxy, "set", {circle});
             return proxy;
         },
         [](LifetimeScene&, const Value&) {},
         [](const Value& proxy) { EXPECT_EQ(lifetimeGet(lifetimeCall(proxy, "getVertex", {0}), "x").toFloat(), 3.0); },
         ""},
        {"distance proxy of a destroyed fixture's shape",
         [](LifetimeScene& s) {
             // The proxy is an object of the script's own and lives on. What ends is the fixture's
             // shape whose vertices it uses, so the error names the shape and not the proxy.
             Value proxy = lifetimeMake("physics.collision.P2DistanceProxy");
             lifetimeCall(proxy, "set", {lifetimeCall(s.fixtureA, "getShape")});
             return proxy;
         },
         destroyFixtureA, [](const Value& proxy) { lifetimeCall(proxy, "getSupport", {lifetimeVec(1, 0)}); },
         "P2PolygonShape belongs to a destroyed P2Fixture"},
        {"polygon a distance proxy holds, grown", polygonHeldByProxy, keepAll,
         [](const Value& p) { lifetimeCall(p.array()->items[0], "reserve", {8}); },
         "The polygon cannot grow to 8 vertices while a distance proxy holds its vertices"},
        // Counts past any int are named as they were given.
        {"polygon a distance proxy holds, set with an infinite count", polygonHeldByProxy, keepAll,
         [&](const Value& p) { lifetimeCall(p.array()->items[0], "setAsArray", {fiveCorners(), HUGE_VAL}); },
         "The polygon cannot grow to Infinity vertices while a distance proxy holds its vertices"},
        {"polygon whose vertex a script holds, set with a count of 2^31",
         [](LifetimeScene&) {
             // The second item is a handle on one corner inside the polygon's arrays. Growing
             // would move those arrays, so the polygon must refuse while the corner is held.
             Value polygon = lifetimeMake("physics.collision.shapes.P2PolygonShape");
             lifetimeCall(polygon, "setAsBox", {1.0, 1.0});
             return lifetimePair(polygon, lifetimeGet(polygon, "m_vertices").array()->items[0]);
         },
         keepAll, [&](const Value& p) { lifetimeCall(p.array()->items[0], "setAsVector", {fiveCorners(), 2147483648.0}); },
         "The polygon cannot grow to 2147483648 vertices while a script holds one of its vertices or normals"},
        {"fixture on its body destroyed by name", fixtureOf, [](LifetimeScene&, const Value&) {},
         [](const Value& f) { lifetimeCall(f, "destroy"); }, "The fixture still has a proxy: destroy refused"},
        {"distance input's proxyA, the script's handle dropped", [](LifetimeScene&) { return lifetimeDistanceInput(); },
         keepAll, [](const Value& in) { EXPECT_EQ(lifetimeGet(lifetimeGet(in, "proxyA"), "m_count").toInt(), 4); }, ""},
        {"distance input's proxyB, the script's handle dropped", [](LifetimeScene&) { return lifetimeDistanceInput(); },
         keepAll, [](const Value& in) { EXPECT_EQ(lifetimeDistanceOf(in), 2.0); }, ""},
        {"distance input's transformA, the script's handle dropped", [](LifetimeScene&) { return lifetimeDistanceInput(); },
         keepAll, [](const Value& in) { lifetimeCall(lifetimeGet(in, "transformA"), "getAngle"); }, ""},
        {"distance input's transformB, the script's handle dropped", [](LifetimeScene&) { return lifetimeDistanceInput(); },
         keepAll,
         [](const Value& in) {
             // The identity has 1 in the first column's x. The chain goes from the input to the
             // transform, its rotation and its column, and each link must still be alive.
             EXPECT_EQ(lifetimeGet(lifetimeGet(lifetimeGet(lifetimeGet(in, "transformB"), "R"), "col1"), "x").toFloat(), 1.0);
         },
         ""},
        {"separation function's m_proxyA, the script's handle dropped", [](LifetimeScene&) { return lifetimeSeparation("m_proxyA"); },
         keepAll, [](const Value& f) { EXPECT_EQ(lifetimeGet(lifetimeGet(f, "m_proxyA"), "m_count").toInt(), 4); }, ""},
        {"separation function's m_proxyB, the script's handle dropped", [](LifetimeScene&) { return lifetimeSeparation("m_proxyB"); },
         keepAll, [](const Value& f) { EXPECT_EQ(lifetimeGet(lifetimeGet(f, "m_proxyB"), "m_count").toInt(), 4); }, ""},
        {"separation function initialized with proxies the script dropped",
         [](LifetimeScene&) {
             Value input = lifetimeDistanceInput(), cache = lifetimeMake("physics.collision.P2SimplexCache");
             // The distance is computed first because the function's initialization reads the
             // cache that it fills. An untouched cache would give it no pair of features to
             // measure between.
             Registry::callStatic("physics.collision.P2Distance", "distance",
                                  std::vector<Value>{lifetimeMake("physics.collision.P2DistanceOutput"), cache, input});
             Value f = lifetimeMake("physics.collision.P2SeparationFunction");
             // The proxies and transforms are temporaries read from the input, and the input
             // itself goes when the lambda returns. The function must have taken its own hold on
             // the two proxies by then.
             lifetimeCall(f, "initialize", {cache, lifetimeGet(input, "proxyA"), lifetimeGet(input, "transformA"),
                                            lifetimeGet(input, "proxyB"), lifetimeGet(input, "transformB")});
             return f;
         },
         keepAll,
         [](const Value& f) {
             Value xf = lifetimeMake("physics.common.math.P2Transform");
             lifetimeCall(xf, "setIdentity");
             // With identity transforms the separation is the same gap as before: from the box's
             // side at x = 1 to the point at x = 3.
             EXPECT_EQ(lifetimeCall(f, "evaluate", {xf, xf}).toFloat(), 2.0);
         },
         ""},
        {"contact's m_next written with a contact the script drops",
         [](LifetimeScene&) {
             return Registry::callStatic("physics.dynamics.contacts.P2PolygonContact", "create", std::vector<Value>{Value()});
         },
         keepAll, [](const Value& c) { lifetimeLinkContacts(c, "m_next"); },
         "m_next is its holder's own and takes no other object: [object P2PolygonContact]"},
        {"contact's m_prev written with a contact the script drops",
         [](LifetimeScene&) {
             return Registry::callStatic("physics.dynamics.contacts.P2PolygonContact", "create", std::vector<Value>{Value()});
         },
         keepAll, [](const Value& c) { lifetimeLinkContacts(c, "m_prev"); },
         "m_prev is its holder's own and takes no other object: [object P2PolygonContact]"},
        {"world's m_destructionListener, the script's handle dropped", [](LifetimeScene& s) { return s.world; },
         [](LifetimeScene&, const Value& w) {
             // The world is left as the listener's only keeper. Destroying a body that has a joint
             // and a fixture, as `use` does, then has to find the listener alive.
             Registry::set(*w.object(), "m_destructionListener", lifetimeMake("physics.dynamics.P2DestructionListener"));
         },
         [](const Value& w) { lifetimeCall(w, "destroyBody", {lifetimeCall(w, "getBodyList")}); }, ""},
        {"contact manager's m_contactListener, the script's handle dropped", [](LifetimeScene& s) { return s.world; },
         [](LifetimeScene&, const Value& w) {
             // Written on the contact manager's field rather than through the world's setter, so
             // this way in has to hold the listener as well. The step in `use` is what calls it.
             Registry::set(*lifetimeGet(w, "m_contactManager").object(), "m_contactListener",
                           lifetimeMake("physics.dynamics.P2ContactListener"));
         },
         [](const Value& w) { lifetimeCall(w, "step", {1.0 / 60, 3, 3}); }, ""},
        {"contact manager's m_contactFilter, the script's handle dropped", [](LifetimeScene& s) { return s.bodyA; },
         [](LifetimeScene& s, const Value&) {
             // Nothing else keeps the filter after this line. The fixture added next gives the
             // coming step a pair to ask it about.
             Registry::set(*lifetimeGet(s.world, "m_contactManager").object(), "m_contactFilter",
                           lifetimeMake("physics.dynamics.P2ContactFilter"));
             LifetimeScene::box(s.bodyA);  // a new pair for the filter to judge
         },
         [](const Value& b) { lifetimeCall(lifetimeGet(b, "m_world"), "step", {1.0 / 60, 3, 3}); }, ""},
        {"world's m_groundBody written with a body of a world the script drops", [](LifetimeScene& s) { return s.world; },
         keepAll, [](const Value& w) { Registry::set(*w.object(), "m_groundBody", LifetimeScene().bodyA); },
         "m_groundBody takes only a body of its own world"},
        {"joint definition's bodyA of a world the script drops", [](LifetimeScene&) {
             // The scene is a temporary: its handles end with the statement, and the definition's
             // pointer to the body is all that can keep that world. A body that still reports
             // itself as not destroyed shows that the world is there.
             Value def = lifetimeMake("physics.dynamics.joints.P2RevoluteJointDef");
             Registry::set(*def.object(), "bodyA", LifetimeScene().bodyA);
             return def;
         },
         keepAll, [](const Value& def) { EXPECT_FALSE(lifetimeCall(lifetimeGet(def, "bodyA"), "isDestroyed").toBool()); }, ""},
        {"joint definition initialized with bodies of a world the script drops", [](LifetimeScene&) {
             Value def = lifetimeMake("physics.dynamics.joints.P2WeldJointDef");
             // A local scene that ends when the lambda returns. This time the bodies arrive
             // through the definition's method instead of a field, and both ways must take the
             // hold.
             LifetimeScene other;
             lifetimeCall(def, "initialize", {other.bodyA, other.bodyB, lifetimeVec(0, 0)});
             return def;
         },
         keepAll, [](const Value& def) { EXPECT_FALSE(lifetimeCall(lifetimeGet(def, "bodyB"), "isDestroyed").toBool()); }, ""},
        {"joint's m_edgeA written with the edge of a joint of a world the script drops",
         [](LifetimeScene& s) { return s.joint; }, keepAll,
         [](const Value& j) { Registry::set(*j.object(), "m_edgeA", lifetimeGet(LifetimeScene().joint, "m_edgeA")); },
         "m_edgeA is its holder's own and takes no other object: [object P2JointEdge]"},
        {"joint's m_edgeB written with its own m_edgeA", [](LifetimeScene& s) { return s.joint; }, keepAll,
         [](const Value& j) { Registry::set(*j.object(), "m_edgeB", lifetimeGet(j, "m_edgeA")); },
         "m_edgeB is its holder's own and takes no other object: [object P2JointEdge]"},
        {"joints made alone from a definition of bodies of a world the script drops", [](LifetimeScene&) {
             Value def = lifetimeMake("physics.dynamics.joints.P2RevoluteJointDef");
             LifetimeScene other;
             lifetimeCall(def, "initialize", {other.bodyA, other.bodyB, lifetimeVec(0.25, 0)});
             // A joint can be made from its class or through the joint base class's static create.
             // Both results are joints in no world's list, so both have to hold the bodies' world
             // by themselves.
             return lifetimePair(lifetimeMake("physics.dynamics.joints.P2RevoluteJoint", {def}),
                                 Registry::callStatic("physics.dynamics.joints.P2Joint", "create", std::vector<Value>{def}));
         },
         keepAll,
         [](const Value& joints) {
             for (const Value& j : joints.array()->items) {
                 // The anchor is worked out from body B, not read from a stored point. Getting
                 // 0.25 back therefore needs the body to be alive, besides the anchor kept in the
                 // joint.
                 EXPECT_EQ(lifetimeGet(lifetimeCall(j, "getAnchorB"), "x").toFloat(), 0.25);
                 EXPECT_FALSE(lifetimeCall(lifetimeCall(j, "getBodyA"), "isDestroyed").toBool());
             }
         },
         ""},
        {"world's m_bodyList written with a body of a world the script drops", [](LifetimeScene& s) { return s.world; },
         keepAll, [](const Value& w) { Registry::set(*w.object(), "m_bodyList", LifetimeScene().bodyA); },
         "m_bodyList is its holder's own and takes no other object: [object P2Body]"},
        {"edge's next edge set by name, the script's handle dropped", [](LifetimeScene&) {
             Value edge = lifetimeMake("physics.collision.shapes.P2EdgeShape", {lifetimeVec(0, 0), lifetimeVec(1, 0)});
             Value next = lifetimeMake("physics.collision.shapes.P2EdgeShape", {lifetimeVec(1, 0), lifetimeVec(2, 0)});
             // The link does not hold the edge it names. The row lets `next` go out of scope after
             // this, and the reading in `use` must then say that the edge is gone.
             lifetimeCall(edge, "setNextEdge", {next, lifetimeVec(1, 0), lifetimeVec(0, 1), true});
             EXPECT_EQ(lifetimeCall(edge, "getNextEdge").object(), next.object()) << "the same handle back";
             return edge;
         },
         keepAll, [](const Value& e) { lifetimeCall(e, "getNextEdge"); }, "P2EdgeShape: the next edge is gone"},
        {"edge's m_prevEdge written by name, the script's handle dropped", [](LifetimeScene&) {
             Value edge = lifetimeMake("physics.collision.shapes.P2EdgeShape", {lifetimeVec(0, 0), lifetimeVec(1, 0)});
             Registry::set(*edge.object(), "m_prevEdge",
                           lifetimeMake("physics.collision.shapes.P2EdgeShape", {lifetimeVec(-1, 0), lifetimeVec(0, 0)}));
             // The edge returned here is all that the row keeps. The previous edge was a temporary
             // in the statement above and has ended already, so the read can only report it gone.
             return edge;
         },
         keepAll, [](const Value& e) { lifetimeGet(e, "m_prevEdge"); }, "P2EdgeShape: the previous edge is gone"},
        {"island given a body, contact and joint of a world the script drops", [](LifetimeScene&) {
             Value island = lifetimeMake("physics.dynamics.P2Island");
             // This second scene ends with the lambda. The island was made by name and belongs to
             // no world, so it may hold what it is given, and through that the world.
             LifetimeScene other;
             lifetimeCall(island, "addBody", {other.bodyA});
             lifetimeCall(island, "addContact", {other.contact()});
             lifetimeCall(island, "addJoint", {other.joint});
             return island;
         },
         keepAll,
         [](const Value& island) {
             // One read from each of the three lists. The contact must still be touching, which
             // would not be so if its world had been taken down.
             EXPECT_FALSE(lifetimeCall(lifetimeGet(island, "m_bodies").array()->items[0], "isDestroyed").toBool());
             EXPECT_TRUE(lifetimeCall(lifetimeGet(island, "m_contacts").array()->items[0], "isTouching").toBool());
             EXPECT_FALSE(lifetimeCall(lifetimeGet(island, "m_joints").array()->items[0], "getBodyA").isNull());
         },
         ""},
        {"contact solver initialized with contacts of a world the script drops", [](LifetimeScene&) {
             Value solver = lifetimeMake("physics.dynamics.contacts.P2ContactSolver");
             Value step = lifetimeMake("physics.dynamics.P2TimeStep");
             Registry::set(*step.object(), "dt", Value(1.0 / 60));
             LifetimeScene other;
             auto contacts = core::Array::make();
             // The contact stays in an array that the solver reads once while it sets up its
             // constraints. Neither the array nor the scene is kept by the row.
             contacts->push(other.contact());
             lifetimeCall(solver, "initialize", {step, Value(contacts)});
             return solver;
         },
         keepAll,
         [](const Value& solver) {
             // The constraint points straight at the body of the world that the script dropped.
             // The solver has to keep that world for as long as its constraints can be read.
             EXPECT_FALSE(lifetimeGet(lifetimeGet(solver, "m_constraints").array()->items[0], "bodyA").isNull());
         },
         ""},
        {"world's s_stack written with bodies of a world the script drops", [](LifetimeScene& s) {
             auto bodies = core::Array::make();
             bodies->push(LifetimeScene().bodyA);
             // The stack belongs to one world but may hold bodies of another. The other world then
             // lives on through this one, and the body reads as not destroyed.
             Registry::set(*s.world.object(), "s_stack", Value(bodies));
             return s.world;
         },
         keepAll,
         [](const Value& w) {
             EXPECT_FALSE(lifetimeCall(lifetimeGet(w, "s_stack").array()->items[0], "isDestroyed").toBool());
         },
         ""},
        {"worlds' shared s_queue written with a body of a world the script drops", [](LifetimeScene& s) {
             auto bodies = core::Array::make();
             bodies->push(LifetimeScene().bodyA);
             bodies->push(s.bodyA);
             // The queue is one static for all worlds, so it is written through the class. A hold
             // from here would last for the whole run, and the row shows that none is taken for
             // the world that went.
             Registry::setStatic("physics.dynamics.P2World", "s_queue", Value(bodies));
             return s.world;
         },
         keepAll,
         [](const Value&) {
             // The world that went took its body out of the queue; a living world's stays.
             Value queue = Registry::getStatic("physics.dynamics.P2World", "s_queue");
             // The first entry came from the temporary scene and is cleared with its world. The
             // entry keeps its place as null, so the living body is still found at index 1.
             EXPECT_TRUE(queue.array()->items[0].isNull());
             EXPECT_FALSE(lifetimeCall(queue.array()->items[1], "isDestroyed").toBool());
         },
         ""},
        {"contact's m_nodeA written with an edge record the script made", [](LifetimeScene& s) { return s.contact(); },
         keepAll,
         [](const Value& c) {
             Registry::set(*c.object(), "m_nodeA", lifetimeMake("physics.dynamics.contacts.P2ContactEdge"));
         },
         "m_nodeA is its holder's own and takes no other object: [object P2ContactEdge]"},
        {"contact's m_nodeB written with its own node", [](LifetimeScene& s) { return s.contact(); }, keepAll,
         [](const Value& c) {
             // Writing a field back with the object it already has changes nothing and is
             // accepted. Reading the node's contact afterwards shows that the link into the
             // contact is unharmed.
             Registry::set(*c.object(), "m_nodeB", lifetimeGet(c, "m_nodeB"));
             EXPECT_EQ(lifetimeGet(lifetimeGet(c, "m_nodeB"), "contact"), c);
         },
         ""},
        {"constraint's manifold, the script's world dropped", [](LifetimeScene&) {
             LifetimeScene other;
             Value solver = lifetimeGet(other.world, "m_contactSolver");
             // The path runs from the world through its solver and a constraint to the manifold of
             // a contact. After the return only the last handle is left, and it must keep the
             // whole chain, down to the world.
             return lifetimeGet(lifetimeGet(solver, "m_constraints").array()->items[0], "manifold");
         },
         keepAll, [](const Value& m) { EXPECT_GT(lifetimeGet(m, "m_pointCount").toInt(), 0); }, ""},
        {"identifier that features belong to, the identifier's holder dropped",
         [](LifetimeScene&) {
             // Features and identifier refer to each other. The identifier sits inside a vertex
             // that is a temporary, so the handle on it must hold that vertex.
             Value features = lifetimeGet(lifetimeGet(lifetimeMake("physics.dynamics.contacts.ClipVertex"), "id"), "features");
             return lifetimeGet(features, "_m_id");
         },
         keepAll, [](const Value& id) { EXPECT_FALSE(lifetimeCall(id, "copy").isNull()); }, ""},
        {"parent of a broad phase's leaf, read once the broad phase's handle is dropped",
         [](LifetimeScene&) {
             Value leaf = [] {
                 Value broadPhase = lifetimeMake("physics.collision.P2DynamicTreeBroadPhase");
                 Value box = lifetimeMake("physics.collision.P2AABB");
                 // Two leaves are needed: a tree with a single one has that leaf as its root, and
                 // the leaf would have no parent to read.
                 lifetimeCall(broadPhase, "createProxy", {box, 2});
                 return lifetimeCall(broadPhase, "createProxy", {box, 1});
             }();
             // Only the leaf's handle keeps the broad phase now; the parent's must too.
             return lifetimeGet(leaf, "parent");
         },
         keepAll, [](const Value& parent) { EXPECT_FALSE(lifetimeGet(parent, "child2").isNull()); }, ""},
        {"body destroyed: kept, inert", [](LifetimeScene& s) { return s.bodyA; }, destroyBodyA,
         [](const Value& b) {
             // A destroyed body is taken out of its world and loses its fixtures, but its memory
             // stays while a handle is held. That is why the row expects plain answers and not an
             // error.
             EXPECT_TRUE(lifetimeCall(b, "isDestroyed").toBool());
             EXPECT_TRUE(lifetimeCall(b, "getFixtureList").isNull());
         },
         ""},
        {"joint destroyed: kept, inert", [](LifetimeScene& s) { return s.joint; },
         [](LifetimeScene& s, const Value&) { lifetimeCall(s.world, "destroyJoint", {s.joint}); },
         [](const Value& j) { EXPECT_FALSE(lifetimeCall(j, "getBodyA").isNull()); }, ""},
        {"joint edge of a destroyed body: kept with its joint", [](LifetimeScene& s) { return lifetimeCall(s.bodyA, "getJointList"); },
         destroyBodyA, [](const Value& e) { EXPECT_FALSE(lifetimeGet(e, "joint").isNull()); }, ""},
        {"world let go: its island's solver and a constraint keep it",
         [](LifetimeScene& s) {
             // The pair holds the island's solver and its first constraint. Both are parts of the
             // world, and either one would have to be enough to keep it.
             Value solver = lifetimeGet(lifetimeGet(s.world, "m_island"), "m_contactSolver");
             return lifetimePair(solver, lifetimeGet(solver, "m_constraints").array()->items[0]);
         },
         [](LifetimeScene& s, const Value&) { s = LifetimeScene(); },
         [](const Value& kept) {
             EXPECT_GT(lifetimeGet(kept.array()->items[0], "m_constraintCount").toInt(), 0);
             EXPECT_FALSE(lifetimeGet(kept.array()->items[1], "bodyA").isNull());
         },
         ""},
        {"world let go: its manager's broad phase keeps it",
         [](LifetimeScene& s) { return lifetimeGet(lifetimeGet(s.world, "m_contactManager"), "m_broadPhase"); },
         [](LifetimeScene& s, const Value&) { s = LifetimeScene(); },
         [](const Value& broadPhase) { EXPECT_EQ(lifetimeCall(broadPhase, "getProxyCount").toInt(), 2); }, ""},
        {"world let go: its node, contact edge and joint edge keep it",
         [](LifetimeScene& s) {
             // Three handles of different kinds, each pointing at something inside the world: a
             // tree node, the record of a contact and the record of a joint.
             auto kept = core::Array::make();
             kept->push(lifetimeGet(s.fixtureB, "m_proxy"));
             kept->push(lifetimeCall(s.bodyB, "getContactList"));
             kept->push(lifetimeCall(s.bodyB, "getJointList"));
             return Value(kept);
         },
         [](LifetimeScene& s, const Value&) { s = LifetimeScene(); },
         [](const Value& kept) {
             EXPECT_TRUE(lifetimeCall(kept.array()->items[0], "isLeaf").toBool());
             // Going from the edge to its contact and asking it a question crosses from the
             // handle's own object to a neighbour, so the hold must cover the world and not just
             // the one record.
             EXPECT_TRUE(lifetimeCall(lifetimeGet(kept.array()->items[1], "contact"), "isTouching").toBool());
             EXPECT_FALSE(lifetimeGet(lifetimeGet(kept.array()->items[2], "joint"), "m_bodyA").isNull());
         },
         ""},
        {"world tree's node rewired by name", [](LifetimeScene& s) { return lifetimeGet(s.fixtureA, "m_proxy"); },
         keepAll,
         [](const Value& node) {
             // Linking a world's node by hand would leave the tree inconsistent, so the write is
             // refused. Nodes that a script makes may be linked, as the next row does.
             Registry::set(*node.object(), "parent", lifetimeMake("physics.collision.P2DynamicTreeNode"));
         },
         "P2DynamicTreeNode.parent of a tree's node is linked by its tree only"},
        {"script node's child1 linked to a node the script drops",
         [](LifetimeScene&) {
             Value node = lifetimeMake("physics.collision.P2DynamicTreeNode");
             // The child is a temporary and ends with this statement. The node's link does not
             // hold it, so reading the link later has to say so rather than follow it.
             Registry::set(*node.object(), "child1", lifetimeMake("physics.collision.P2DynamicTreeNode"));
             return node;
         },
         keepAll, [](const Value& node) { lifetimeGet(lifetimeGet(node, "child1"), "id"); },
         "P2DynamicTreeNode: the child1 node is gone"},
        {"contact identifier's features written with another identifier's",
         [](LifetimeScene&) {
             Value id = lifetimeMake("physics.collision.P2ContactID");
             Value other = lifetimeMake("physics.collision.P2ContactID");
             // The key packs the four features one byte each. The value has a different digit in
             // each byte, so that a byte put in the wrong place would show.
             lifetimeCall(other, "set_key", {0x01020304});
             Registry::set(*id.object(), "features", lifetimeGet(other, "features"));
             return id;
         },
         keepAll,
         [](const Value& id) {
             // The features keep their own identifier: a setter updates this key, not the other's.
             Value features = lifetimeGet(id, "features");
             // The features were written from the other identifier's, yet they must still refer to
             // this one. The copy takes the values and leaves the owner link alone.
             EXPECT_EQ(lifetimeGet(features, "_m_id"), id);
             EXPECT_EQ(lifetimeCall(id, "get_key").toInt(), 0x01020304);
             Registry::set(*features.object(), "flip", Value(7));
             // The flip is the top byte of the key: writing 7 turns 0x01020304 into 0x07020304 and
             // leaves the other three bytes as they were.
             EXPECT_EQ(lifetimeCall(id, "get_key").toInt(), 0x07020304);
         },
         ""},
    };
    for (const LifetimeRow& row : rows) {
        // Each row gets a world of its own, so what one row destroys or locks cannot reach the
        // next.
        LifetimeScene scene;
        Value handle = row.take(scene);
        // A null here would make the later steps fail for the wrong reason, so the test stops and
        // names the row.
        ASSERT_FALSE(handle.isNull()) << row.name;
        row.destroy(scene, handle);
        lifetimeExpect(row.name, [&] { row.use(handle); }, row.error);
    }
}

// One case of the second table. The misuse gets a fresh scene and is expected to end in the given
// error, or to run through when the text is empty; rows of the latter kind make their checks
// inside.
struct MisuseRow {
    const char* name;
    std::function<void(LifetimeScene&)> misuse;
    std::string error;
};

// Hostile scripts misuse the physics by name: objects of another world, nulls where an object is
// needed, sizes past what the arrays hold, internal machinery handed what it cannot take. Each
// ends in a script error naming the class and the member (run under the sanitizers, a crash,
// a read of freed memory or a leak fails the suite), and the world still steps afterwards.
TEST_F(HandleLifetimeTest, HostileScriptsMisuseByName) {
    // The tail shared by several refusals. Each row puts the class and member in front of it, so a
    // refusal that names the wrong member still fails.
    const std::string noNull = "an object is required where null was passed";
    const std::vector<MisuseRow> rows = {
        {"joint of world B between bodies of world A",
         [](LifetimeScene& s) {
             Value def = lifetimeMake("physics.dynamics.joints.P2RevoluteJointDef");
             lifetimeCall(def, "initialize", {s.bodyA, s.bodyB, lifetimeVec(0, 0)});
             // An empty second world is made on the spot. The definition names bodies of the
             // scene's world, and accepting it would thread a joint of one world through the lists
             // of another.
             lifetimeCall(lifetimeMake("physics.dynamics.P2World", {lifetimeVec(0, 0), false}), "createJoint", {def});
         },
         "P2World.createJoint: a joint's bodies must belong to the world that makes it"},
        {"joint of a destroyed body",
         [](LifetimeScene& s) {
             Value def = lifetimeMake("physics.dynamics.joints.P2WeldJointDef");
             lifetimeCall(def, "initialize", {s.bodyA, s.bodyB, lifetimeVec(0, 0)});
             // The definition is filled while the body is alive and used after its end. The check
             // therefore has to sit in createJoint; the definition alone cannot know.
             lifetimeCall(s.world, "destroyBody", {s.bodyA});
             lifetimeCall(s.world, "createJoint", {def});
         },
         "P2World.createJoint: a joint's bodies must not be destroyed"},
        {"joint destroyed by a world not its own",
         [](LifetimeScene& s) { lifetimeCall(LifetimeScene().world, "destroyJoint", {s.joint}); },
         "P2World.destroyJoint: the joint is not one of this world's"},
        {"body merged with a body of another world",
         [](LifetimeScene& s) { lifetimeCall(s.bodyA, "merge", {LifetimeScene().bodyA}); },
         "P2Body.merge: the body to merge is of another world"},
        {"polygon's m_vertexCount past its arrays",
         [](LifetimeScene&) {
             Value polygon = lifetimeMake("physics.collision.shapes.P2PolygonShape");
             lifetimeCall(polygon, "setAsBox", {1.0, 1.0});
             // After setAsBox the arrays hold four vertices, which is where the upper bound in the
             // message comes from. A count past it would send later loops beyond the arrays.
             Registry::set(*polygon.object(), "m_vertexCount", Value(100));
         },
         "P2PolygonShape.m_vertexCount: the vertex count is from 0 to 4, not 100"},
        {"shape's m_type written as another class's",
         [](LifetimeScene& s) { Registry::set(*lifetimeCall(s.fixtureA, "getShape").object(), "m_type", Value(0)); },
         "P2PolygonShape.m_type: the shape's type stays 1, not 0"},
        {"polygon reserving 2147483647 vertices",
         [](LifetimeScene&) {
             lifetimeCall(lifetimeMake("physics.collision.shapes.P2PolygonShape"), "reserve", {2147483647});
         },
         "P2PolygonShape.reserve: a polygon holds at most 65536 vertices, not 2147483647"},
        {"simplex read from a cache over a proxy counting vertices it lacks",
         [](LifetimeScene&) {
             Value proxy = lifetimeMake("physics.collision.P2DistanceProxy");
             // The count is written on a proxy that was given no shape, so it claims a vertex
             // where there is none. The simplex must compare the count with what is there before
             // it reads.
             Registry::set(*proxy.object(), "m_count", Value(1));
             Value xf = lifetimeMake("physics.common.math.P2Transform");
             lifetimeCall(lifetimeMake("physics.collision.P2Simplex"), "readCache",
                          {lifetimeMake("physics.collision.P2SimplexCache"), proxy, xf, proxy, xf});
         },
         "The distance proxy has no vertices"},
        {"contact factory's register outside its table",
         [](LifetimeScene&) {
             // The smallest int is written as a subtraction because 2147483648 is not an int
             // literal that could be negated. It checks the lower side of the table's bounds, as a
             // test against the upper side alone would let it through.
             lifetimeCall(lifetimeMake("physics.dynamics.contacts.P2ContactFactory"), "registerFor", {0, -2147483647 - 1});
         },
         "P2ContactFactory.registerFor: no register for shape types 0 and -2147483648"},
        {"contact factory adopting a contact a script made",
         [](LifetimeScene&) {
             lifetimeCall(lifetimeMake("physics.dynamics.contacts.P2ContactFactory"), "adopt", {misuseContactAlone()});
         },
         "P2ContactFactory.adopt: the contact was not made in this factory's storage"},
        {"contact factory adopting its world's contact again",
         [](LifetimeScene& s) {
             // Here the contact does come from this factory's storage, unlike in the row before,
             // but it is in service. Taking it in twice would give it two owners' entries.
             lifetimeCall(lifetimeGet(lifetimeGet(s.world, "m_contactManager"), "m_contactFactory"), "adopt", {s.contact()});
         },
         "P2ContactFactory.adopt: the contact is already the factory's"},
        {"fixture made from a bare shape",
         [](LifetimeScene& s) {
             lifetimeCall(s.bodyA, "createFixture2", {lifetimeMake("physics.collision.shapes.P2Shape"), 1.0});
         },
         "P2Body.createFixture2: a fixture's shape is a circle, a polygon or an edge"},
        {"drawShape with no debug drawer",
         [](LifetimeScene& s) {
             Value xf = lifetimeMake("physics.common.math.P2Transform");
             lifetimeCall(s.world, "drawShape",
                          {lifetimeCall(s.fixtureA, "getShape"), xf, lifetimeMake("physics.common.P2Color")});
         },
         "P2World.drawShape: the world has no debug drawer"},
        {"drawJoint with no debug drawer", [](LifetimeScene& s) { lifetimeCall(s.world, "drawJoint", {s.joint}); },
         "P2World.drawJoint: the world has no debug drawer"},
        {"contact filter set null, then a step",
         [](LifetimeScene& s) { lifetimeCall(s.world, "setContactFilter", {Value()}); },
         "P2World.setContactFilter: the contact filter cannot be null"},
        {"contact listener set null, then a step",
         [](LifetimeScene& s) { lifetimeCall(s.world, "setContactListener", {Value()}); },
         "P2World.setContactListener: the contact listener cannot be null"},
        {"contact manager's listener written null",
         [](LifetimeScene& s) {
             // The same rule as in setContactListener, checked on the bare field, since a script
             // can write either one.
             Registry::set(*lifetimeGet(s.world, "m_contactManager").object(), "m_contactListener", Value());
         },
         "P2ContactManager.m_contactListener: the contact listener cannot be null"},
        {"contact without fixtures to beginContact",
         [](LifetimeScene&) {
             // A contact made alone names no fixtures, while a listener goes to the fixtures first
             // of all. The refusal has to come before that read.
             lifetimeCall(lifetimeMake("physics.dynamics.P2ContactListener"), "beginContact", {misuseContactAlone()});
         },
         "The contact has no fixtures"},
        {"contact without fixtures to endContact",
         [](LifetimeScene&) {
             lifetimeCall(lifetimeMake("physics.dynamics.P2ContactListener"), "endContact", {misuseContactAlone()});
         },
         "The contact has no fixtures"},
        {"null to releaseKey",
         [](LifetimeScene&) {
             Registry::callStatic("physics.dynamics.P2ContactListener", "releaseKey", std::vector<Value>{Value()});
         },
         "P2ContactListener.releaseKey: " + noNull},
        {"contact manager pairing fixtures of another world",
         [](LifetimeScene& s) {
             // The other scene is a named local, so its fixture is alive during the call. What is
             // refused is the foreign world and not a destroyed object.
             LifetimeScene other;
             lifetimeCall(lifetimeGet(s.world, "m_contactManager"), "addPair", {other.fixtureA, s.fixtureB});
         },
         "P2ContactManager.addPair: the fixtures must be on bodies of the manager's world"},
        {"contact manager destroying a contact of another world",
         [](LifetimeScene& s) { lifetimeCall(lifetimeGet(s.world, "m_contactManager"), "destroy", {LifetimeScene().contact()}); },
         "P2ContactManager.destroy: the contact is not one of the world's"},
        {"contact factory retiring a contact its world still links",
         [](LifetimeScene& s) {
             // The factory would put the contact back in its pool while the world's lists still
             // lead to it. The order that works starts at the contact manager, which unlinks the
             // contact first.
             lifetimeCall(lifetimeGet(lifetimeGet(s.world, "m_contactManager"), "m_contactFactory"), "destroy", {s.contact()});
         },
         "The contact is still its world's: destroy it through the contact manager"},
        {"contact factory of a script's making pairing a world's fixtures",
         [](LifetimeScene& s) {
             // A factory made by a script has storage of its own. Contacts between a world's
             // fixtures must come from that world's factory, or the world would link memory that
             // ends with the script's handle.
             lifetimeCall(lifetimeMake("physics.dynamics.contacts.P2ContactFactory"), "create", {s.fixtureA, s.fixtureB});
         },
         "The fixtures are not of this factory's world"},
        {"contact without fixtures to the factory's destroy",
         [](LifetimeScene&) {
             lifetimeCall(lifetimeMake("physics.dynamics.contacts.P2ContactFactory"), "destroy", {misuseContactAlone()});
         },
         "The contact has no fixtures"},
        {"contact without fixtures to the solver's initialize",
         [](LifetimeScene&) {
             Value step = lifetimeMake("physics.dynamics.P2TimeStep");
             auto contacts = core::Array::make();
             contacts->push(misuseContactAlone());
             lifetimeCall(lifetimeMake("physics.dynamics.contacts.P2ContactSolver"), "initialize", {step, Value(contacts)});
         },
         "The solver takes contacts of two fixtures only"},
        {"contact without fixtures to the filter's rayCollide",
         [](LifetimeScene& s) {
             lifetimeCall(lifetimeMake("physics.dynamics.P2ContactFilter"), "rayCollide",
                          {s.fixtureA, lifetimeCall(misuseContactAlone(), "getFixtureA")});
         },
         "P2ContactFilter.rayCollide: " + noNull},
        {"contact filter's groupOf(null)",
         [](LifetimeScene&) {
             Registry::callStatic("physics.dynamics.P2ContactFilter", "groupOf", std::vector<Value>{Value()});
         },
         "P2ContactFilter.groupOf: " + noNull},
        {"fixture made from a polygon with no vertices",
         [](LifetimeScene& s) {
             // A polygon that was made but not given a shape has no vertices. Whatever works on a
             // fixture's polygon may count on at least one, and this and the next two rows close
             // the three ways to break that.
             lifetimeCall(s.bodyA, "createFixture2", {lifetimeMake("physics.collision.shapes.P2PolygonShape"), 1});
         },
         "P2Body.createFixture2: a fixture's polygon has vertices"},
        {"a fixture's polygon emptied by its vertex count",
         [](LifetimeScene& s) { Registry::set(*lifetimeCall(s.fixtureA, "getShape").object(), "m_vertexCount", Value(0)); },
         "P2PolygonShape.m_vertexCount: a fixture's polygon keeps at least one vertex"},
        {"a fixture's polygon set from an empty one",
         [](LifetimeScene& s) {
             // The count is not written directly here. Copying from an empty polygon would empty
             // the fixture's shape all the same, so the copy has to check it as well.
             lifetimeCall(lifetimeCall(s.fixtureA, "getShape"), "set", {lifetimeMake("physics.collision.shapes.P2PolygonShape")});
         },
         "P2PolygonShape.set: a fixture's polygon keeps at least one vertex"},
        {"shouldCollide(null)", [](LifetimeScene& s) { lifetimeCall(s.bodyA, "shouldCollide", {Value()}); },
         "P2Body.shouldCollide: " + noNull},
        {"fixture's proxy destroyed through another broad phase",
         [](LifetimeScene& s) {
             // A proxy can be released only by the tree that holds it. Another broad phase would
             // look for the node among its own leaves.
             lifetimeCall(s.fixtureA, "destroyProxy", {lifetimeMake("physics.collision.P2DynamicTreeBroadPhase")});
         },
         "P2Fixture.destroyProxy: the broad phase is not the one that holds the fixture's proxy"},
        {"fixture synchronized through another broad phase",
         [](LifetimeScene& s) {
             Value xf = lifetimeMake("physics.common.math.P2Transform");
             lifetimeCall(s.fixtureA, "synchronize", {lifetimeMake("physics.collision.P2DynamicTreeBroadPhase"), xf, xf});
         },
         "P2Fixture.synchronize: the broad phase is not the one that holds the fixture's proxy"},
        {"fixture's proxy destroyed while it has contacts",
         [](LifetimeScene& s) {
             // The broad phase is the right one this time, and the refusal rests on the contact:
             // it was found through this proxy and would outlast it.
             lifetimeCall(s.fixtureA, "destroyProxy",
                          {lifetimeGet(lifetimeGet(s.world, "m_contactManager"), "m_broadPhase")});
         },
         "P2Fixture.destroyProxy: the fixture still has contacts"},
        {"world's m_bodyCount written 2147483647",
         [](LifetimeScene& s) { Registry::set(*s.world.object(), "m_bodyCount", Value(2147483647)); },
         "P2World.m_bodyCount: the body count is from 0 to 3, not 2147483647"},
        {"body's m_fixtureCount written 2147483647",
         [](LifetimeScene& s) { Registry::set(*s.bodyA.object(), "m_fixtureCount", Value(2147483647)); },
         "P2Body.m_fixtureCount: the fixture count is from 0 to 1, not 2147483647"},
        {"world's broad phase's m_proxyCount written 2147483647",
         [](LifetimeScene& s) {
             // This limit does not depend on the scene: 1073741824 is 2 to the power of 30, which
             // leaves an int room to go on counting upwards.
             Registry::set(*lifetimeGet(lifetimeGet(s.world, "m_contactManager"), "m_broadPhase").object(),
                           "m_proxyCount", Value(2147483647));
         },
         "P2DynamicTreeBroadPhase.m_proxyCount: the proxy count is from 0 to 1073741824, not 2147483647"},
        {"world's island's m_bodyCount past its bodies",
         [](LifetimeScene& s) { Registry::set(*lifetimeGet(s.world, "m_island").object(), "m_bodyCount", Value(1000)); },
         "P2Island.m_bodyCount: the body count is from 0 to 3, not 1000"},
        {"island initialized for 2147483647 bodies",
         [](LifetimeScene&) {
             // The first three numbers are the capacities for bodies, contacts and joints. The
             // bound has to be checked before arrays of that size are asked for.
             lifetimeCall(lifetimeMake("physics.dynamics.P2Island"), "initialize",
                          {2147483647, 0, 0, Value(), lifetimeMake("physics.dynamics.P2ContactListener"),
                           lifetimeMake("physics.dynamics.contacts.P2ContactSolver")});
         },
         "P2Island.initialize: an island's capacity is at most 4194304, not 2147483647"},
        {"island solving bodies it counts but was never given",
         [](LifetimeScene&) {
             Value island = lifetimeMake("physics.dynamics.P2Island");
             lifetimeCall(island, "initialize",
                          {4, 0, 0, Value(), lifetimeMake("physics.dynamics.P2ContactListener"),
                           lifetimeMake("physics.dynamics.contacts.P2ContactSolver")});
             // The capacity is 4, so a count of 2 is within the bounds and the write is accepted.
             // It is the solving that must notice that no body stands behind the count, and it
             // names the first empty place, 0.
             Registry::set(*island.object(), "m_bodyCount", Value(2));
             lifetimeCall(island, "solve", {lifetimeMake("physics.dynamics.P2TimeStep"), lifetimeVec(0, 10), true});
         },
         "P2Island.solve: the island counts 2 bodies but has none at 0"},
        {"island solving the impact of joints it counts but was never given",
         [](LifetimeScene& s) {
             Value island = lifetimeMake("physics.dynamics.P2Island");
             lifetimeCall(island, "initialize",
                          {4, 0, 4, Value(), lifetimeMake("physics.dynamics.P2ContactListener"),
                           lifetimeMake("physics.dynamics.contacts.P2ContactSolver")});
             // A real body is added so that the check of the bodies passes and the solving gets as
             // far as the joints. The third capacity is 4 to leave room for the count written
             // next.
             lifetimeCall(island, "addBody", {s.bodyA});
             Registry::set(*island.object(), "m_jointCount", Value(1));
             lifetimeCall(island, "solveTOI", {lifetimeMake("physics.dynamics.P2TimeStep")});
         },
         "P2Island.solveTOI: the island counts 1 joints but has none at 0"},
        {"contact's manifold point count past its points",
         [](LifetimeScene& s) { Registry::set(*lifetimeGet(s.contact(), "m_manifold").object(), "m_pointCount", Value(3)); },
         "P2Manifold.m_pointCount: the point count is from 0 to 2, not 3"},
        {"tree's fat box of a node made alone",
         [](LifetimeScene&) {
             lifetimeCall(lifetimeMake("physics.collision.P2DynamicTree"), "getFatAABB",
                          {lifetimeMake("physics.collision.P2DynamicTreeNode")});
         },
         "P2DynamicTree.getFatAABB: the node is not a leaf of this tree"},
        {"broad phase's testOverlap with null",
         [](LifetimeScene& s) {
             // The second argument is a proper leaf, so that the null in the first place is the
             // only thing to refuse.
             lifetimeCall(lifetimeGet(lifetimeGet(s.world, "m_contactManager"), "m_broadPhase"), "testOverlap",
                          {Value(), lifetimeGet(s.fixtureA, "m_proxy")});
         },
         "P2DynamicTreeBroadPhase.testOverlap: a tree node is required where null was passed"},
        {"world's broad phase moving a leaf of another world",
         [](LifetimeScene& s) {
             // The foreign leaf comes from a temporary scene that lives until the end of the
             // statement. The node is whole, but its parents are in another tree, and moving it
             // here would relink both.
             lifetimeCall(lifetimeGet(lifetimeGet(s.world, "m_contactManager"), "m_broadPhase"), "moveProxy",
                          {lifetimeGet(LifetimeScene().fixtureA, "m_proxy"), lifetimeMake("physics.collision.P2AABB"),
                           lifetimeVec(0, 0)});
         },
         "P2DynamicTreeBroadPhase.moveProxy: the node is not a leaf of this tree"},
        {"world's broad phase buffering a node made alone",
         [](LifetimeScene& s) {
             lifetimeCall(lifetimeGet(lifetimeGet(s.world, "m_contactManager"), "m_broadPhase"), "bufferMove",
                          {lifetimeMake("physics.collision.P2DynamicTreeNode")});
         },
         "P2DynamicTreeBroadPhase.bufferMove: the node is not a leaf of this tree"},
        {"world's broad phase's move buffer written with a node made alone",
         [](LifetimeScene& s) {
             auto nodes = core::Array::make();
             nodes->push(lifetimeMake("physics.collision.P2DynamicTreeNode"));
             // The buffer is written as a whole array, and the check looks at the nodes inside it.
             // A node of no tree would otherwise be queried as a moved proxy at the next report of
             // pairs.
             Registry::set(*lifetimeGet(lifetimeGet(s.world, "m_contactManager"), "m_broadPhase").object(),
                           "m_moveBuffer", Value(nodes));
         },
         "P2DynamicTreeBroadPhase.m_moveBuffer: the node is not a leaf of this tree"},
        {"world's contact reset by name",
         [](LifetimeScene& s) { lifetimeCall(s.contact(), "reset", {s.fixtureA, s.fixtureB}); },
         "P2PolygonContact.reset: the contact is its world's: its contact manager resets it"},
        {"tree nodes' next identifier written 2147483647",
         [](LifetimeScene&) {
             // The counter is a static of the class and would reach every later tree of the run.
             // The refused value is the largest int, from which the next step up would overflow.
             Registry::setStatic("physics.collision.P2DynamicTreeNode", "currentID", Value(2147483647));
         },
         "P2DynamicTreeNode.currentID: the next identifier is from 0 to 1073741824, not 2147483647"},
        {"tree given the same leaf twice",
         [](LifetimeScene&) {
             Value tree = lifetimeMake("physics.collision.P2DynamicTree");
             Value node = lifetimeCall(tree, "allocateNode");
             lifetimeCall(tree, "insertLeaf", {node});
             // A second leaf goes in before the first is offered again, so the tree has an inner
             // node and the first leaf is no longer the root. The check must find a leaf anywhere
             // in the tree.
             lifetimeCall(tree, "insertLeaf", {lifetimeCall(tree, "allocateNode")});
             lifetimeCall(tree, "insertLeaf", {node});
         },
         "P2DynamicTree.insertLeaf: the node is already in this tree"},
        {"tree's m_insertionCount written 2147483647",
         [](LifetimeScene&) {
             Value tree = lifetimeMake("physics.collision.P2DynamicTree");
             Registry::set(*tree.object(), "m_insertionCount", Value(2147483647));
         },
         "P2DynamicTree.m_insertionCount: the insertion count is from 0 to 1073741824, not 2147483647"},
        {"world's island given the world's own solver and listener by name (the world must still go)",
         [](LifetimeScene& s) {
             // The island is handed parts that its own world already owns. Holding them would make
             // the world hold itself, so the row's real check is that this works and the scene can
             // still be taken down.
             Value island = lifetimeGet(s.world, "m_island");
             Registry::set(*island.object(), "m_contactSolver", lifetimeGet(island, "m_contactSolver"));
             Registry::set(*island.object(), "m_listener", lifetimeGet(island, "m_listener"));
             // The solver and the listener are given once more through the method, after the two
             // fields, because both ways store the same pointers.
             lifetimeCall(island, "initialize",
                          {4, 4, 4, Value(), lifetimeGet(lifetimeGet(s.world, "m_contactManager"), "m_contactListener"),
                           lifetimeGet(s.world, "m_contactSolver")});
         },
         ""},
        {"fixture and body given user data by name, their handles let go, then other holds made",
         [](LifetimeScene& s) {
             // What a world's fixture and body carry is held while the world lives, not while a
             // handle on them does: the listener still reads it when the contact ends.
             lifetimeCall(s.fixtureA, "SetUserData", {lifetimeVec(1, 1)});
             lifetimeCall(s.bodyA, "setUserData", {lifetimeVec(2, 2)});
             // The scene's handles are dropped while the data stay behind in the world. The writes
             // that follow are there to make other holds come and go in the meantime.
             s.fixtureA = Value();
             s.bodyA = Value();
             lifetimeCall(s.bodyB, "setUserData", {lifetimeVec(3, 3)});
             lifetimeCall(s.fixtureB, "SetUserData", {Value()});
             lifetimeCall(s.world, "setScreenBounds", {lifetimeMake("physics.collision.P2AABB")});
             // The screen bounds set before are an empty box, so the boxes count as outside, are
             // set inactive and their contact ends. The listener expects an actor as the datum and
             // finds a vector, which is the failed cast.
             lifetimeExpect("the step that ends the contact", [&] { s.step(); }, "Invalid Cast");
             // Without a handle on the body left, it is searched for in the world's list as the
             // first one whose datum is not null. Finding one shows that the datum outlived the
             // handle it was given through.
             Value body = lifetimeCall(s.world, "getBodyList");
             while (!body.isNull() && lifetimeCall(body, "getUserData").isNull()) body = lifetimeCall(body, "getNext");
             ASSERT_FALSE(body.isNull());
         },
         ""},
        {"contact listener failing while a touching body is set inactive by the screen bounds",
         [](LifetimeScene& s) {
             // Not an actor: the listener's casts fail, first when the contact ends.
             lifetimeCall(s.fixtureA, "SetUserData", {lifetimeVec(1, 1)});
             lifetimeCall(s.world, "setScreenBounds", {lifetimeMake("physics.collision.P2AABB")});
             // The bounds deactivate both bodies: the contact ends, and the listener fails.
             lifetimeExpect("the step that ends the contact", [&] { s.step(); }, "Invalid Cast");
             // The error leaves the step in the middle of its work. The contact must have been
             // unlinked by then, or the world would keep an entry for a pair that has ended.
             EXPECT_TRUE(lifetimeCall(s.world, "getContactList").isNull()) << "the contact is gone all the same";
             EXPECT_EQ(lifetimeCall(s.world, "getContactCount").toInt(), 0);
             // Both bodies were set inactive by the bounds. They are activated and woken again so
             // that the pair can be found a second time.
             for (const Value& body : {s.bodyA, s.bodyB}) {
                 lifetimeCall(body, "setActive", {true});
                 lifetimeCall(body, "setAwake", {true});
             }
             // A wide box, from -9 to 9 on both axes, keeps the bodies inside, so the next steps
             // do not deactivate them again.
             Value bounds = lifetimeMake("physics.collision.P2AABB");
             Registry::set(*bounds.object(), "lowerBound", lifetimeVec(-9, -9));
             Registry::set(*bounds.object(), "upperBound", lifetimeVec(9, 9));
             lifetimeCall(s.world, "setScreenBounds", {bounds});
             s.step();  // finds the pair again
             // This step's error is left to leave the row, where the expected text is the same
             // failed cast. The first failure must not have silenced the listener.
             s.step();  // it touches: the listener's cast fails again
         },
         "Invalid Cast"},
        {"edges linked by connectEdges, the first let go",
         [](LifetimeScene& s) {
             // The second edge stays outside the inner block, and the first is declared inside it,
             // so the first edge's last handle goes at the closing brace while the second is still
             // in use.
             Value second = lifetimeMake("physics.collision.shapes.P2EdgeShape", {lifetimeVec(1, 0), lifetimeVec(2, 1)});
             {
                 Value first = lifetimeMake("physics.collision.shapes.P2EdgeShape", {lifetimeVec(0, 0), lifetimeVec(1, 0)});
                 lifetimeCall(s.bodyA, "connectEdges", {first, second, 0.0});
                 // While both handles live the links answer in both directions, and with the very
                 // handles that were given.
                 EXPECT_EQ(lifetimeCall(second, "getPrevEdge"), first);
                 EXPECT_EQ(lifetimeCall(first, "getNextEdge"), second);
             }
             // The link to the first edge did not hold it, so this read has to give the error that
             // the row expects.
             lifetimeCall(second, "getPrevEdge");
         },
         "P2EdgeShape: the previous edge is gone"},
        {"step of 2147483647 velocity iterations (over touching boxes and a joint it would not end)",
         [](LifetimeScene& s) { lifetimeCall(s.world, "step", {1.0 / 60, 2147483647, 3}); },
         "P2World.step: a step runs at most 1000 iterations, not 2147483647"},
        {"polygons collided with a polygon of no vertices, either way round",
         [](LifetimeScene&) {
             // The empty polygon is tried in both places, because the search for the separating
             // side treats the two polygons differently. No vertex means no side to test, and the
             // manifold must come back with no points.
             Value empty = lifetimeMake("physics.collision.shapes.P2PolygonShape");
             Value box = lifetimeMake("physics.collision.shapes.P2PolygonShape");
             lifetimeCall(box, "setAsBox", {1.0, 1.0});
             Value circle = lifetimeMake("physics.collision.shapes.P2CircleShape", {1.0});
             Value xf = lifetimeMake("physics.common.math.P2Transform");
             lifetimeCall(xf, "setIdentity");
             Value manifold = lifetimeMake("physics.collision.P2Manifold");
             const char* collision = "physics.collision.P2Collision";
             Registry::callStatic(collision, "collidePolygons", std::vector<Value>{manifold, empty, xf, box, xf});
             EXPECT_EQ(lifetimeGet(manifold, "m_pointCount").toInt(), 0);
             Registry::callStatic(collision, "collidePolygons", std::vector<Value>{manifold, box, xf, empty, xf});
             EXPECT_EQ(lifetimeGet(manifold, "m_pointCount").toInt(), 0);
             Registry::callStatic(collision, "collidePolygonAndCircle", std::vector<Value>{manifold, empty, xf, circle, xf});
             EXPECT_EQ(lifetimeGet(manifold, "m_pointCount").toInt(), 0);
         },
         ""},
        {"pooled operations handed the pool slot they hand out next",
         [](LifetimeScene&) {
             // Vectors for intermediate results come from a shared ring, with pooli as the index
             // of the next slot. An operation may therefore be handed, as its input, the very slot
             // it is about to use for its result.
             const char* vec2 = "physics.common.math.P2Vec2";
             const char* math = "physics.common.math.P2Math";
             Value xf = lifetimeMake("physics.common.math.P2Transform");
             lifetimeCall(xf, "setIdentity");
             // The operation to run and the coordinates it must give for the input (1, 2).
             struct Op {
                 std::function<Value(const Value&)> run;
                 double x, y;
             };
             // Worked by hand from (1, 2): less (0.5, 0.5) gives (0.5, 1.5); crossed with 2 gives
             // (2 * 2, -2 * 1) = (4, -2); the identity transform leaves (1, 2). An operation that
             // cleared or filled its slot before reading would give something else.
             const std::vector<Op> ops = {
                 {[&](const Value& v) { return Registry::callStatic(math, "subtractVVPooled", std::vector<Value>{v, lifetimeVec(0.5, 0.5)}); }, 0.5, 1.5},
                 {[&](const Value& v) { return Registry::callStatic(math, "crossVFPooled", std::vector<Value>{v, 2.0}); }, 4, -2},
                 {[&](const Value& v) { return Registry::callStatic(math, "mulXPooled", std::vector<Value>{xf, v}); }, 1, 2},
             };
             for (const Op& op : ops) {
                 const Value next = Registry::getStatic(vec2, "pooli");
                 Value slot = Registry::callStatic(vec2, "getFromPool", std::vector<Value>{});
                 lifetimeCall(slot, "set", {1.0, 2.0});
                 // Setting the index back makes the slot just taken the next one to be handed out,
                 // so input and result share their memory.
                 Registry::setStatic(vec2, "pooli", next);
                 Value result = op.run(slot);
                 EXPECT_EQ(result, slot) << "the slot is handed out again";
                 EXPECT_EQ(lifetimeGet(result, "x").toFloat(), op.x) << "the input was read before the slot was taken";
                 EXPECT_EQ(lifetimeGet(result, "y").toFloat(), op.y);
             }
         },
         ""},
        {"contact's time of impact, then its fixture destroyed and the shared input read",
         [](LifetimeScene& s) {
             // Sweeps that keep the boxes apart, B standing at (2, 0).
             Value sweepA = lifetimeMake("physics.common.math.P2Sweep"), sweepB = lifetimeMake("physics.common.math.P2Sweep");
             // The sweep has a start and an end position. Both are set, so that the box stands
             // still at (2, 0) instead of moving there.
             Registry::set(*sweepB.object(), "c0", lifetimeVec(2, 0));
             Registry::set(*sweepB.object(), "c", lifetimeVec(2, 0));
             // The computation fills an input record that the contact class shares among its
             // contacts. Its proxies then point at the shapes of these two fixtures.
             lifetimeCall(s.contact(), "computeTOI", {sweepA, sweepB});
             lifetimeCall(s.bodyA, "DestroyFixture", {s.fixtureA});
             Value input = Registry::getStatic("physics.dynamics.contacts.P2Contact", "s_input");
             for (const char* proxy : {"proxyA", "proxyB"}) {
                 // Once a fixture has gone, the shared record must not lead to its vertices any
                 // more. Both proxies are expected to be empty, including the one of the fixture
                 // that lives.
                 EXPECT_EQ(lifetimeGet(lifetimeGet(input, proxy), "m_count").toInt(), 0) << proxy;
                 EXPECT_EQ(lifetimeGet(lifetimeGet(input, proxy), "m_vertices").array()->length(), 0) << proxy;
             }
         },
         ""},
        {"contact manager's destroy, collide and findNewContacts while the world is locked",
         [](LifetimeScene& s) {
             Value manager = lifetimeGet(s.world, "m_contactManager");
             Value contact = s.contact();
             // The lock is set by writing the flag directly, which stands in for a step in
             // progress. Outside a step the world accepts this write.
             Registry::set(*s.world.object(), "m_flags", Registry::getStatic("physics.dynamics.P2World", "e_locked"));
             lifetimeExpect("destroy", [&] { lifetimeCall(manager, "destroy", {contact}); },
                            "The world is locked: destroy refused");
             lifetimeExpect("collide", [&] { lifetimeCall(manager, "collide"); }, "The world is locked: collide refused");
             lifetimeExpect("findNewContacts", [&] { lifetimeCall(manager, "findNewContacts"); },
                            "The world is locked: findNewContacts refused");
             // The refused calls must have changed nothing: the contact is still the first in the
             // list.
             EXPECT_EQ(lifetimeCall(s.world, "getContactList"), contact);
             // Clearing the flags takes the lock off again. Without this the step that follows
             // each row would be refused.
             Registry::set(*s.world.object(), "m_flags", Value(0));
         },
         ""},
        {"body split while the world is locked",
         [](LifetimeScene& s) {
             Registry::set(*s.world.object(), "m_flags", Registry::getStatic("physics.dynamics.P2World", "e_locked"));
             lifetimeExpect("split", [&] {
                 // The function would choose each fixture for the new body. The refusal must come
                 // before it is asked, as moving fixtures changes the lists of the world.
                 lifetimeCall(s.bodyA, "split", {Value(core::closure(s.world.object(), 7, [](std::span<const Value>) {
                                  return Value(true);
                              }))});
             }, "The world is locked: split refused");
             EXPECT_EQ(lifetimeCall(s.bodyA, "getFixtureList"), s.fixtureA) << "the body keeps its fixtures";
             Registry::set(*s.world.object(), "m_flags", Value(0));
         },
         ""},
        {"debug draw without a sprite asked to draw",
         [](LifetimeScene& s) {
             // A drawer that was given no sprite has nothing to draw on. The single draws and the
             // world's full pass are expected to do nothing rather than fail.
             Value draw = lifetimeMake("physics.dynamics.P2DebugDraw");
             Value color = lifetimeMake("physics.common.P2Color", {1.0, 0.0, 0.0});
             lifetimeCall(draw, "drawSegment", {lifetimeVec(0, 0), lifetimeVec(1, 1), color});
             lifetimeCall(draw, "drawCircle", {lifetimeVec(0, 0), 1.0, color});
             lifetimeCall(s.world, "setDebugDraw", {draw});
             // All eight low bits are set, so that the world tries each kind of drawing those bits
             // select and none is skipped for a cleared flag.
             Registry::set(*draw.object(), "m_drawFlags", Value(0xff));
             lifetimeCall(s.world, "drawDebugData");
         },
         ""},
        {"event master's eventTable written null",
         [](LifetimeScene&) { Registry::set(*lifetimeMake("com.plindex.event.EventMaster").object(), "eventTable", Value()); },
         "EventMaster.eventTable: takes an object, not null"},
        // A fixture's proxy is its own, whatever its body's flags were written to say.
        {"a body's flags cleared, its fixture destroyed and another made",
         [](LifetimeScene& s) {
             // The flags say, among other things, whether the body is active. Cleared, they
             // contradict the proxy that the fixture still has in the broad phase, so releasing
             // the proxy must go by the fixture.
             Registry::set(*s.bodyB.object(), "m_flags", Value(0));
             lifetimeCall(s.bodyB, "DestroyFixture", {s.fixtureB});
             LifetimeScene::box(s.bodyB);
             // The other body moves on, meeting again what stands where the fixture was.
             lifetimeCall(s.bodyA, "setPosition", {lifetimeVec(1, 0)});
             s.step();
         },
         ""},
        {"a body's flags cleared, then the body activated",
         [](LifetimeScene& s) {
             Registry::set(*s.bodyB.object(), "m_flags", Value(0));
             // By its flags the body looks inactive, so activating it would give its fixtures
             // proxies, though this one already has its own.
             lifetimeCall(s.bodyB, "setActive", {true});
             lifetimeCall(s.bodyB, "DestroyFixture", {s.fixtureB});
             // Only the box of the first body is left. A count of 2 would mean that the activation
             // had made a second proxy and that destroying the fixture released just one.
             EXPECT_EQ(lifetimeCall(s.world, "getProxyCount").toInt(), 1);
         },
         ""},
        // A contact whose body went inactive still names its fixtures, which live; what it is
        // reset with must be in its world: the reset reads the fixtures' bodies.
        {"a contact of an inactive body reset with a fixture made by name",
         [](LifetimeScene& s) { misuseResetInactive(s, lifetimeMake("physics.dynamics.P2Fixture"), Value()); },
         "The fixture has no shape"},
        {"a contact of an inactive body reset with its fixture and a fixture made by name",
         [](LifetimeScene& s) { misuseResetInactive(s, s.fixtureA, lifetimeMake("physics.dynamics.P2Fixture")); },
         "The fixture has no shape"},
        {"a contact of an inactive body reset with fixtures of another world",
         [](LifetimeScene& s) {
             // The other scene stays alive for the whole call, so the fixtures are whole and the
             // refusal is about their world alone.
             LifetimeScene other;
             misuseResetInactive(s, other.fixtureA, other.fixtureB);
         },
         "A contact takes fixtures of its own world"},
        // The world's island is reused from step to step and counts the last step's bodies and
        // contacts: solved by name after what it counted ended, it refuses.
        {"the world's island solved after a body it counted was destroyed",
         [](LifetimeScene& s) {
             // Destroying the body does not touch the island's list from the last step. The solver
             // must ask of each body whether it is still in a world before it works with it.
             lifetimeCall(s.world, "destroyBody", {s.bodyA});
             misuseSolveIsland(s, "solve");
         },
         "The body is in no world"},
        {"the world's island solved after a fixture it counted was destroyed",
         [](LifetimeScene& s) {
             lifetimeCall(s.bodyA, "DestroyFixture", {s.fixtureA});
             misuseSolveIsland(s, "solve");
         },
         "The fixture has no shape"},
        {"the world's island solved for a time of impact after a body it counted was destroyed",
         [](LifetimeScene& s) {
             lifetimeCall(s.world, "destroyBody", {s.bodyB});
             misuseSolveIsland(s, "solveTOI");
         },
         "The body is in no world"},
        {"the world's island solved for a time of impact after a fixture it counted was destroyed",
         [](LifetimeScene& s) {
             // The second box's fixture is destroyed here and the first one's in the plain solve,
             // so that between them the rows cover both ends of the contact.
             lifetimeCall(s.bodyB, "DestroyFixture", {s.fixtureB});
             misuseSolveIsland(s, "solveTOI");
         },
         "The fixture has no shape"},
        {"the world's island solved after a joint it counted was destroyed",
         [](LifetimeScene& s) {
             lifetimeCall(s.world, "destroyJoint", {s.joint});
             // A destroyed joint keeps its memory and its bodies, so both solvers can still work
             // with it, and the row expects no error. That is the difference from a body or a
             // fixture that has ended.
             misuseSolveIsland(s, "solve");
             misuseSolveIsland(s, "solveTOI");
         },
         ""},
    };
    for (const MisuseRow& row : rows) {
        LifetimeScene scene;
        lifetimeExpect(row.name, [&] { row.misuse(scene); }, row.error);
        // The row's own error is not the end of the check. The same scene must then step without
        // an error, which shows that the refusal left its lists, flags and counts in order.
        lifetimeExpect(std::string(row.name) + ", then a step", [&] { scene.step(); }, "");
    }
}

// A world's island given the world's own solver and listener by name holds neither: the world
// goes with the script's last handle.
TEST_F(HandleLifetimeTest, AWorldsIslandGivenItsOwnPartsLetsTheWorldGo) {
    // Watches the world without holding it. It is declared outside the block so that it can be
    // asked after the handles in the block are gone.
    std::weak_ptr<void> world;
    {
        LifetimeScene scene;
        // A handle's box gives the counted pointer to what it stands for. Storing that in a weak
        // pointer adds no hold of its own.
        world = static_cast<core::NativeBox*>(scene.world.object().get())->keep();
        Value island = lifetimeGet(scene.world, "m_island");
        Registry::set(*island.object(), "m_contactSolver", lifetimeGet(scene.world, "m_contactSolver"));
        Registry::set(*island.object(), "m_listener", lifetimeGet(island, "m_listener"));
        // Comparing the two reads shows that the write was taken and that the island names the
        // world's solver, although it holds nothing.
        EXPECT_EQ(lifetimeGet(island, "m_contactSolver"), lifetimeGet(scene.world, "m_contactSolver"));
        // A solver of the script's own is held, and let go when the island is set up again.
        Value solver = lifetimeMake("physics.dynamics.contacts.P2ContactSolver");
        std::weak_ptr<void> own = static_cast<core::NativeBox*>(solver.object().get())->keep();
        Registry::set(*island.object(), "m_contactSolver", solver);
        // The script's handle is dropped, and the next line shows that the island now keeps the
        // foreign solver. The world's own solver is the exception to that hold, not the rule.
        solver = Value();
        EXPECT_FALSE(own.expired());
        // A step sets the island up again with the world's solver. That replaces the script's one,
        // whose last holder was the island.
        scene.step();
        EXPECT_TRUE(own.expired());
    }
    EXPECT_TRUE(world.expired());
}

// The engine enters a scene only while a change is pending, and loads none over a running one.
TEST_F(HandleLifetimeTest, EnterSceneWithNoChangePendingIsAScriptError) {
    start();
    // The engine has finished its opening transition, so no change is under way. Both calls would
    // normally be made by the engine itself in the course of a change.
    lifetimeExpect("enterScene", [&] { Registry::call(*engine, "enterScene", std::vector<Value>{}); },
                   "Engine.enterScene: no scene change is pending");
    lifetimeExpect("loadScene", [&] { Registry::call(*engine, "loadScene", std::vector<Value>{Value(2)}); },
                   "Engine.loadScene: a scene is running; switchScene changes scenes");
    for (const char* joint : {"createStickJoint", "createCustomStickJoint", "createHingeJoint", "createSlidingJoint"})
        lifetimeExpect(joint, [&] { Registry::call(*engine, joint, std::vector<Value>{}); },
                       std::string("Engine.") + joint + ": a joint needs its bodies, not null");
    // One more frame shows that the refused calls left no half-begun change behind: the engine
    // goes on with scene 1.
    frame(11);
    EXPECT_EQ(engine->scene->ID, 1);
}

// A fixture made after one is destroyed takes its memory; the old handle stays destroyed and
// the new fixture has a handle of its own, as does its shape.
TEST_F(HandleLifetimeTest, AFixtureInReusedMemoryIsANewHandle) {
    LifetimeScene s;
    // The handles on the fixture, its shape and its proxy are all taken before the destruction,
    // since each of them points into memory that can be used again.
    Value old = s.fixtureA;
    Value oldShape = lifetimeCall(old, "getShape");
    Value oldProxy = lifetimeGet(old, "m_proxy");
    lifetimeCall(s.bodyA, "DestroyFixture", {old});
    Value made = LifetimeScene::box(s.bodyA);
    // The live handle gives the address of the new fixture and the old box still knows the address
    // it was made for. The two being equal is what makes the rest of the test mean something: only
    // the identity kept beside the address can tell the fixtures apart.
    EXPECT_EQ(core::unboxNative(made, &core::nativeClassInfo<physics::P2Fixture>()),
              static_cast<core::NativeBox*>(old.object().get())->keep().get())
        << "the world reuses the destroyed fixture's memory";
    EXPECT_NE(made, old);
    EXPECT_EQ(lifetimeCall(made, "getBody"), s.bodyA);
    EXPECT_NE(lifetimeCall(made, "getShape"), oldShape);
    EXPECT_NE(lifetimeGet(made, "m_proxy"), oldProxy);
    // The new proxy must lead back to the new handle. A table of handles looked up by address
    // alone would give the old one here.
    EXPECT_EQ(lifetimeGet(lifetimeGet(made, "m_proxy"), "userData"), made);
    lifetimeExpect("old fixture", [&] { lifetimeCall(old, "getBody"); }, "P2Fixture is destroyed");
    lifetimeExpect("old shape", [&] { lifetimeCall(oldShape, "getVertexCount"); },
                  "P2PolygonShape belongs to a destroyed P2Fixture");
    lifetimeExpect("old proxy", [&] { lifetimeGet(oldProxy, "aabb"); }, "P2DynamicTreeNode is destroyed");
    // An old handle is checked as an argument too. Passed through by its address, it would destroy
    // the new fixture that lies there.
    lifetimeExpect("old fixture passed", [&] { lifetimeCall(s.bodyA, "DestroyFixture", {old}); },
                  "P2Fixture is destroyed");
    EXPECT_EQ(lifetimeGet(s.bodyA, "m_fixtureCount").toInt(), 1) << "the new fixture is untouched";
}

// A method read as a value works on the object it was read from, checked at each call as a call
// by name is: kept past that object's end it fails, also once a new object takes the memory.
TEST_F(HandleLifetimeTest, AMethodReadAsAValueServesOnlyTheObjectItWasReadFrom) {
    LifetimeScene s;
    // A method read as a value is called without naming its object again, so the value itself must
    // remember which object it belongs to.
    auto callValue = [](const Value& method) { return method.closure()->call({}); };
    Value validate = lifetimeGet(lifetimeCall(s.fixtureA, "getShape"), "validate");
    // The first call is made while the fixture lives, so that the later error can be put down to
    // the destruction and not to the method.
    callValue(validate);
    lifetimeCall(s.bodyA, "DestroyFixture", {s.fixtureA});
    lifetimeExpect("a shape's method, its fixture destroyed", [&] { callValue(validate); },
                   "P2PolygonShape belongs to a destroyed P2Fixture");

    Value circle = lifetimeMake("physics.collision.shapes.P2CircleShape");
    Registry::set(*circle.object(), "m_radius", Value(0.5));
    Value f = lifetimeCall(s.bodyB, "createFixture2", {circle, 1.0});
    Value getShape = lifetimeGet(f, "getShape");
    // Two reads give equal values, so a script can compare a method with one it stored before.
    EXPECT_EQ(getShape, lifetimeGet(f, "getShape")) << "one method of one object reads as one value";
    EXPECT_EQ(callValue(getShape), lifetimeCall(f, "getShape"));
    lifetimeCall(s.bodyB, "DestroyFixture", {f});
    // A box takes the place of the circle that was destroyed. If the kept method worked by address
    // it would now answer with the shape of this box.
    Value made = LifetimeScene::box(s.bodyB);
    ASSERT_EQ(core::unboxNative(made, &core::nativeClassInfo<physics::P2Fixture>()),
              static_cast<core::NativeBox*>(f.object().get())->keep().get())
        << "the world reuses the destroyed fixture's memory";
    lifetimeExpect("a fixture's method, a new fixture in its memory", [&] { callValue(getShape); },
                   "P2Fixture is destroyed");
    lifetimeExpect("the same read by name", [&] { lifetimeCall(f, "getShape"); }, "P2Fixture is destroyed");
    lifetimeExpect("read after the end", [&] { lifetimeGet(f, "getShape"); }, "P2Fixture is destroyed");
    // The same method read from the new fixture works, so what fails is the old value and not the
    // memory or the name.
    EXPECT_EQ(callValue(lifetimeGet(made, "getShape")), lifetimeCall(made, "getShape"));
}

// A tree of a script's own frees and reuses its nodes: a freed leaf reads as destroyed, also
// once a new leaf takes its memory; the tree's inner nodes go and come as leaves move.
TEST_F(HandleLifetimeTest, TreeNodesReadAsDestroyedOnceFreed) {
    auto aabb = [](double x0, double y0, double x1, double y1) {
        Value b = lifetimeMake("physics.collision.P2AABB");
        Registry::set(*b.object(), "lowerBound", lifetimeVec(x0, y0));
        Registry::set(*b.object(), "upperBound", lifetimeVec(x1, y1));
        return b;
    };
    Value tree = lifetimeMake("physics.collision.P2DynamicTree");
    // The two boxes lie apart, and with two leaves the tree has to put an inner node above them.
    // That node is the root read next.
    Value first = lifetimeCall(tree, "createProxy", {aabb(0, 0, 1, 1), Value(1)});
    Value second = lifetimeCall(tree, "createProxy", {aabb(5, 0, 6, 1), Value(2)});
    Value root = lifetimeGet(tree, "m_root");
    ASSERT_FALSE(lifetimeCall(root, "isLeaf").toBool());
    Value firstBox = lifetimeCall(tree, "getFatAABB", {first});
    // Taking a leaf out also frees the inner node that joined it with its neighbour, and the
    // second leaf becomes the root. One call thus ends two nodes, and the box inside the leaf goes
    // along.
    lifetimeCall(tree, "destroyProxy", {first});
    lifetimeExpect("freed leaf", [&] { lifetimeGet(first, "userData"); }, "P2DynamicTreeNode is destroyed");
    lifetimeExpect("freed leaf's fat box", [&] { lifetimeCall(firstBox, "isValid"); },
                   "P2AABB belongs to a destroyed P2DynamicTreeNode");
    lifetimeExpect("freed inner node", [&] { lifetimeGet(root, "child1"); }, "P2DynamicTreeNode is destroyed");
    // The new leaf needs a node for itself and one for the new parent, so the two freed nodes can
    // both come back into use here.
    Value third = lifetimeCall(tree, "createProxy", {aabb(2, 0, 3, 1), Value(3)});
    EXPECT_NE(third, first);
    EXPECT_EQ(lifetimeCall(tree, "getUserData", {third}), Value(3));
    lifetimeExpect("freed leaf, memory reused", [&] { lifetimeCall(tree, "getUserData", {first}); },
                  "P2DynamicTreeNode is destroyed");
    // The leaves keep the tree: the script lets go of it and still reads them.
    tree = root = Value();
    EXPECT_EQ(lifetimeGet(second, "userData"), Value(2));
    // The two leaves again have a common parent, and its first child must be readable. Only
    // handles on leaves are left to hold the tree at this point.
    EXPECT_EQ(lifetimeGet(lifetimeGet(third, "parent"), "child1").isNull(), false);
}

// A node the tree frees lets go of its datum: taken again it names nothing, neither a script's
// value gone with the node nor a destroyed fixture (nor a later one in the fixture's memory).
TEST_F(HandleLifetimeTest, ANodeFreedAndTakenAgainNamesNothing) {
    Value tree = lifetimeMake("physics.collision.P2DynamicTree");
    Value node = lifetimeCall(tree, "allocateNode");
    // The datum is a plain number, so no object's life is involved: if 7 came back from the second
    // allocation, the freed node had simply not been cleared.
    Registry::set(*node.object(), "userData", Value(7));
    lifetimeCall(tree, "freeNode", {node});
    EXPECT_TRUE(lifetimeGet(lifetimeCall(tree, "allocateNode"), "userData").isNull()) << "a script's tree";

    LifetimeScene s;
    Value worldTree = lifetimeGet(lifetimeGet(lifetimeGet(s.world, "m_contactManager"), "m_broadPhase"), "m_tree");
    // Destroying the body frees the leaf of its fixture together with the leaf's datum. The node
    // allocated next may be that same memory, and it must come back without a fixture's name in
    // it.
    lifetimeCall(s.world, "destroyBody", {s.bodyA});
    EXPECT_TRUE(lifetimeGet(lifetimeCall(worldTree, "allocateNode"), "userData").isNull()) << "a world's tree";
}

// A scene change empties the engine's world and replaces it: handles into the old one keep it,
// what it destroyed reads as destroyed or inert, and handles made from them afterwards share
// the hold, so the old world stays whole while any is held.
TEST_F(HandleLifetimeTest, HandlesIntoTheLastScenesWorldKeepIt) {
    start();
    // Held weakly, because the engine replaces its world at the change of scene and the test wants
    // to know whether the handles alone keep the old one.
    std::weak_ptr<physics::P2World> oldWorld = engine->physicsBridge.world;
    ASSERT_FALSE(oldWorld.expired());
    Value body, fixture, shape;
    {
        // The scene is built inside the engine's own world. The block drops the scene's other
        // handles, so three are left: a body, a fixture and the fixture's shape.
        LifetimeScene s(core::box(engine->physicsBridge.world.get()));
        body = s.bodyB;
        fixture = s.fixtureB;
        shape = lifetimeCall(fixture, "getShape");
    }
    engine->switchScene(2, nullptr, nullptr);
    frame(11);
    ASSERT_EQ(engine->scene->ID, 2);
    // The engine must have a new world, and the old one is still there to compare with. Locking
    // the weak pointer holds the old world only for this line.
    ASSERT_NE(engine->physicsBridge.world, oldWorld.lock());
    ASSERT_FALSE(oldWorld.expired()) << "the handles keep the last scene's world";
    // Leaving the scene destroyed the contents of the old world. The body is kept and reports it,
    // while the fixture and its shape are freed and answer with errors.
    EXPECT_TRUE(lifetimeCall(body, "isDestroyed").toBool());
    lifetimeExpect("fixture", [&] { lifetimeCall(fixture, "testPoint", {lifetimeVec(0.5, 0)}); }, "P2Fixture is destroyed");
    lifetimeExpect("shape", [&] { lifetimeGet(shape, "m_vertexCount"); }, "P2PolygonShape belongs to a destroyed P2Fixture");
    // Made after the change from an old handle, then the only one left.
    Value world = lifetimeGet(body, "m_world");
    // After this the world's own handle, made only after the change, is the single one left.
    body = fixture = shape = Value();
    ASSERT_FALSE(oldWorld.expired()) << "a new handle into the old world shares the hold";
    frame(16);
    // The old world is empty but whole: it can be asked for its count and its contacts without an
    // error.
    EXPECT_EQ(lifetimeCall(world, "getBodyCount").toInt(), 0);
    EXPECT_TRUE(lifetimeCall(world, "getContactList").isNull());
    world = Value();
    EXPECT_TRUE(oldWorld.expired()) << "the last handle lets the old world go";
}

// User data that leads back to its holder (the holder itself, an array or another holder that
// holds it) reads back while the script holds it, and lets the holder go with the script's last
// handle instead of keeping it alive for good.
TEST_F(HandleLifetimeTest, UserDataLeadingBackToItsHolderLetsItGo) {
    // Builds a writer for one member. The pointer to the name is captured as it is, which works
    // because the names given are string literals.
    auto setter = [](const char* member) {
        return [member](const Value& holder, const Value& data) { Registry::set(*holder.object(), member, data); };
    };
    auto getter = [](const char* member) { return [member](const Value& holder) { return lifetimeGet(holder, member); }; };
    auto array = [](std::initializer_list<Value> items) {
        auto a = core::Array::make();
        for (const Value& v : items) a->push(v);
        return Value(a);
    };
    // A row makes a holder, makes a datum that leads back to it, and says how the datum is given
    // and read. Keeping those apart lets one loop test plain members, a tree's leaves and a
    // world's bodies.
    struct Row {
        const char* name;
        std::function<Value()> make;
        std::function<Value(const Value& holder)> data;
        std::function<void(const Value& holder, const Value& data)> give;
        std::function<Value(const Value& holder)> read;
    };
    const char* pulley = "physics.dynamics.joints.P2PulleyJointDef";
    const std::vector<Row> rows = {
        {"joint definition holding itself", [&] { return lifetimeMake(pulley); },
         [](const Value& holder) { return holder; }, setter("userData"), getter("userData")},
        {"body definition holding itself through an array", [] { return lifetimeMake("physics.dynamics.P2BodyDef"); },
         [&](const Value& holder) { return array({Value(1), holder}); }, setter("userData"), getter("userData")},
        {"two joint definitions holding each other", [&] { return lifetimeMake(pulley); },
         [&](const Value& holder) {
             // The second definition gets its link to the holder here, and the loop then gives it
             // to the holder. The order closes a ring of two with the last write.
             Value other = lifetimeMake(pulley);
             Registry::set(*other.object(), "userData", holder);
             return other;
         },
         setter("userData"), getter("userData")},
        {"fixture definition holding a definition whose array holds it",
         [] { return lifetimeMake("physics.dynamics.P2FixtureDef"); },
         [&](const Value& holder) {
             Value other = lifetimeMake("physics.dynamics.P2BodyDef");
             // The ring goes through an array inside the second definition. A search for the way
             // back to the holder has to look into arrays to see it.
             Registry::set(*other.object(), "userData", array({holder}));
             return other;
         },
         setter("userData"), getter("userData")},
        {"tree whose leaf holds the tree", [] { return lifetimeMake("physics.collision.P2DynamicTree"); },
         [](const Value& holder) { return holder; },
         [](const Value& tree, const Value& data) {
             // The tree has no user datum of its own. The datum goes on a leaf, and with a single
             // leaf that leaf is also the root, which is how it is read back.
             lifetimeCall(tree, "createProxy", {lifetimeMake("physics.collision.P2AABB"), data});
         },
         [](const Value& tree) { return lifetimeCall(tree, "getUserData", {lifetimeGet(tree, "m_root")}); }},
        {"node made alone holding itself", [] { return lifetimeMake("physics.collision.P2DynamicTreeNode"); },
         [](const Value& holder) { return holder; }, setter("userData"), getter("userData")},
        {"body made from a definition holding its world", [] { return LifetimeScene().world; },
         [](const Value& world) { return world; },
         [](const Value& world, const Value& data) {
             Value def = lifetimeMake("physics.dynamics.P2BodyDef");
             Registry::set(*def.object(), "userData", data);
             lifetimeCall(world, "createBody", {def});
         },
         [](const Value& world) { return lifetimeGet(lifetimeCall(world, "getBodyList"), "m_userData"); }},
        {"body holding its world", [] { return LifetimeScene().world; },
         [](const Value& world) { return world; },
         [](const Value& world, const Value& data) {
             Registry::set(*lifetimeCall(world, "getBodyList").object(), "m_userData", data);
         },
         [](const Value& world) { return lifetimeGet(lifetimeCall(world, "getBodyList"), "m_userData"); }},
    };
    for (const Row& row : rows) {
        std::weak_ptr<void> holderKept;
        {
            Value holder = row.make();
            // Taken while the holder lives, to be asked after the block. Both the holder and the
            // datum are declared in the block, so no handle of the test is left when the question
            // is put.
            holderKept = static_cast<core::NativeBox*>(holder.object().get())->keep();
            Value data = row.data(holder);
            row.give(holder, data);
            // The read is made while the script still has both objects. The datum must come back
            // at that time even if the holder does not count as one of its keepers.
            EXPECT_EQ(row.read(holder), data) << row.name;
        }
        EXPECT_TRUE(holderKept.expired()) << row.name << ": the holder keeps itself alive";
    }
}

// A distance proxy given vertices of its own holds the shape it was set from no more (another
// proxy set from that shape still holds it): a body of the shape's world holds it as its datum,
// which reads back once the script's own handle is gone.
TEST_F(HandleLifetimeTest, AProxyGivenItsOwnVerticesHoldsItsShapeNoMore) {
    LifetimeScene s;
    const Value shape = lifetimeCall(s.fixtureA, "getShape");
    Value sharing = lifetimeMake("physics.collision.P2DistanceProxy");
    // This proxy goes on holding the shape to the end of the test. Giving the other proxy vertices
    // of its own must end that proxy's hold alone.
    lifetimeCall(sharing, "set", {shape});
    {
        Value proxy = lifetimeMake("physics.collision.P2DistanceProxy");
        lifetimeCall(proxy, "set", {shape});
        // Four vertices, as many as the shape had, so the count in the proxy stays right while the
        // source changes.
        Registry::set(*proxy.object(), "m_vertices",
                      Value(core::Array::make({lifetimeVec(0, 0), lifetimeVec(1, 0), lifetimeVec(1, 1), lifetimeVec(0, 1)})));
        // The body stores the proxy as its datum. Had the proxy still held the fixture's shape, it
        // would lead back to this world, and the body could then not be counted as its keeper.
        Registry::set(*s.bodyB.object(), "m_userData", proxy);
    }
    const Value held = lifetimeGet(s.bodyB, "m_userData");
    // The proxy's own handle ended with the block, so what is read here lives through the body
    // alone.
    ASSERT_FALSE(held.isNull()) << "the body let its datum go";
    EXPECT_EQ(lifetimeGet(lifetimeGet(held, "m_vertices").array()->items[1], "x").toFloat(), 1.0);
}

// A vector or box of a world's body handed to what the world keeps (a fixture's polygon, the
// world's gravity or screen bounds) is taken by value: shared, it would keep the world alive
// through itself.
TEST_F(HandleLifetimeTest, AVectorLeadingBackToItsHolderIsTakenByValue) {
    struct Row {
        const char* name;
        // Both arguments are passed to every row. The last one ignores the vector and takes the
        // box of a fixture, since screen bounds are a box.
        std::function<void(LifetimeScene& s, const Value& vector)> give;
    };
    const Row rows[] = {
        {"a fixture's polygon centroid",
         [](LifetimeScene& s, const Value& v) {
             Registry::set(*lifetimeCall(s.fixtureA, "getShape").object(), "m_centroid", v);
         }},
        {"the world's gravity", [](LifetimeScene& s, const Value& v) { lifetimeCall(s.world, "setGravity", {v}); }},
        {"the world's screen bounds, a fixture's box",
         [](LifetimeScene& s, const Value&) { lifetimeCall(s.world, "setScreenBounds", {lifetimeGet(s.fixtureA, "m_aabb")}); }},
    };
    for (const Row& row : rows) {
        std::weak_ptr<void> worldKept;
        {
            LifetimeScene s;
            worldKept = static_cast<core::NativeBox*>(s.world.object().get())->keep();
            // The vector lies inside a body, so a handle on it keeps the world. The row puts it
            // into something the same world keeps, which would close the ring if the handle were
            // stored.
            row.give(s, lifetimeGet(s.bodyA, "m_linearVelocity"));
        }
        EXPECT_TRUE(worldKept.expired()) << row.name << ": the world keeps itself alive";
    }
}

// A contact's manifold pointers take only its own two: a script's manifold would go before it.
TEST_F(HandleLifetimeTest, AContactTakesOnlyItsOwnManifolds) {
    LifetimeScene s;
    Value contact = s.contact();
    // Both manifolds of the contact are taken first, so that they can be exchanged below. They are
    // the only two the pointers may name.
    Value current = lifetimeGet(contact, "m_manifold"), old = lifetimeGet(contact, "m_oldManifold");
    lifetimeExpect("a script's manifold",
                   [&] { Registry::set(*contact.object(), "m_manifold", lifetimeMake("physics.collision.P2Manifold")); },
                   "A contact's manifolds are its own two");
    // The exchange is allowed, as both objects lie inside the contact. After it the current
    // manifold is the one that was the old one.
    Registry::set(*contact.object(), "m_manifold", old);
    Registry::set(*contact.object(), "m_oldManifold", current);
    EXPECT_EQ(lifetimeCall(contact, "getManifold"), old);
    // A step works on the exchanged pointers, and the contact must still find the boxes touching.
    s.step();
    EXPECT_TRUE(lifetimeCall(contact, "isTouching").toBool());
}

// A contact class's static create makes a contact of that class that belongs to the script's
// handle and to no world: it takes no fixtures, and what works on fixtures refuses.
TEST_F(HandleLifetimeTest, AContactMadeAloneBelongsToItsHandle) {
    LifetimeScene s;
    // The five classes cover the pairs of circles, polygons and edges that can collide. Each
    // static create must give its own class, which the name check below tests.
    for (const char* cls : {"P2CircleContact", "P2PolygonContact", "P2PolyAndCircleContact", "P2PolyAndEdgeContact",
                            "P2EdgeAndCircleContact"}) {
        const std::string name = std::string("physics.dynamics.contacts.") + cls;
        Value contact = Registry::callStatic(name, "create", std::vector<Value>{});
        ASSERT_FALSE(contact.isNull()) << cls;
        EXPECT_EQ(contact.object()->classInfo()->name, name);
        EXPECT_TRUE(lifetimeCall(contact, "getFixtureA").isNull()) << cls;
        // Without fixtures the contact still has a manifold, because that is part of the contact
        // itself.
        EXPECT_FALSE(lifetimeCall(contact, "getManifold").isNull()) << cls;
        lifetimeExpect(name + ".evaluate", [&] { lifetimeCall(contact, "evaluate"); }, "The contact has no fixtures");
        lifetimeExpect(name + ".update", [&] { lifetimeCall(contact, "update", {lifetimeMake("physics.dynamics.P2ContactListener")}); },
                       "The contact has no fixtures");
        // The fixtures offered are good ones of a living world. What is refused is turning a
        // contact of the script's into one that names a world's objects.
        lifetimeExpect(name + ".reset", [&] { lifetimeCall(contact, "reset", {s.fixtureA, s.fixtureB}); },
                       "A contact made alone belongs to no world and takes no fixtures");
        // The class's destroy would hand a contact back to a pool. This one belongs to no pool, so
        // the call must leave it for its handle to end.
        Registry::callStatic(name, "destroy", std::vector<Value>{contact});
        EXPECT_FALSE(lifetimeCall(contact, "isTouching").toBool()) << "destroy leaves it to its handle";
    }
    lifetimeExpect("a world's contact reset with null", [&] { lifetimeCall(s.contact(), "reset", {Value(), Value()}); },
                   "An object is required where null was passed");
}

// Bodies, fixtures and contact managers made by name are in no world's lists: what a script asks
// of them works, or is refused with a script error, and nothing of them dangles or leaks.
TEST_F(HandleLifetimeTest, ObjectsMadeByNameStayOutOfTheWorldsLists) {
    // The watch on the world and the fixture are outside the block, because the fixture is meant
    // to keep the world after the scene has gone.
    std::weak_ptr<void> worldKept;
    Value fixture;
    {
        LifetimeScene s;
        worldKept = static_cast<core::NativeBox*>(s.world.object().get())->keep();
        Value def = lifetimeMake("physics.dynamics.P2BodyDef");
        Registry::set(*def.object(), "type", Registry::getStatic("physics.dynamics.P2Body", "p2_dynamicBody"));
        Registry::set(*def.object(), "position", lifetimeVec(0.25, 0));
        Registry::set(*def.object(), "angle", Value(0.5));
        // The body is made from its class and not through createBody, so the world does not enter
        // it in its list or count it. It does know its world, as the next line shows.
        Value body = lifetimeMake("physics.dynamics.P2Body", {def, s.world});
        EXPECT_EQ(lifetimeGet(body, "m_world"), s.world);
        EXPECT_DOUBLE_EQ(lifetimeCall(body, "getAngle").toFloat(), 0.5);
        EXPECT_DOUBLE_EQ(lifetimeGet(lifetimeCall(body, "getPosition"), "x").toFloat(), 0.25);
        EXPECT_DOUBLE_EQ(lifetimeCall(body, "getMass").toFloat(), 1.0);
        // Counted after the body was made, so the number does not include it. It is compared at
        // the end to show that destroying the body took nothing off the count.
        const int bodies = lifetimeCall(s.world, "getBodyCount").toInt();
        // A fixture on it meets the world's boxes; stepping, deactivating and destroying it
        // leave the world whole.
        Value own = LifetimeScene::box(body);
        s.step();
        s.step();
        // Inactive and active again: the fixture's proxy is taken out of the broad phase and a new
        // one is made, although the body is in no list that the world could go through.
        lifetimeCall(body, "setActive", {false});
        lifetimeCall(body, "setActive", {true});
        s.step();
        lifetimeCall(body, "DestroyFixture", {own});
        LifetimeScene::box(body);
        s.step();
        // The world destroys a body it did not list. It has to end the body's fixture and proxy
        // without unlinking or counting down.
        lifetimeCall(s.world, "destroyBody", {body});
        s.step();
        EXPECT_EQ(lifetimeCall(s.world, "getBodyCount").toInt(), bodies) << "it was never counted";
        lifetimeExpect("a body of no world", [] { lifetimeMake("physics.dynamics.P2Body", {lifetimeMake("physics.dynamics.P2BodyDef"), Value()}); },
                       "A body is made from a definition and a world");

        // A fixture made by name is empty until create fills it, and then keeps its body's world.
        fixture = lifetimeMake("physics.dynamics.P2Fixture");
        EXPECT_TRUE(lifetimeCall(fixture, "getShape").isNull());
        // The default group of a fixture is 3, and it must be there before the fixture is filled.
        EXPECT_EQ(lifetimeGet(fixture, "groupID").toInt(), 3);
        lifetimeExpect("type of an empty fixture", [&] { lifetimeCall(fixture, "getType"); }, "The fixture has no shape");
        lifetimeExpect("an empty fixture's point test", [&] { lifetimeCall(fixture, "testPoint", {lifetimeVec(0, 0)}); },
                       "The fixture has no shape");
        Value fixtureDef = lifetimeMake("physics.dynamics.P2FixtureDef");
        Registry::set(*fixtureDef.object(), "shape", lifetimeMake("physics.collision.shapes.P2CircleShape", {0.5}));
        Value xf = lifetimeMake("physics.common.math.P2Transform");
        // Create copies the shape of the definition and ties the fixture to the body, but the body
        // does not list it. From here on the fixture must keep the body's world.
        lifetimeCall(fixture, "create", {s.bodyA, xf, fixtureDef});
        lifetimeExpect("its proxy in the world's broad phase",
                       [&] {
                           // A proxy in the world's broad phase would make the world meet a
                           // fixture that a script can drop at any time, so the fixture takes
                           // none.
                           lifetimeCall(fixture, "createProxy",
                                        {lifetimeGet(lifetimeGet(s.world, "m_contactManager"), "m_broadPhase"), xf});
                       },
                       "A fixture made by name is on no body: it takes no proxy");
        lifetimeCall(fixture, "setSensor", {true});
        // The body is asked to destroy a fixture it does not have in its list. The call is
        // expected to pass, and the step after it to find the body unchanged.
        lifetimeCall(s.bodyA, "DestroyFixture", {fixture});
        s.step();

        // A contact manager made by name has its own broad phase and factory, and no world.
        Value manager = lifetimeMake("physics.dynamics.P2ContactManager");
        EXPECT_TRUE(lifetimeGet(manager, "m_world").isNull());
        // The manager starts with the class-wide filter, so the same object is read from both
        // places.
        EXPECT_EQ(lifetimeGet(manager, "m_contactFilter"), Registry::getStatic("physics.dynamics.P2ContactFilter", "p2_defaultFilter"));
        lifetimeExpect("collide of no world", [&] { lifetimeCall(manager, "collide"); },
                       "The contact manager belongs to no world");
        lifetimeExpect("a pair of another world", [&] { lifetimeCall(manager, "addPair", {s.fixtureA, s.fixtureB}); },
                       "P2ContactManager.addPair: the fixtures must be on bodies of the manager's world");
        lifetimeExpect("its broad phase handed to a world",
                       [&] { lifetimeCall(s.world, "setBroadPhase", {lifetimeGet(manager, "m_broadPhase")}); },
                       "P2World.setBroadPhase: the broad phase is another world's");
        // Only the array of registers is kept, and the manager's handle is dropped. The registers
        // lie in the factory inside the manager, so the array has to hold all of that.
        Value registers = lifetimeGet(lifetimeGet(manager, "m_contactFactory"), "m_registers");
        manager = Value();
        EXPECT_EQ(lifetimeGet(registers.array()->items[0].array()->items[1], "primary").toInt(), 1)
            << "its registers keep it";
    }
    EXPECT_FALSE(worldKept.expired()) << "the fixture made by name keeps its body's world";
    lifetimeCall(fixture, "testPoint", {lifetimeVec(0, 0)});  // its body is still there
    fixture = Value();
    // What a holder kept may be let go a little later than the holder itself. The call does the
    // pending releases now, so that the question below has a definite answer.
    plindex::releasePhysicsHolds();  // what holders gone held
    EXPECT_TRUE(worldKept.expired());
}

// A world takes a broad phase by name and moves its fixtures' proxies into it; its contact
// manager holds it from then on. One with proxies of its own is refused.
TEST_F(HandleLifetimeTest, AWorldTakesABroadPhaseByName) {
    LifetimeScene s;
    // A body in none of the world's lists moves along: its fixtures' proxies go with it.
    Value unlisted = lifetimeMake("physics.dynamics.P2Body", {lifetimeMake("physics.dynamics.P2BodyDef"), s.world});
    // The world must find this fixture too when it changes its broad phase, although the body is
    // not in the list it would walk. The body stands at the origin and so overlaps the scene's
    // boxes.
    LifetimeScene::box(unlisted);
    Value broadPhase = lifetimeMake("physics.collision.P2DynamicTreeBroadPhase");
    Value old = lifetimeGet(lifetimeGet(s.world, "m_contactManager"), "m_broadPhase");
    lifetimeCall(s.world, "setBroadPhase", {broadPhase});
    EXPECT_EQ(lifetimeGet(lifetimeGet(s.world, "m_contactManager"), "m_broadPhase"), broadPhase);
    // Three are the two boxes of the scene and the one on the unlisted body.
    EXPECT_EQ(lifetimeCall(broadPhase, "getProxyCount").toInt(), 3) << "every fixture's proxy moved";
    EXPECT_EQ(lifetimeCall(old, "getProxyCount").toInt(), 3) << "the old proxies stay";
    // Takes the third box out of the collisions, so that the single contact counted below is the
    // one between the scene's two boxes.
    lifetimeCall(unlisted, "setActive", {false});
    // The script's handle goes, and from then on only the contact manager keeps the new broad
    // phase.
    broadPhase = Value();
    s.step();
    EXPECT_EQ(lifetimeCall(s.world, "getContactCount").toInt(), 1);
    // The old one is still full, since its proxies stayed when the world left it. Taking it back
    // would mix those with the proxies the world would make.
    lifetimeExpect("a broad phase holding proxies", [&] { lifetimeCall(s.world, "setBroadPhase", {old}); },
                   "P2World.setBroadPhase: the broad phase already holds proxies");
    lifetimeExpect("null", [&] { lifetimeCall(s.world, "setBroadPhase", {Value()}); },
                   "P2World.setBroadPhase: an object is required where null was passed");
    lifetimeCall(s.world, "destroyBody", {s.bodyA});
    s.step();
}

// The broad phase a world leaves for another keeps its proxies, which name the world's fixtures
// no more: a fixture later made in a destroyed one's memory is not met through them.
TEST_F(HandleLifetimeTest, ABroadPhaseAWorldLeftNamesItsFixturesNoMore) {
    LifetimeScene s;
    Value old = lifetimeGet(lifetimeGet(s.world, "m_contactManager"), "m_broadPhase");
    // The leaf is taken from the fixture before the change; afterwards the fixture has another
    // proxy in the new tree.
    Value oldLeaf = lifetimeGet(s.fixtureA, "m_proxy");
    lifetimeCall(s.world, "setBroadPhase", {lifetimeMake("physics.collision.P2DynamicTreeBroadPhase")});
    EXPECT_EQ(lifetimeCall(old, "getProxyCount").toInt(), 2) << "the old proxies stay";
    lifetimeCall(s.bodyA, "DestroyFixture", {s.fixtureA});
    Value made = LifetimeScene::box(s.bodyA);
    // The address must be the same for the test to say anything. A leaf that still named its
    // fixture by address would now lead to the new one.
    ASSERT_EQ(core::unboxNative(made, &core::nativeClassInfo<physics::P2Fixture>()),
              static_cast<core::NativeBox*>(s.fixtureA.object().get())->keep().get())
        << "the world reuses the destroyed fixture's memory";
    // Read both through the old broad phase and on the leaf itself. The datum must be empty rather
    // than name the old or the new fixture.
    EXPECT_TRUE(lifetimeCall(old, "getUserData", {oldLeaf}).isNull());
    EXPECT_TRUE(lifetimeGet(oldLeaf, "userData").isNull());
    s.step();
}

// A broad phase a script gave a world and kept past it names that world no more: the leaves that
// stood for the world's fixtures went with them, and it serves on as a broad phase of no world.
TEST_F(HandleLifetimeTest, ABroadPhaseKeptPastItsWorldServesOnWithoutIt) {
    const auto box = [](double x0, double y0, double x1, double y1) {
        Value b = lifetimeMake("physics.collision.P2AABB");
        Registry::set(*b.object(), "lowerBound", lifetimeVec(x0, y0));
        Registry::set(*b.object(), "upperBound", lifetimeVec(x1, y1));
        return b;
    };
    // Counts how often a walk finds something. It is set to zero for each row, and the expected
    // count is zero, as the world's leaves went with the world.
    int calls = 0;
    const Value counted(core::Closure::make([&calls](std::span<const Value>) {
        ++calls;
        return Value(true);
    }));
    const Value xf = lifetimeMake("physics.common.math.P2Transform");
    lifetimeCall(xf, "setIdentity");
    // Each row gives the emptied broad phase one kind of work. The second scene is there for rows
    // that need living fixtures or another world, and the text is empty where the work must
    // succeed.
    const struct {
        const char* name;
        std::function<void(const Value& broadPhase, LifetimeScene& other)> use;
        std::string error;
    } rows[] = {
        {"createProxy",
         [&](const Value& bp, LifetimeScene&) {
             lifetimeCall(bp, "createProxy", {box(0, 0, 1, 1), Value()});
             EXPECT_EQ(lifetimeCall(bp, "getProxyCount").toInt(), 1);
         },
         ""},
        {"query", [&](const Value& bp, LifetimeScene&) { lifetimeCall(bp, "query", {counted, box(-9, -9, 9, 9)}); }, ""},
        {"the tree's query",
         [&](const Value& bp, LifetimeScene&) { lifetimeCall(lifetimeGet(bp, "m_tree"), "query", {counted, box(-9, -9, 9, 9)}); },
         ""},
        {"rayCast",
         [&](const Value& bp, LifetimeScene&) {
             // The ray runs from x = -5 to 5 through the place where the old world's boxes stood,
             // so a leaf left behind would be met.
             lifetimeCall(bp, "rayCast", {counted, lifetimeMake("physics.collision.P2RayCastInput",
                                                                {lifetimeVec(-5, 0), lifetimeVec(5, 0), 1.0})});
         },
         ""},
        {"updatePairs", [&](const Value& bp, LifetimeScene&) { lifetimeCall(bp, "updatePairs", {counted}); }, ""},
        {"a fixture's synchronize",
         [&](const Value& bp, LifetimeScene& other) { lifetimeCall(other.fixtureA, "synchronize", {bp, xf, xf}); },
         "P2Fixture.synchronize: the broad phase is not the one that holds the fixture's proxy"},
        {"a fixture's destroyProxy",
         [&](const Value& bp, LifetimeScene& other) { lifetimeCall(other.fixtureA, "destroyProxy", {bp}); },
         "P2Fixture.destroyProxy: the broad phase is not the one that holds the fixture's proxy"},
        {"another world takes it",
         [&](const Value& bp, LifetimeScene& other) {
             lifetimeCall(other.world, "setBroadPhase", {bp});
             other.step();
             // The second world moves its two boxes in. That is accepted because the count went
             // back to zero, where a broad phase with proxies of its own is refused.
             EXPECT_EQ(lifetimeCall(bp, "getProxyCount").toInt(), 2);
         },
         ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        LifetimeScene other;
        const Value broadPhase = lifetimeMake("physics.collision.P2DynamicTreeBroadPhase");
        Value leaf;
        std::weak_ptr<void> world;
        {
            LifetimeScene gone;
            // The broad phase was made by the script and serves this world until the end of the
            // block. The handle outside the block is what lets it go on afterwards.
            lifetimeCall(gone.world, "setBroadPhase", {broadPhase});
            leaf = lifetimeGet(gone.fixtureA, "m_proxy");
            world = static_cast<core::NativeBox*>(gone.world.object().get())->keep();
        }
        // The broad phase is still held here, so the world's end also shows that a broad phase
        // does not keep the world it serves.
        ASSERT_TRUE(world.expired());
        EXPECT_EQ(lifetimeCall(broadPhase, "getProxyCount").toInt(), 0);
        lifetimeExpect("the leaf of a fixture of the world", [&] { lifetimeGet(leaf, "userData"); },
                       "P2DynamicTreeNode is destroyed");
        calls = 0;
        lifetimeExpect(row.name, [&] { row.use(broadPhase, other); }, row.error);
        EXPECT_EQ(calls, 0) << "nothing of the world is left to meet";
    }
    // A fixture's leaf is the fixture's to release: taken out by name it is refused, and it goes
    // with the others.
    {
        const Value broadPhase = lifetimeMake("physics.collision.P2DynamicTreeBroadPhase");
        Value leaf;
        {
            LifetimeScene gone;
            lifetimeCall(gone.world, "setBroadPhase", {broadPhase});
            leaf = lifetimeGet(gone.fixtureA, "m_proxy");
            // The tree could take the leaf out, but the fixture would go on naming it. The refusal
            // leaves the release to the fixture, which is checked when the world ends.
            lifetimeExpect("a fixture's leaf taken out by name",
                           [&] { lifetimeCall(lifetimeGet(broadPhase, "m_tree"), "removeLeaf", {leaf}); },
                           "The node is a fixture's proxy in a world's broad phase: its fixture releases it");
        }
        lifetimeExpect("a fixture's leaf once its world is gone", [&] { lifetimeGet(leaf, "userData"); }, "P2DynamicTreeNode is destroyed");
        lifetimeCall(broadPhase, "createProxy", {box(0, 0, 1, 1), Value()});
        EXPECT_EQ(lifetimeCall(broadPhase, "getProxyCount").toInt(), 1);
    }
    // A walk's function that lets go of the world the walked broad phase serves: the world ends
    // after the walk.
    for (const char* walk : {"query", "updatePairs"}) {
        SCOPED_TRACE(walk);
        const Value broadPhase = lifetimeMake("physics.collision.P2DynamicTreeBroadPhase");
        // Owned through a pointer, so that the function below can end the whole scene from inside
        // a walk.
        auto scene = std::make_unique<LifetimeScene>();
        lifetimeCall(scene->world, "setBroadPhase", {broadPhase});
        LifetimeScene::box(scene->body(0.2, 0));  // a new proxy, paired with those it meets
        std::weak_ptr<void> world = static_cast<core::NativeBox*>(scene->world.object().get())->keep();
        const Value letGo(core::Closure::make([&](std::span<const Value>) {
            // Drops the last handles on the world while its broad phase is being walked. Further
            // calls find the pointer empty already and do nothing. The world must stay whole until
            // the walk returns.
            scene.reset();
            return Value(true);
        }));
        if (std::string(walk) == "query") lifetimeCall(broadPhase, "query", {letGo, box(-9, -9, 9, 9)});
        else lifetimeCall(broadPhase, "updatePairs", {letGo});
        EXPECT_FALSE(scene);
        // After the walk nothing holds the world back any longer. Its leaves went with it, and the
        // count below is zero.
        EXPECT_TRUE(world.expired());
        EXPECT_EQ(lifetimeCall(broadPhase, "getProxyCount").toInt(), 0);
    }
}

// The contact factory's registers by name: one register for both orders of a pair, the classes'
// own functions read back, and a script's functions called for their pair.
TEST_F(HandleLifetimeTest, ContactRegistersTakeScriptFunctions) {
    Value world = lifetimeMake("physics.dynamics.P2World", {lifetimeVec(0, 0), false});
    Value factory = lifetimeGet(lifetimeGet(world, "m_contactManager"), "m_contactFactory");
    Value registers = lifetimeGet(factory, "m_registers");
    // Looks up a register by the two shape types. The types used here are 0 for a circle, 1 for a
    // polygon and 2 for an edge.
    auto reg = [&](int i, int j) { return registers.array()->items[std::size_t(i)].array()->items[std::size_t(j)]; };
    // The table has one entry for a pair, reached in either order. A script that changes the
    // register for circle and polygon has then changed it for polygon and circle.
    EXPECT_EQ(reg(0, 1), reg(1, 0));
    EXPECT_NE(reg(0, 1), reg(1, 1));
    const std::string pkg = "physics.dynamics.contacts.";
    EXPECT_EQ(lifetimeGet(reg(1, 0), "createFcn"), Registry::getStatic(pkg + "P2PolyAndCircleContact", "create"));
    // The primary type is the polygon's, 1, in this register. It tells which of the two shapes has
    // to come first in the contact, whichever order was asked for.
    EXPECT_EQ(lifetimeGet(reg(1, 0), "primary").toInt(), 1);
    EXPECT_FALSE(lifetimeGet(reg(1, 1), "destroyFcn").isNull());
    EXPECT_TRUE(lifetimeGet(reg(2, 2), "createFcn").isNull()) << "edge against edge";
    EXPECT_TRUE(lifetimeGet(factory, "m_allocator").isNull());

    // Polygon against polygon made by the script's functions.
    int created = 0, destroyed = 0;
    Value made;
    Value create(core::closure(factory.object(), 1, [&](std::span<const Value> args) {
        ++created;
        // The function is called with the allocator alone, and that is null here, so it has
        // nothing to make the contact from but the class's own create.
        EXPECT_TRUE(args.empty() || args[0].isNull()) << "the allocator is null";
        // The contact is stored in the test as well as returned, so that it can be compared with
        // the one that the world lists.
        made = Registry::callStatic(pkg + "P2PolygonContact", "create", std::vector<Value>{});
        return made;
    }));
    Value destroy(core::closure(factory.object(), 2, [&](std::span<const Value>) {
        ++destroyed;
        return Value();
    }));
    lifetimeCall(factory, "addType", {create, destroy, 1, 1});
    EXPECT_EQ(lifetimeGet(reg(1, 1), "createFcn"), create);
    // Building the scene in this world adds the two boxes and steps once. They form one new pair
    // of polygons, hence the single call.
    LifetimeScene s(world);
    EXPECT_EQ(created, 1);
    EXPECT_EQ(lifetimeCall(world, "getContactList"), made) << "what the function gave is the world's contact";
    EXPECT_EQ(lifetimeCall(made, "getFixtureA"), lifetimeCall(lifetimeCall(world, "getContactList"), "getFixtureA"));
    // Destroying the fixture ends the contact, and the register's second function is told once.
    // The handle the script still has on the contact then reads as destroyed.
    lifetimeCall(s.bodyA, "DestroyFixture", {s.fixtureA});
    EXPECT_EQ(destroyed, 1);
    lifetimeExpect("the pooled contact", [&] { lifetimeCall(made, "isTouching"); }, "P2PolygonContact is destroyed");

    // A function that fails, or gives no new contact, fails the step and leaves no contact:
    // circles against circles here, whose register's pool is empty.
    const Value bad[] = {Value(core::closure(factory.object(), 3, [](std::span<const Value>) -> Value {
                             throw core::ScriptError("no contact today");
                         })),
                         Value(core::closure(factory.object(), 4, [](std::span<const Value>) { return Value(7); })),
                         Value(core::closure(factory.object(), 5, [&](std::span<const Value>) { return made; })),
                         // The world is locked while the function runs: its lists stay as they are.
                         Value(core::closure(factory.object(), 6, [&](std::span<const Value>) {
                             EXPECT_TRUE(lifetimeCall(world, "isLocked").toBool());
                             EXPECT_THROW(lifetimeCall(world, "createBody", {lifetimeMake("physics.dynamics.P2BodyDef")}),
                                          core::ScriptError);
                             // The world is locked, so this call throws. Nothing here catches it,
                             // so the error leaves the function and the step, and the return below
                             // it is not reached.
                             lifetimeCall(s.bodyB, "setActive", {false});
                             return Registry::callStatic(pkg + "P2CircleContact", "create", std::vector<Value>{});
                         }))};
    // The place of the next pair of balls. It moves on by 10 for each function, so that a new pair
    // does not meet the ones left by the function before.
    double x = 10;
    for (const Value& fn : bad) {
        Registry::set(*reg(0, 0).object(), "createFcn", fn);
        const int before = lifetimeCall(world, "getContactCount").toInt();
        // Two balls of radius 0.5 with their centres 0.5 apart overlap, so the next step has a new
        // pair of circles to make a contact for.
        for (double dx : {0.0, 0.5}) {
            Value ball = s.body(x + dx, 0);
            lifetimeCall(ball, "createFixture2", {lifetimeMake("physics.collision.shapes.P2CircleShape", {0.5}), 1.0});
        }
        x += 10;
        // The error must come out of the step, and the next step must run. Both are needed: a lock
        // left on would make the second one fail.
        EXPECT_THROW(s.step(), core::ScriptError);
        s.step();
        EXPECT_EQ(lifetimeCall(world, "getContactCount").toInt(), before);
    }
    // The attempt to deactivate the second box from inside the function was refused, so it is
    // still active.
    EXPECT_TRUE(lifetimeCall(s.bodyB, "isActive").toBool());
    EXPECT_FALSE(lifetimeCall(world, "isLocked").toBool());
    // No destroy function: retiring throws, and the contact is gone all the same.
    Registry::set(*reg(1, 1).object(), "createFcn", Registry::getStatic(pkg + "P2PolygonContact", "create"));
    Registry::set(*reg(1, 1).object(), "destroyFcn", Value());
    // The first body lost its fixture earlier in the test, so it is replaced by a fresh one whose
    // box meets the second.
    lifetimeCall(world, "destroyBody", {s.bodyA});
    s.bodyA = s.body(0, 0);
    s.fixtureA = LifetimeScene::box(s.bodyA);
    s.step();
    const int contacts = lifetimeCall(world, "getContactCount").toInt();
    ASSERT_GT(contacts, 0);
    lifetimeExpect("destroyed without a destroy function", [&] { lifetimeCall(s.bodyA, "DestroyFixture", {s.fixtureA}); },
                   "P2Body.DestroyFixture: Null Function Pointer");
    // One contact less, although the call failed. The unlinking has to be finished before the
    // function that is not there is called.
    EXPECT_EQ(lifetimeCall(world, "getContactCount").toInt(), contacts - 1);
    lifetimeExpect("registers written with others", [&] { Registry::set(*factory.object(), "m_registers", Value(core::Array::make())); },
                   "The factory's registers are its own: m_registers takes back only them");
    s.step();
}

// A script's function that the physics runs inside one of its walks (a query, a ray cast, a
// split, a walk of the world's broad phase, a report of pairs) finds the world locked: what it
// asks to change is refused with a script error, the tree walked keeps its leaves, and the walk
// meets only whole fixtures.
TEST_F(HandleLifetimeTest, ScriptFunctionsInsideThePhysicsWalksFindTheWorldLocked) {
    // A shorter name for the box helper, so that the table's rows stay readable.
    const auto box = lifetimeBox;
    const struct {
        const char* name;
        std::function<void(LifetimeScene&, const Value& fn)> walk;
        // Two of the walks make a body: the split makes the second half, and the report of pairs
        // needs a new proxy to report on. The count at the end is compared with this allowance.
        int made = 0;  // bodies the walk makes
    } walks[] = {
        {"queryAABB", [&](LifetimeScene& s, const Value& fn) { lifetimeCall(s.world, "queryAABB", {fn, box(-2, -2, 2, 2)}); }},
        {"queryShape",
         [](LifetimeScene& s, const Value& fn) {
             lifetimeCall(s.world, "queryShape", {fn, lifetimeMake("physics.collision.shapes.P2CircleShape", {0.2}), Value()});
         }},
        {"queryPoint", [](LifetimeScene& s, const Value& fn) { lifetimeCall(s.world, "queryPoint", {fn, lifetimeVec(0.25, 0)}); }},
        {"rayCast",
         [](LifetimeScene& s, const Value& fn) {
             lifetimeCall(s.world, "rayCast", {fn, lifetimeVec(-5, 0.1), lifetimeVec(5, 0.1)});
         }},
        {"split", [](LifetimeScene& s, const Value& fn) { lifetimeCall(s.bodyA, "split", {fn}); }, 1},
        {"the broad phase's query",
         [&](LifetimeScene& s, const Value& fn) {
             lifetimeCall(lifetimeGet(lifetimeGet(s.world, "m_contactManager"), "m_broadPhase"), "query",
                          {fn, box(-2, -2, 2, 2)});
         }},
        {"the broad phase's report of pairs",
         [](LifetimeScene& s, const Value& fn) {
             LifetimeScene::box(s.body(0.2, 0));  // a new proxy, paired with those it meets
             lifetimeCall(lifetimeGet(lifetimeGet(s.world, "m_contactManager"), "m_broadPhase"), "updatePairs", {fn});
         },
         1},
    };
    for (const auto& walk : walks) {
        SCOPED_TRACE(walk.name);
        LifetimeScene s;
        // A second box on the first body, so that a split, which asks about one fixture after
        // another, has more than one to go through.
        const Value fixtureA2 = LifetimeScene::box(s.bodyA);
        s.step();
        const int bodies = lifetimeCall(s.world, "getBodyCount").toInt();
        const Value proxyB = lifetimeGet(s.fixtureB, "m_proxy");
        const Value broadPhase = lifetimeGet(lifetimeGet(s.world, "m_contactManager"), "m_broadPhase");
        int calls = 0;
        std::vector<std::string> errors;
        const Value fn(core::closure(s.world.object(), 70, [&](std::span<const Value> args) {
            // Asked on each call, not just the first, so that the lock must last through the whole
            // walk.
            EXPECT_TRUE(lifetimeCall(s.world, "isLocked").toBool());
            // What the walk hands out is whole: a fixture's shape, a leaf's fixture.
            for (const Value& a : args) {
                if (a.object() && a.object()->classInfo()->name == "physics.dynamics.P2Fixture") {
                    EXPECT_FALSE(lifetimeCall(a, "getShape").isNull());
                }
            }
            // The changes are tried once, on the first call. Later calls only return true, which
            // tells the walk to go on, so the list of errors does not depend on how many fixtures
            // were met.
            if (calls++ > 0) return Value(true);
            // Eleven requests that would change the world, from destroying a body to clearing the
            // lock itself. Their order is the order of the expected texts below.
            const std::function<void()> changes[] = {
                [&] { lifetimeCall(s.world, "destroyBody", {s.bodyB}); },
                [&] { lifetimeCall(s.bodyB, "DestroyFixture", {s.fixtureB}); },
                [&] { lifetimeCall(s.bodyA, "DestroyFixture", {s.fixtureA}); },
                [&] { s.body(3, 3); },
                [&] { lifetimeCall(s.bodyB, "merge", {s.bodyA}); },
                [&] { s.step(); },
                [&] { lifetimeCall(s.world, "solve", {Registry::getStatic("physics.dynamics.P2World", "s_timestep2")}); },
                [&] { lifetimeCall(s.bodyB, "setActive", {false}); },
                [&] { Registry::set(*s.world.object(), "m_flags", Value(0)); },
                [&] { lifetimeCall(broadPhase, "destroyProxy", {proxyB}); },
                [&] { lifetimeCall(s.fixtureB, "synchronize", {broadPhase, lifetimeMake("physics.common.math.P2Transform"),
                                                              lifetimeMake("physics.common.math.P2Transform")}); },
            };
            for (const auto& change : changes) {
                // Each request is caught by itself, so that a refusal does not keep the following
                // ones from being tried. One that was accepted would leave the list a text short.
                try {
                    change();
                } catch (const core::ScriptError& e) {
                    errors.push_back(e.what());
                }
            }
            return Value(true);
        }));
        walk.walk(s, fn);
        EXPECT_GT(calls, 0);
        EXPECT_EQ(errors, (std::vector<std::string>{
                              "The world is locked: destroyBody refused", "The world is locked: DestroyFixture refused",
                              "The world is locked: DestroyFixture refused", "The world is locked: createBody refused",
                              "The world is locked: merge refused",
                              "The world is locked: step refused", "The world is locked: solve refused",
                              "The world is locked: setActive refused",
                              "The world is locked while it steps or walks: m_flags keeps e_locked",
                              "The world is locked: destroyProxy refused", "The world is locked: synchronize refused"}));
        // The walk must take its own lock off again, also after all those refusals.
        EXPECT_FALSE(lifetimeCall(s.world, "isLocked").toBool());
        EXPECT_FALSE(lifetimeCall(s.bodyB, "isDestroyed").toBool());
        EXPECT_EQ(lifetimeCall(s.fixtureB, "getBody"), s.bodyB);
        // The node is the same as before the walk. Had the synchronize or the destroyProxy gone
        // through, the fixture would have another proxy or none.
        EXPECT_EQ(lifetimeGet(s.fixtureB, "m_proxy"), proxyB);
        EXPECT_TRUE(lifetimeCall(s.bodyB, "isActive").toBool());
        EXPECT_FALSE(lifetimeCall(s.fixtureA, "getShape").isNull());
        EXPECT_FALSE(lifetimeCall(fixtureA2, "getShape").isNull());
        EXPECT_EQ(lifetimeCall(s.world, "getBodyCount").toInt(), bodies + walk.made);
        s.step();
    }

    // A tree of a script's own keeps its leaves while its walk calls out.
    Value tree = lifetimeMake("physics.collision.P2DynamicTree");
    // Two overlapping leaves, both inside the area of the query and on the path of the ray, so
    // that each walk calls out twice.
    lifetimeCall(tree, "createProxy", {box(0, 0, 1, 1), Value(1)});
    const Value second = lifetimeCall(tree, "createProxy", {box(0.5, 0, 1.5, 1), Value(2)});
    std::vector<std::string> refused;
    const Value visit(core::closure(tree.object(), 71, [&](std::span<const Value>) {
        const std::function<void()> changes[] = {
            [&] { lifetimeCall(tree, "destroyProxy", {second}); },
            [&] { lifetimeCall(tree, "removeLeaf", {second}); },
            [&] { lifetimeCall(tree, "rebalance", {4}); },
        };
        for (const auto& change : changes) {
            try {
                change();
            } catch (const core::ScriptError& e) {
                refused.push_back(e.what());
            }
        }
        // The number works for both walks: it counts as true for the query, and for the ray it is
        // the whole length, so the ray is not cut short before the second leaf.
        return Value(1.0);
    }));
    lifetimeCall(tree, "query", {visit, box(0, 0, 2, 2)});
    Value input = lifetimeMake("physics.collision.P2RayCastInput", {lifetimeVec(-1, 0.5), lifetimeVec(3, 0.5), 1.0});
    lifetimeCall(tree, "rayCast", {visit, input});
    // Three refused changes at two leaves in two walks make twelve. Had one change been accepted,
    // the count would fall short.
    ASSERT_EQ(refused.size(), 12u) << "three changes at each of two leaves, in two walks";
    EXPECT_EQ(refused[0], "The tree is being walked: destroyProxy refused");
    EXPECT_EQ(refused[2], "The tree is being walked: rebalance refused");
    EXPECT_EQ(lifetimeCall(tree, "getUserData", {second}), Value(2));
}

// A report of pairs reads its pair buffer and pair count again after each pair it hands out. The
// script's functions it runs (its callback, or a contact register's function inside the world's
// step) find them refused by name, as a second report on the same broad phase is, and the report
// hands out every pair it found.
TEST_F(HandleLifetimeTest, AReportOfPairsKeepsWhatItReadsFromScriptsItRuns) {
    const Value self = lifetimeVec(0, 0);  // what the script's functions are bound to
    const Value none(core::closure(self.object(), 80, [](std::span<const Value>) { return Value(); }));
    // Writes each field the report reads (the buffer also in place, written through as it is read
    // again) and starts a second report; gives the script errors.
    const auto writeUnder = [&](const Value& broadPhase) {
        // The four writes are tried one after another and the error of each is collected, so the
        // result can be compared as a list with the texts expected.
        std::vector<std::string> errors;
        const std::function<void()> writes[] = {
            [&] { Registry::set(*broadPhase.object(), "m_pairCount", Value(100000)); },
            [&] {
                Registry::set(*broadPhase.object(), "m_pairBuffer",
                              lifetimePair(lifetimeMake("physics.collision.P2DynamicTreePair"),
                                           lifetimeMake("physics.collision.P2DynamicTreePair")));
            },
            [&] {
                Value buffer = lifetimeGet(broadPhase, "m_pairBuffer");
                // Replaces an entry in the array that the read gave. The array is written back to
                // the broad phase when the field is read again, which is why the next line reads
                // it and expects the refusal there.
                buffer.array()->items[0] = lifetimeMake("physics.collision.P2DynamicTreePair");
                lifetimeGet(broadPhase, "m_pairBuffer");
            },
            [&] { lifetimeCall(broadPhase, "updatePairs", {none}); },
        };
        for (const auto& write : writes) {
            try {
                write();
            } catch (const core::ScriptError& e) {
                errors.push_back(e.what());
            }
        }
        return errors;
    };
    // Builds the four expected texts from the reason in front. The buffer appears twice, once for
    // the write of the field and once for the change in place.
    const auto refusals = [](const std::string& why) {
        return std::vector<std::string>{why + "m_pairCount refused", why + "m_pairBuffer refused",
                                        why + "m_pairBuffer refused", why + "updatePairs refused"};
    };

    // A broad phase of the script's own, three proxies overlapping: each query finds the other two.
    const auto threeOverlapping = [] {
        Value broadPhase = lifetimeMake("physics.collision.P2DynamicTreeBroadPhase");
        // The boxes are one unit wide and start at 0, 0.2 and 0.4, so each overlaps the two
        // others. The datum of each proxy is its own x.
        for (double x : {0.0, 0.2, 0.4}) lifetimeCall(broadPhase, "createProxy", {lifetimeBox(x, 0, x + 1, 1), Value(x)});
        return broadPhase;
    };
    int reported = 0;
    // First a run with a function that changes nothing. Three proxies with two neighbours each
    // give six pairs, and that is the measure for the run with the writes.
    lifetimeCall(threeOverlapping(), "updatePairs", {Value(core::closure(self.object(), 81, [&](std::span<const Value>) {
                     ++reported;
                     return Value();
                 }))});
    ASSERT_EQ(reported, 6);
    int calls = 0;
    const Value broadPhase = threeOverlapping();
    std::vector<std::string> errors;
    lifetimeCall(broadPhase, "updatePairs", {Value(core::closure(self.object(), 82, [&](std::span<const Value> args) {
                     EXPECT_FALSE(args[0].isNull());
                     EXPECT_FALSE(args[1].isNull());
                     // The writes are tried on the first pair, when most of the report is still to
                     // come and a changed buffer or count would do the greatest harm.
                     if (calls++ == 0) errors = writeUnder(broadPhase);
                     return Value();
                 }))});
    // As many calls as in the undisturbed run: no pair was lost and none was added by the refused
    // writes.
    EXPECT_EQ(calls, reported) << "every pair found is reported";
    EXPECT_EQ(errors, refusals("The tree is being walked: "));
    // With the report over, a new one and a write of the count are accepted again. The refusal
    // lasts only as long as the walk.
    lifetimeCall(broadPhase, "updatePairs", {none});
    Registry::set(*broadPhase.object(), "m_pairCount", Value(0));

    // A contact register's function, run as the world's step reports its new pairs: polygons
    // against polygons, a third box overlapping the scene's two.
    LifetimeScene s;
    Value factory = lifetimeGet(lifetimeGet(s.world, "m_contactManager"), "m_contactFactory");
    // The register for polygon against polygon: type 1 in both places.
    Value polygons = lifetimeGet(factory, "m_registers").array()->items[1].array()->items[1];
    const Value worldBroadPhase = lifetimeGet(lifetimeGet(s.world, "m_contactManager"), "m_broadPhase");
    calls = 0;
    errors.clear();
    const Value create(core::closure(factory.object(), 83, [&](std::span<const Value>) {
        // Here the broad phase's report runs inside the world's step, so the same writes are
        // refused for the world's lock and not for the walk. The texts expected differ in that
        // first part.
        if (calls++ == 0) errors = writeUnder(worldBroadPhase);
        return Registry::callStatic("physics.dynamics.contacts.P2PolygonContact", "create", std::vector<Value>{});
    }));
    Registry::set(*polygons.object(), "createFcn", create);
    // The third box stands between the other two, which are at 0 and 0.5, and overlaps both. Two
    // new pairs mean two calls, and with the contact that was there already the world has three.
    LifetimeScene::box(s.body(0.25, 0));
    s.step();
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(errors, refusals("The world is locked: "));
    EXPECT_EQ(lifetimeCall(s.world, "getContactCount").toInt(), 3) << "each pair of the three boxes";
    s.step();
}

// A walk given no function (null, or a value that is none) fails with a script error when it
// would call it: a split as soon as its body has a fixture, before it makes a body.
TEST_F(HandleLifetimeTest, WalksWithoutAFunctionFailWhenTheyWouldCallIt) {
    LifetimeScene s;
    Value everywhere = lifetimeMake("physics.collision.P2AABB");
    Registry::set(*everywhere.object(), "lowerBound", lifetimeVec(-5, -5));
    Registry::set(*everywhere.object(), "upperBound", lifetimeVec(5, 5));
    const Value broadPhase = lifetimeGet(lifetimeGet(s.world, "m_contactManager"), "m_broadPhase");
    const int bodies = lifetimeCall(s.world, "getBodyCount").toInt();
    // Null and the number 3 stand for the two ways of giving no function, and each has a text of
    // its own.
    for (const Value& none : {Value(), Value(3)}) {
        const std::string text = none.isNull() ? "Null Function Pointer" : "Not a function: 3";
        const struct {
            const char* name;
            std::function<void()> use;
        } rows[] = {
            {"queryAABB", [&] { lifetimeCall(s.world, "queryAABB", {none, everywhere}); }},
            {"queryShape",
             [&] { lifetimeCall(s.world, "queryShape", {none, lifetimeMake("physics.collision.shapes.P2CircleShape", {1.0}), Value()}); }},
            {"queryPoint", [&] { lifetimeCall(s.world, "queryPoint", {none, lifetimeVec(0.25, 0)}); }},
            {"rayCast", [&] { lifetimeCall(s.world, "rayCast", {none, lifetimeVec(-5, 0), lifetimeVec(5, 0)}); }},
            {"split", [&] { lifetimeCall(s.bodyA, "split", {none}); }},
            {"the broad phase's query", [&] { lifetimeCall(broadPhase, "query", {none, everywhere}); }},
            {"the broad phase's report of pairs",
             [&] {
                 // A proxy has to be new for the report to have a pair to hand out. This adds one
                 // body, which the count below allows for.
                 LifetimeScene::box(s.body(0.2, 0));
                 lifetimeCall(broadPhase, "updatePairs", {none});
             }},
        };
        for (const auto& row : rows) lifetimeExpect(row.name, row.use, text);
        // A split that made its new body before asking the function would leave a second extra
        // body here.
        EXPECT_EQ(lifetimeCall(s.world, "getBodyCount").toInt(), bodies + 1) << "no split body, one new body";
        s.bodyB = Value();
        // Takes one body away again, so that the second round starts from the same number as the
        // first.
        lifetimeCall(s.world, "destroyBody", {lifetimeCall(s.world, "getBodyList")});
        EXPECT_FALSE(lifetimeCall(s.world, "isLocked").toBool());
    }
    // What finds nothing calls nothing; a body without fixtures splits without calling.
    lifetimeCall(s.world, "queryPoint", {Value(), lifetimeVec(40, 40)});
    // Without fixtures there is nothing to ask about, so the null function is not missed and the
    // split gives its new, empty body.
    EXPECT_FALSE(lifetimeCall(s.body(9, 9), "split", {Value()}).isNull());
    // The failed splits have not moved the fixture away from its body.
    EXPECT_EQ(lifetimeCall(s.bodyA, "getFixtureList"), s.fixtureA);
}

// A collision record's shape written by name holds the fixture with its world, as the fixture's
// handle does: the world outlives the script's own handles, and the record reads the fixture
// while it lives (null once it is destroyed). A record the world holds (a body's user datum)
// names the fixture without holding it: the world goes with its last handle.
TEST_F(HandleLifetimeTest, ACollisionRecordHoldsTheFixtureWrittenByName) {
    const char* record = "com.plindex.models.actor.Collision";
    std::weak_ptr<void> world;
    // Made outside the block, so the record is all that remains when the scene's handles go at its
    // end.
    Value c = lifetimeMake(record);
    {
        LifetimeScene s;
        world = static_cast<core::NativeBox*>(s.world.object().get())->keep();
        // Both fixtures are of the same world, so either field alone would be enough to keep it.
        Registry::set(*c.object(), "thisShape", s.fixtureA);
        Registry::set(*c.object(), "otherShape", s.fixtureB);
    }
    EXPECT_FALSE(world.expired()) << "the record holds its fixtures' world";
    Value shape = lifetimeGet(c, "thisShape");
    ASSERT_FALSE(shape.isNull());
    EXPECT_EQ(lifetimeGet(shape, "m_density").toFloat(), 1.0);
    // The body is reached through the fixture that was read, as the script has no other handle
    // left. Destroying the fixture must clear the one field and leave the other.
    lifetimeCall(lifetimeCall(shape, "getBody"), "DestroyFixture", {shape});
    EXPECT_TRUE(lifetimeGet(c, "thisShape").isNull()) << "a destroyed fixture is named no more";
    EXPECT_FALSE(lifetimeGet(c, "otherShape").isNull());
    // The handle on the destroyed fixture still keeps the world, so it has to go as well before
    // the world can end.
    shape = Value();
    c = Value();
    EXPECT_TRUE(world.expired());

    {
        LifetimeScene s;
        world = static_cast<core::NativeBox*>(s.world.object().get())->keep();
        Value held = lifetimeMake(record);
        // The record becomes the body's datum before it is given a fixture. When the fixture is
        // written, the world is already the record's keeper, and a hold would close a ring.
        Registry::set(*s.bodyA.object(), "m_userData", held);
        Registry::set(*held.object(), "thisShape", s.fixtureA);
        // Named without a hold, the fixture can still be read while the scene's own handles keep
        // the world alive.
        EXPECT_EQ(lifetimeGet(held, "thisShape"), s.fixtureA);
    }
    EXPECT_TRUE(world.expired()) << "a record the world holds keeps it";
}

namespace {
/// A contact of the world of that class, which must be there.
Value lifetimeContactOfClass(const Value& world, const std::string& cls) {
    // Follows the contacts by name from the world's first one through getNext until the class
    // fits. The ground and the boxes make several contacts, so the first in the list need not be
    // the one wanted.
    for (Value c = lifetimeCall(world, "getContactList"); !c.isNull(); c = lifetimeCall(c, "getNext"))
        if (c.object()->classInfo()->name == "physics.dynamics.contacts." + cls) return c;
    // Recorded as a failure, and null is returned because a function with a result cannot stop the
    // test by an assertion.
    ADD_FAILURE() << "no " << cls;
    return Value();
}
/// The shape of a new fixture of `shape` on `body`.
Value lifetimeShapeOn(const Value& body, const Value& shape) {
    // The density is 1, and the shape returned is the fixture's own and not the one passed in.
    return lifetimeCall(lifetimeCall(body, "createFixture2", {shape, 1.0}), "getShape");
}
Value lifetimeEdge(double x1, double y1, double x2, double y2) {
    return lifetimeMake("physics.collision.shapes.P2EdgeShape", {lifetimeVec(x1, y1), lifetimeVec(x2, y2)});
}
}  // namespace

// Each row closes a cycle by name through what a holder keeps: the holder's search for a path
// back must see it (every hold declares what it holds), and the world goes with the script's
// handles (and so does what a row adds to `alsoGone`). Run with the leak checker, a world kept by
// its own cycle fails the suite too. The last rows work on the engine's world, which goes when
// the engine makes its next one.
TEST_F(HandleLifetimeTest, AWorldHeldOnlyThroughItsOwnHoldsIsFreed) {
    auto set = [](const Value& o, const char* name, const Value& v) { Registry::set(*o.object(), name, v); };
    // A weak pointer to what a handle stands for, to be asked after the scene has gone.
    auto keepOf = [](const Value& handle) {
        return std::weak_ptr<void>(static_cast<core::NativeBox*>(handle.object().get())->keep());
    };
    // Objects besides the world that a row expects to end. The rows add to it, and the loop checks
    // and empties it after each of them.
    std::vector<std::weak_ptr<void>> alsoGone;
    /// A sprite by name listening with `fn`, itself or (`throughChild`) through a child it holds.
    auto spriteListening = [](const Value& fn, bool throughChild = false) {
        Value sprite = lifetimeMake("platform.display.Sprite");
        Value listener = throughChild ? lifetimeMake("platform.display.Sprite") : sprite;
        // The child is held by the sprite, and its listener holds the function. Seen from the
        // drawer, the way back to the world is then one step longer.
        if (throughChild) lifetimeCall(sprite, "addChild", {listener});
        lifetimeCall(listener, "addEventListener", {Value(std::string("enterFrame")), fn});
        return sprite;
    };
    /// A debug drawer by name that draws the scene's world into `sprite`, which draws while it lives.
    auto drawerDrawing = [](LifetimeScene& s, const Value& draw, const Value& sprite) {
        Registry::set(*draw.object(), "m_drawFlags", Registry::getStatic("physics.dynamics.P2DebugDraw", "e_shapeBit"));
        // The world has to draw once while the sprite lives. This shows that the drawer works
        // before the test looks at what happens when the sprite or the drawer goes.
        lifetimeCall(s.world, "drawDebugData");
        EXPECT_EQ(lifetimeCall(draw, "getSprite"), sprite);
    };
    auto bodyDef = [] { return lifetimeMake("physics.dynamics.P2BodyDef"); };
    /// A body definition whose datum is a body of the scene's world.
    auto defHolding = [&](const Value& body) {
        // The definition is now a keeper of the world through its datum. A vector taken from
        // inside the definition leads to the world by that detour, which is what the rows use it
        // for.
        Value d = bodyDef();
        set(d, "userData", body);
        return d;
    };
    /// A distance proxy set from a fixture's shape.
    auto proxyOfShape = [](LifetimeScene& s) {
        Value p = lifetimeMake("physics.collision.P2DistanceProxy");
        // The proxy points at vertices of the fixture's shape and so has to keep the world. Stored
        // in a body of that world, it closes the ring.
        lifetimeCall(p, "set", {lifetimeCall(s.fixtureA, "getShape")});
        return p;
    };
    /// A collider of an edge contact of the world handed another edge of that world.
    auto collideWithAnotherEdge = [](LifetimeScene& s, const char* cls, const char* collide, const Value& shapeB) {
        Value ground = s.body(0, 0);
        // Type 0 makes the ground static. The first edge lies where the boxes are and gives the
        // contact; the second, at y = 3, is out of their reach and serves only to be handed over.
        lifetimeCall(ground, "setType", {0});
        lifetimeShapeOn(ground, lifetimeEdge(-2, 0, 2, 0));
        Value other = lifetimeShapeOn(ground, lifetimeEdge(-2, 3, 2, 3));
        Value shape = lifetimeShapeOn(s.bodyA, shapeB);
        s.step();
        Value contact = lifetimeContactOfClass(s.world, cls);
        Value xf = lifetimeMake("physics.common.math.P2Transform");
        lifetimeCall(xf, "setIdentity");
        // The collider is called by name with an edge that is not the contact's own. It remembers
        // that edge, and the edge is of the contact's world, so a hold on it would keep the world
        // for good.
        lifetimeCall(contact, collide, {lifetimeMake("physics.collision.P2Manifold"), other, xf, shape, xf});
    };
    /// A node of the tree of a broad phase made by name and given to the world, which then steps.
    auto nodeOfWorldsBroadPhase = [&](LifetimeScene& s) {
        Value bp = lifetimeMake("physics.collision.P2DynamicTreeBroadPhase");
        // The broad phase is the script's own, but once given it belongs to the world's parts. The
        // step afterwards gives it leaves and pairs to work with.
        lifetimeCall(s.world, "setBroadPhase", {bp});
        s.step();
        // The broad phase is expected to end too, not just the world, once the row's handles have
        // gone.
        alsoGone.push_back(keepOf(bp));
        return lifetimeCall(lifetimeGet(bp, "m_tree"), "allocateNode");
    };
    // Each row closes one ring through the scene it gets. The flag picks the engine's world
    // instead of a fresh one; that world ends when the engine makes another, and not with the
    // handles.
    struct Row {
        const char* name;
        std::function<void(LifetimeScene& s)> close;
        bool onTheEnginesWorld = false;
    };
    const Row rows[] = {
        {"a joint definition's body, then an edge's corner direction",
         [&](LifetimeScene& s) {
             Value d = lifetimeMake("physics.dynamics.joints.P2RevoluteJointDef");
             set(d, "bodyA", s.bodyA);
             Value edge = lifetimeShapeOn(s.bodyA, lifetimeEdge(0, 0, 1, 0));
             // The corner direction comes from the definition, which names the first body. The
             // edge is on that same body, so the world would hold the definition and the
             // definition the world.
             lifetimeCall(edge, "setPrevEdge", {Value(), lifetimeVec(0, 0), lifetimeGet(d, "localAnchorA"), true});
         }},
        {"the owner of a vector, the world's gravity",
         [&](LifetimeScene& s) { lifetimeCall(s.world, "setGravity", {lifetimeGet(defHolding(s.bodyA), "position")}); }},
        {"the owner of a vector, an edge's m_v1",
         [&](LifetimeScene& s) {
             set(lifetimeShapeOn(s.bodyA, lifetimeEdge(0, 0, 1, 0)), "m_v1",
                 lifetimeGet(defHolding(s.bodyA), "linearVelocity"));
         }},
        {"the owner of a box, the world's screen bounds",
         [&](LifetimeScene& s) {
             Value node = lifetimeMake("physics.collision.P2DynamicTreeNode");
             set(node, "userData", s.bodyA);
             // The box belongs to a node whose datum is a body of the world. Kept as the world's
             // bounds with its owner, it would lead from the world to the node and back.
             lifetimeCall(s.world, "setScreenBounds", {lifetimeGet(node, "aabb")});
         }},
        {"the owner of a vector, a mouse joint's target",
         [&](LifetimeScene& s) {
             Value d = lifetimeMake("physics.dynamics.joints.P2MouseJointDef");
             set(d, "bodyA", s.bodyA);
             set(d, "bodyB", s.bodyB);
             set(d, "maxForce", 10.0);
             Value joint = lifetimeCall(s.world, "createJoint", {d});
             // The joint belongs to the world and gets its target from a definition that keeps a
             // body of the same world. The target has to be stored without that owner.
             lifetimeCall(joint, "setTarget", {lifetimeGet(defHolding(s.bodyA), "position")});
         }},
        {"the owner of a vector, an edge's next core point",
         [&](LifetimeScene& s) {
             lifetimeCall(lifetimeShapeOn(s.bodyA, lifetimeEdge(0, 0, 1, 0)), "setNextEdge",
                          {Value(), lifetimeGet(defHolding(s.bodyA), "position"), lifetimeVec(1, 0), true});
         }},
        {"the owner of a vector, a body definition's position",
         [&](LifetimeScene& s) {
             Value held = bodyDef();
             set(s.bodyA, "m_userData", held);
             set(held, "position", lifetimeGet(defHolding(s.bodyB), "position"));
         }},
        {"a tree node's datum, a body's definition",
         [&](LifetimeScene& s) {
             Value node = lifetimeMake("physics.collision.P2DynamicTreeNode");
             set(s.bodyA, "m_userData", node);
             set(node, "userData", lifetimeCall(s.bodyB, "getDefinition"));
         }},
        {"a distance proxy set from a fixture's shape",
         [&](LifetimeScene& s) { set(s.bodyB, "m_userData", proxyOfShape(s)); }},
        {"a distance input whose transform is a body's",
         [&](LifetimeScene& s) {
             Value input = lifetimeMake("physics.collision.P2DistanceInput");
             set(input, "transformA", lifetimeGet(s.bodyA, "m_xf"));
             set(s.bodyB, "m_userData", input);
         }},
        {"a separation function's proxy",
         [&](LifetimeScene& s) {
             Value f = lifetimeMake("physics.collision.P2SeparationFunction");
             set(f, "m_proxyA", proxyOfShape(s));
             set(s.bodyB, "m_userData", f);
         }},
        {"an edge made from a body's position",
         [&](LifetimeScene& s) {
             set(s.bodyB, "m_userData",
                 lifetimeMake("physics.collision.shapes.P2EdgeShape",
                              {lifetimeGet(lifetimeGet(s.bodyA, "m_xf"), "position"), lifetimeVec(1, 0)}));
         }},
        {"a copy of an edge made from a body's position",
         [&](LifetimeScene& s) {
             Value edge = lifetimeMake("physics.collision.shapes.P2EdgeShape",
                                       {lifetimeGet(lifetimeGet(s.bodyA, "m_xf"), "position"), lifetimeVec(1, 0)});
             set(s.bodyB, "m_userData", lifetimeCall(edge, "copy"));
         }},
        {"a time-of-impact input's proxy, a copy of one set from a fixture's shape",
         [&](LifetimeScene& s) {
             Value input = lifetimeMake("physics.collision.P2TOIInput");
             set(input, "proxyA", proxyOfShape(s));
             set(s.bodyB, "m_userData", input);
         }},
        {"a second world whose gravity is a body's position",
         [&](LifetimeScene& s) {
             set(s.bodyB, "m_userData",
                 lifetimeMake("physics.dynamics.P2World", {lifetimeGet(lifetimeGet(s.bodyA, "m_xf"), "position"), false}));
         }},
        {"an edge and circle contact handed another edge of its world",
         [&](LifetimeScene& s) {
             collideWithAnotherEdge(s, "P2EdgeAndCircleContact", "p2CollideEdgeAndCircle",
                                    lifetimeMake("physics.collision.shapes.P2CircleShape", {0.5}));
         }},
        {"a polygon and edge contact handed another edge of its world",
         [&](LifetimeScene& s) {
             Value box = lifetimeMake("physics.collision.shapes.P2PolygonShape");
             lifetimeCall(box, "setAsBox", {0.5, 0.5});
             collideWithAnotherEdge(s, "P2PolyAndEdgeContact", "p2CollidePolyAndEdge", box);
         }},
        {"a simplex's vertex, a copy of one sharing a body's position",
         [&](LifetimeScene& s) {
             Value vertex = lifetimeMake("physics.collision.P2SimplexVertex");
             set(vertex, "wA", lifetimeGet(lifetimeGet(s.bodyA, "m_xf"), "position"));
             Value simplex = lifetimeMake("physics.collision.P2Simplex");
             set(simplex, "m_v2", vertex);
             set(s.bodyB, "m_userData", simplex);
         }},
        {"a joint made alone from a definition of the world's bodies, a body's datum",
         [&](LifetimeScene& s) {
             Value d = lifetimeMake("physics.dynamics.joints.P2RevoluteJointDef");
             lifetimeCall(d, "initialize", {s.bodyA, s.bodyB, lifetimeVec(0.25, 0)});
             set(s.bodyB, "m_userData", Registry::callStatic("physics.dynamics.joints.P2Joint", "create", std::vector<Value>{d}));
         }},
        {"a drawer whose sprite listens with the world's step, then handed to the world",
         [&](LifetimeScene& s) {
             Value draw = lifetimeMake("physics.dynamics.P2DebugDraw");
             // The listener is the world's own step method. A method read as a value keeps its
             // object, so the way goes from the drawer to the sprite, to the listener and back to
             // the world.
             const Value sprite = spriteListening(Registry::get(*s.world.object(), "step"));
             lifetimeCall(draw, "setSprite", {sprite});
             lifetimeCall(s.world, "setDebugDraw", {draw});
             drawerDrawing(s, draw, sprite);
             // This is the only handle on the drawer. When it goes, the world has to read no
             // drawer, and drawing must pass without an error.
             draw = Value();  // held weakly by the world: it goes, and the world draws nothing
             EXPECT_TRUE(lifetimeGet(s.world, "m_debugDraw").isNull());
             lifetimeCall(s.world, "drawDebugData");
         }},
        {"the world's drawer given a sprite whose child listens with the world's step",
         [&](LifetimeScene& s) {
             // The drawer is handed over before it gets its sprite, the other way round from the
             // row above. The search has to run when the sprite is written as well.
             Value draw = lifetimeMake("physics.dynamics.P2DebugDraw");
             lifetimeCall(s.world, "setDebugDraw", {draw});
             const Value sprite = spriteListening(Registry::get(*s.world.object(), "step"), true);
             set(draw, "m_sprite", sprite);
             drawerDrawing(s, draw, sprite);
         }},
        {"the world's drawer whose sprite listens with the drawer's own method",
         [&](LifetimeScene& s) {
             Value draw = lifetimeMake("physics.dynamics.P2DebugDraw");
             alsoGone.push_back(keepOf(draw));
             lifetimeCall(s.world, "setDebugDraw", {draw});
             // The ring here lies between the drawer and its sprite and does not touch the world:
             // the sprite holds a method of the drawer that draws on it.
             Value sprite = spriteListening(Registry::get(*draw.object(), "setFlags"));
             lifetimeCall(draw, "setSprite", {sprite});
             drawerDrawing(s, draw, sprite);
             // Lets the sprite go while the drawer stays. The drawer named it without holding it,
             // so it must now report none.
             sprite = Value();  // held weakly by the drawer: it goes, and the drawer draws nothing
             EXPECT_TRUE(lifetimeCall(draw, "getSprite").isNull());
             lifetimeCall(s.world, "drawDebugData");
         }},
        // A broad phase the world was given leads back to the world: what its tree's nodes are
        // given (the world, a method bound to the world or to its contact) does not keep it.
        {"a broad phase given to the world, a node of its tree holding the world",
         [&](LifetimeScene& s) { set(nodeOfWorldsBroadPhase(s), "userData", s.world); }},
        {"a broad phase given to the world, a node of its tree holding the world's method",
         [&](LifetimeScene& s) { set(nodeOfWorldsBroadPhase(s), "userData", Registry::get(*s.world.object(), "rayCastAll")); }},
        {"a broad phase given to the world, a node of its tree holding a contact's method",
         [&](LifetimeScene& s) {
             Value node = nodeOfWorldsBroadPhase(s);
             set(node, "userData", Registry::get(*s.contact().object(), "flagForFiltering"));
         }},
        {"the engine's world given the class-wide contact listener",
         [&](LifetimeScene& s) {
             lifetimeCall(s.world, "setContactListener",
                          {Registry::getStatic("physics.dynamics.P2ContactListener", "p2_defaultListener")});
             s.step();
         },
         true},
        {"the engine's contact manager given the class-wide contact filter",
         [&](LifetimeScene& s) {
             set(lifetimeGet(s.world, "m_contactManager"), "m_contactFilter",
                 Registry::getStatic("physics.dynamics.P2ContactFilter", "p2_defaultFilter"));
             s.step();
         },
         true},
    };
    for (const Row& row : rows) {
        // The engine is started once, when the first row needs it, and then used again. The rows
        // before do without it.
        if (row.onTheEnginesWorld && !engine) start();
        std::weak_ptr<void> worldKept;
        {
            LifetimeScene s(row.onTheEnginesWorld ? core::ConvOf<physics::P2World*>::to(engine->physicsBridge.world.get())
                                                  : Value());
            // Taken before the row runs, so that the watch is on the world the scene was built in.
            worldKept = keepOf(s.world);
            row.close(s);
        }
        // The engine holds its world itself, so the handles' end is not enough. Making a new world
        // is what lets the old one go.
        if (row.onTheEnginesWorld) engine->physicsBridge.createWorld(0, 0, nullptr);
        plindex::releasePhysicsHolds();  // what a world that is gone held goes at the next hold, or here
        EXPECT_TRUE(worldKept.expired()) << row.name << ": the world keeps itself alive";
        // The objects the row named are asked after the world. A ring that leaves the world out
        // would show only here.
        for (const std::weak_ptr<void>& gone : alsoGone) EXPECT_TRUE(gone.expired()) << row.name << ": kept alive";
        alsoGone.clear();
    }
}

// Records copied into a list by name name what the copied records point at: a solver made by name
// keeps the worlds of the constraints written into it, a world's own solver takes constraints of
// its world only, and a broad phase's pair buffer takes pairs of its own tree only.
TEST_F(HandleLifetimeTest, RecordsCopiedByNameKeepOrRefuseWhatTheyPointAt) {
    Value step = lifetimeMake("physics.dynamics.P2TimeStep");
    Registry::set(*step.object(), "dt", Value(1.0 / 60));
    std::weak_ptr<void> firstWorld;
    Value solver = lifetimeMake("physics.dynamics.contacts.P2ContactSolver");
    {
        LifetimeScene first, second;
        firstWorld = static_cast<core::NativeBox*>(first.world.object().get())->keep();
        // The same contact is passed twice, so that the solver has two constraints and the two
        // records written below find their places.
        lifetimeCall(solver, "initialize", {step, lifetimePair(second.contact(), second.contact())});
        Value copied = lifetimeGet(lifetimeGet(first.world, "m_contactSolver"), "m_constraints");
        ASSERT_GE(copied.array()->items.size(), 1u);
        const Value record = copied.array()->items[0];
        // The records are copied into the solver's own list, but they still point at bodies and
        // manifolds of the first world. The solver was set up with the second world's contacts and
        // now has to keep the first one too.
        Registry::set(*solver.object(), "m_constraints", lifetimePair(record, record));
        lifetimeExpect("a world's solver given another world's constraint",
                       [&] {
                           // The solver here is part of a world. Holding another world from inside
                           // it could tie the two together, so records of a foreign world are
                           // refused.
                           Registry::set(*lifetimeGet(second.world, "m_contactSolver").object(), "m_constraints",
                                         lifetimePair(record, record));
                       },
                       "m_constraints of a world's solver takes records of its own world only");
    }
    EXPECT_FALSE(firstWorld.expired()) << "the solver keeps the world of its constraints";
    Value bodyA = lifetimeGet(lifetimeGet(solver, "m_constraints").array()->items[0], "bodyA");
    EXPECT_FALSE(lifetimeCall(bodyA, "isDestroyed").toBool());
    // The copied records are put to use, not just read: the solver goes through the bodies of a
    // world that the script has let go.
    lifetimeCall(solver, "initVelocityConstraints", {step});
    lifetimeCall(solver, "solveVelocityConstraints");
    // The handle on the body keeps the world as well, so it goes before the solver does.
    bodyA = Value();
    solver = Value();
    plindex::releasePhysicsHolds();  // what a holder that is gone held goes at the next hold, or here
    EXPECT_TRUE(firstWorld.expired());

    const Value none(core::Closure::make([](std::span<const Value>) -> Value { return Value(); }));
    auto pairedBroadPhase = [&] {
        Value bp = lifetimeMake("physics.collision.P2DynamicTreeBroadPhase");
        // Both proxies have the same default box and so overlap, which gives the report at least
        // one pair to leave in the buffer.
        for (int i = 0; i < 2; ++i) lifetimeCall(bp, "createProxy", {lifetimeMake("physics.collision.P2AABB"), Value(i)});
        lifetimeCall(bp, "updatePairs", {none});
        return bp;
    };
    Value own = pairedBroadPhase();
    {
        Value other = pairedBroadPhase();
        const Value pair = lifetimeGet(other, "m_pairBuffer").array()->items[0];
        EXPECT_FALSE(lifetimeGet(pair, "proxyA").isNull());
        // The pair names two nodes of the other tree. That tree ends with its handle, and the
        // buffer would be left with nodes that are gone.
        lifetimeExpect("a pair of another tree",
                       [&] { Registry::set(*own.object(), "m_pairBuffer", Value(core::Array::make({pair}))); },
                       "m_pairBuffer takes pairs of its own tree's nodes only");
    }
    const Value ownPair = lifetimeGet(own, "m_pairBuffer").array()->items[0];
    // A pair of the broad phase's own is accepted back, and its nodes can still be read through
    // the new buffer.
    Registry::set(*own.object(), "m_pairBuffer", Value(core::Array::make({ownPair})));
    EXPECT_FALSE(lifetimeGet(lifetimeGet(own, "m_pairBuffer").array()->items[0], "proxyB").isNull());
}

// A world's island refuses a solver that keeps the island's world: held, it would keep the world
// for ever; named without a hold, it could go first.
TEST_F(HandleLifetimeTest, AnIslandRefusesASolverThatKeepsItsWorld) {
    std::weak_ptr<void> world;
    {
        LifetimeScene s;
        world = static_cast<core::NativeBox*>(s.world.object().get())->keep();
        Value step = lifetimeMake("physics.dynamics.P2TimeStep");
        Registry::set(*step.object(), "dt", Value(1.0 / 60));
        Value solver = lifetimeMake("physics.dynamics.contacts.P2ContactSolver");
        // From here the solver keeps the scene's world through its constraints. That makes it the
        // one kind of solver the world's island cannot take.
        lifetimeCall(solver, "initialize", {step, lifetimePair(s.contact(), s.contact())});
        lifetimeExpect("a solver of the island's world's contacts",
                       [&] { Registry::set(*lifetimeGet(s.world, "m_island").object(), "m_contactSolver", solver); },
                       "The island's world is kept by this physics.dynamics.contacts.P2ContactSolver: the island "
                       "cannot hold it");
    }
    // The solver and the scene ended with the block. The world can be gone only if the refused
    // write has left nothing behind in the island.
    plindex::releasePhysicsHolds();
    EXPECT_TRUE(world.expired());
}

// A record the world already holds (a body's user datum) refuses, before anything changes, a
// pointer into that world: held, the world would keep itself; not held, it could go first.
TEST_F(HandleLifetimeTest, ARecordTheWorldHoldsRefusesAPointerIntoIt) {
    // The holder is given by its class, so the loop can make the record and also name it in the
    // expected text. One class appears twice, because a definition can be filled by a field or by
    // its method.
    struct Row {
        const char* holder;  // the record's class
        std::function<void(LifetimeScene& s, const Value& record)> write;
    };
    const Row rows[] = {
        {"physics.dynamics.joints.P2RevoluteJointDef",
         [](LifetimeScene& s, const Value& d) { Registry::set(*d.object(), "bodyA", s.bodyB); }},
        {"physics.dynamics.joints.P2RevoluteJointDef",
         [](LifetimeScene& s, const Value& d) { lifetimeCall(d, "initialize", {s.bodyA, s.bodyB, lifetimeVec(0, 0)}); }},
        {"physics.collision.P2DistanceInput",
         [](LifetimeScene& s, const Value& i) { Registry::set(*i.object(), "transformA", lifetimeGet(s.bodyB, "m_xf")); }},
        {"physics.collision.P2DistanceProxy",
         [](LifetimeScene& s, const Value& p) { lifetimeCall(p, "set", {lifetimeCall(s.fixtureB, "getShape")}); }},
        {"physics.dynamics.P2FixtureDef",
         [](LifetimeScene& s, const Value& d) { Registry::set(*d.object(), "shape", lifetimeCall(s.fixtureB, "getShape")); }},
        {"physics.collision.P2TOIInput",
         [](LifetimeScene& s, const Value& i) {
             // The proxy holds the shape already when it is handed over. The record has to look
             // through the proxy to see that it leads back to the world.
             Value proxy = lifetimeMake("physics.collision.P2DistanceProxy");
             lifetimeCall(proxy, "set", {lifetimeCall(s.fixtureB, "getShape")});
             Registry::set(*i.object(), "proxyA", proxy);
         }},
        {"physics.collision.P2SeparationFunction",
         [](LifetimeScene& s, const Value& f) {
             Value proxy = lifetimeMake("physics.collision.P2DistanceProxy");
             lifetimeCall(proxy, "set", {lifetimeCall(s.fixtureB, "getShape")});
             Registry::set(*f.object(), "m_proxyA", proxy);
         }},
    };
    for (const Row& row : rows) {
        std::weak_ptr<void> worldKept;
        {
            LifetimeScene s;
            worldKept = static_cast<core::NativeBox*>(s.world.object().get())->keep();
            Value record = lifetimeMake(row.holder);
            // The record is stored in the world while it is still empty. The order matters:
            // afterwards the world is its keeper, and each pointer written into it is judged
            // against that.
            Registry::set(*s.bodyA.object(), "m_userData", record);
            const std::string refusal = std::string("The ") + row.holder + " is kept by what it would hold: ";
            try {
                row.write(s, record);
                // Reached only when the write was accepted; that is recorded as a failure, since
                // no error was thrown for the check below.
                ADD_FAILURE() << row.holder << ": worked";
            } catch (const core::ScriptError& e) {
                // Only the beginning is compared. What would be held differs from row to row and
                // is named at the end of the text.
                EXPECT_EQ(std::string(e.what()).substr(0, refusal.size()), refusal) << e.what();
            }
        }
        EXPECT_TRUE(worldKept.expired()) << row.holder << ": the world keeps itself alive";
    }
}

// Two worlds whose stacks each hold the other's body would keep each other: the second write is
// refused before anything changes, and both worlds go with the script's handles.
TEST_F(HandleLifetimeTest, WorldsHoldingEachOthersBodiesAreRefused) {
    std::weak_ptr<void> first, second;
    {
        LifetimeScene a, b;
        first = static_cast<core::NativeBox*>(a.world.object().get())->keep();
        second = static_cast<core::NativeBox*>(b.world.object().get())->keep();
        // The first write is allowed: world A may keep world B as long as B does not lead back to
        // A.
        Registry::set(*a.world.object(), "s_stack", Value(core::Array::make({b.bodyA})));
        lifetimeExpect("the other world's stack",
                       [&] { Registry::set(*b.world.object(), "s_stack", Value(core::Array::make({a.bodyA}))); },
                       "A world given here keeps what would hold it: refused");
        const Value stack = lifetimeGet(b.world, "s_stack");
        // The refused array must not have been stored in part. None of the entries in the stack
        // may be the other world's body.
        for (const Value& body : stack.array()->items) EXPECT_NE(body, a.bodyA);
    }
    plindex::releasePhysicsHolds();
    EXPECT_TRUE(first.expired());
    EXPECT_TRUE(second.expired());
}

namespace {
/// A world by name of static bodies, each given one edge fixture (whose own shape is a copy of
/// the edge given, kept by the world while the fixture lives).
struct EdgeWorld {
    // The bodies come from a definition as it stands, whose type is static, so nothing moves. The
    // edges lie on the x axis, given by their two ends.
    Value world = lifetimeMake("physics.dynamics.P2World", {lifetimeVec(0, 0), false});
    Value body() { return lifetimeCall(world, "createBody", {lifetimeMake("physics.dynamics.P2BodyDef")}); }
    void step() { lifetimeCall(world, "step", {1.0 / 60, 3, 3}); }
    static Value edge(double x0, double x1) {
        return lifetimeMake("physics.collision.shapes.P2EdgeShape", {lifetimeVec(x0, 0), lifetimeVec(x1, 0)});
    }
    static Value edgeFixture(const Value& body, double x0, double x1) {
        // The edge passed in is a temporary. The fixture has its own copy, so the edge a test
        // links is the one read from the fixture and not the one made here.
        return lifetimeCall(body, "createFixture2", {edge(x0, x1), 0.0});
    }
};
}  // namespace

// A link by name between edges is tied to the lives of the edges it names, not to the handles it
// was given: whichever way it was set and however the edge it names ends, a read through a new
// handle on the linking edge (a fixture's own shape) is the script error that the edge is gone,
// never freed memory; while that edge lives, the read gives it, and the handle it gives goes with it.
TEST_F(HandleLifetimeTest, EdgeLinksByNameGoWithTheEdgesTheyName) {
    struct Route {
        const char* name;
        bool next;  ///< which link of the first edge it sets
        // The third argument is a body that takes no other part. connectEdges is a method of a
        // body, and using one without edges keeps it apart from the lives being tested.
        std::function<void(const Value& first, const Value& second, const Value& bystander)> link;
    };
    auto corner = [](const char* method) {
        return [method](const Value& first, const Value& second, const Value&) {
            // The method takes the neighbour first, then two vectors and a flag for the corner.
            // The values do not matter here; what is tested is the link to the neighbour.
            lifetimeCall(first, method, {second, lifetimeVec(0, 0), lifetimeVec(1, 0), true});
        };
    };
    auto field = [](const char* member) {
        return [member](const Value& first, const Value& second, const Value&) {
            Registry::set(*first.object(), member, second);
        };
    };
    const std::vector<Route> routes = {
        {"connectEdges", true,
         [](const Value& first, const Value& second, const Value& bystander) {
             lifetimeCall(bystander, "connectEdges", {first, second, 0.0});
         }},
        {"setNextEdge", true, corner("setNextEdge")},
        {"setPrevEdge", false, corner("setPrevEdge")},
        {"m_nextEdge written", true, field("m_nextEdge")},
        {"m_prevEdge written", false, field("m_prevEdge")},
    };
    // The ways the named edge can end. Four of them end it before the link is read; in the last
    // the edge outlives its handle, is read through the link and is ended afterwards.
    enum class End { FixtureDestroyed, BodyDestroyed, WorldGone, HandleDropped, Lives };
    const std::vector<std::pair<End, const char*>> ends = {
        {End::FixtureDestroyed, "its fixture destroyed"},
        {End::BodyDestroyed, "its body destroyed"},
        {End::WorldGone, "its world gone"},
        {End::HandleDropped, "its handle dropped (an edge made alone)"},
        {End::Lives, "its handle dropped (a fixture's shape, which lives on)"},
    };
    for (const Route& route : routes)
        for (const auto& [end, endName] : ends) {
            // Five routes by five endings give 25 cases, so the text of a failure carries both
            // names.
            const std::string row = std::string(route.name) + ", the edge named " + endName;
            EdgeWorld w;
            const Value bodyA = w.body(), bodyC = w.body();
            const Value fixtureA = EdgeWorld::edgeFixture(bodyA, -5, 0);
            std::weak_ptr<void> otherWorld;
            {
                std::optional<EdgeWorld> other;
                // A second world is made only for the ending that needs one, because the named
                // edge has to go with its world while the linking edge stays.
                if (end == End::WorldGone) other.emplace();
                EdgeWorld& home = other ? *other : w;
                Value bodyB = home.body();
                Value fixtureB = EdgeWorld::edgeFixture(bodyB, 0, 5);
                // An edge made alone goes with its handle. For the other endings the edge is the
                // shape of a fixture, which lives as long as its fixture does, whoever lets go of
                // the handle.
                Value second =
                    end == End::HandleDropped ? EdgeWorld::edge(0, 5) : lifetimeCall(fixtureB, "getShape");
                // The handle on the linking edge is a temporary, and later reads make a new one.
                // The link must therefore belong to the edge itself and not to the handle it was
                // set through.
                route.link(lifetimeCall(fixtureA, "getShape"), second, bodyC);
                // A step with the link in place, so that the physics has met it before the named
                // edge ends.
                w.step();
                if (end == End::FixtureDestroyed) lifetimeCall(bodyB, "DestroyFixture", {fixtureB});
                if (end == End::BodyDestroyed) lifetimeCall(home.world, "destroyBody", {bodyB});
                if (other) otherWorld = static_cast<core::NativeBox*>(other->world.object().get())->keep();
                if (end == End::Lives) {
                    // Read through new handles on both edges, then the edge named ends.
                    second = Value();
                    Value named = lifetimeCall(lifetimeCall(fixtureA, "getShape"),
                                               route.next ? "getNextEdge" : "getPrevEdge");
                    ASSERT_FALSE(named.isNull()) << row;
                    // From x = 0 to 5 the edge has the length 5, which shows that the link leads
                    // to the right edge and that its points can be read.
                    EXPECT_EQ(lifetimeCall(named, "getLength").toFloat(), 5.0) << row;
                    lifetimeCall(home.world, "destroyBody", {bodyB});
                    // The handle that the link gave is no better than another: once the fixture
                    // has gone it reports the destroyed owner.
                    lifetimeExpect(
                        row + ", the edge read before", [&] { lifetimeCall(named, "getLength"); },
                        "P2EdgeShape belongs to a destroyed P2Fixture");
                }
            }
            if (end == End::WorldGone) {
                ASSERT_TRUE(otherWorld.expired()) << row;
            }
            const std::string gone =
                std::string("P2EdgeShape: the ") + (route.next ? "next" : "previous") + " edge is gone";
            // The link is read both by the method and as a field. Should a read give an edge after
            // all, the helper goes on to use it, so that memory already freed would be touched.
            for (const char* read :
                 {route.next ? "getNextEdge" : "getPrevEdge", route.next ? "m_nextEdge" : "m_prevEdge"})
                lifetimeExpect(
                    row + ", read by " + read,
                    [&] {
                        const Value shapeA = lifetimeCall(fixtureA, "getShape");
                        const Value named =
                            read[0] == 'm' ? lifetimeGet(shapeA, read) : lifetimeCall(shapeA, read);
                        if (!named.isNull()) lifetimeCall(named, "getLength");
                    },
                    gone);
        }
}

// The records of links are pruned as they grow, only of linking edges that have ended: a record
// whose named edge has ended still says so, however many links were set after it.
TEST_F(HandleLifetimeTest, AnEndedEdgesLinkSaysSoAfterTheRecordsArePruned) {
    EdgeWorld w;
    const Value bodyA = w.body(), bodyB = w.body();
    const Value fixtureA = EdgeWorld::edgeFixture(bodyA, -5, 0);
    Registry::set(*lifetimeCall(fixtureA, "getShape").object(), "m_nextEdge",
                  lifetimeCall(EdgeWorld::edgeFixture(bodyB, 0, 5), "getShape"));
    // The named edge ends before the many links are made. Its record then belongs to an edge that
    // is gone, while the edge that links to it lives on.
    lifetimeCall(w.world, "destroyBody", {bodyB});
    for (int i = 0; i < 4200; ++i)
        Registry::set(*EdgeWorld::edge(0, 1).object(), "m_nextEdge", EdgeWorld::edge(1, 2));
    lifetimeExpect(
        "the next edge, read after the pruning",
        [&] {
            const Value named = lifetimeCall(lifetimeCall(fixtureA, "getShape"), "getNextEdge");
            if (!named.isNull()) lifetimeCall(named, "getLength");
        },
        "P2EdgeShape: the next edge is gone");
}

// A node's link by name is tied to the life of the node it names, as an edge's is: a node made
// alone goes with its handle, a tree's node with its freeing or its tree; while it lives, a read
// gives it, and the handle it gives reads as destroyed once the tree frees it.
TEST_F(HandleLifetimeTest, NodeLinksByNameGoWithTheNodesTheyName) {
    const char* nodeClass = "physics.collision.P2DynamicTreeNode";
    enum class End { Freed, TreeGone, HandleDropped, Lives };
    const std::vector<std::pair<End, const char*>> ends = {
        {End::Freed, "a tree's node freed, its memory taken again"},
        {End::TreeGone, "a tree's node, its tree gone"},
        {End::HandleDropped, "a node made alone, its handle dropped"},
        {End::Lives, "a tree's node, its handle dropped (it lives on)"},
    };
    for (const char* link : {"parent", "child1", "child2"})
        for (const auto& [end, endName] : ends) {
            const std::string row = std::string(link) + " written, the node named " + endName;
            const Value node = lifetimeMake(nodeClass);
            std::weak_ptr<void> treeKept;
            {
                Value tree = lifetimeMake("physics.collision.P2DynamicTree");
                treeKept = static_cast<core::NativeBox*>(tree.object().get())->keep();
                // A node from the tree belongs to the tree and can be freed by it, while one made
                // by name has its handle as the only owner.
                Value named =
                    end == End::HandleDropped ? lifetimeMake(nodeClass) : lifetimeCall(tree, "allocateNode");
                Registry::set(*node.object(), link, named);
                if (end == End::Freed) {
                    lifetimeCall(tree, "freeNode", {named});
                    named = Value();
                    // Taking a node again right after the release may give the same memory. The
                    // link must still say that its node is gone and not lead to the new one.
                    EXPECT_FALSE(lifetimeCall(tree, "allocateNode").isNull());
                }
                if (end == End::Lives) {
                    named = Value();
                    Value read = lifetimeGet(node, link);
                    ASSERT_FALSE(read.isNull()) << row;
                    // Written through the handle that the link gave and read through a second one
                    // from the same link, so both have to stand for one node.
                    Registry::set(*read.object(), "userData", Value(5));
                    EXPECT_EQ(lifetimeGet(lifetimeGet(node, link), "userData"), Value(5)) << row;
                    // The tree frees the node through the handle read from the link. That handle
                    // then reports a destroyed node, and the link reports that it is gone.
                    lifetimeCall(tree, "freeNode", {read});
                    lifetimeExpect(
                        row + ", the node read before", [&] { lifetimeGet(read, "userData"); },
                        "P2DynamicTreeNode is destroyed");
                }
            }
            if (end == End::TreeGone) {
                ASSERT_TRUE(treeKept.expired()) << row;
            }
            lifetimeExpect(
                row,
                [&] {
                    const Value named = lifetimeGet(node, link);
                    // A read that gave a node would be followed by a use of it, so that a node
                    // already freed is touched and not merely named.
                    if (!named.isNull()) lifetimeGet(named, "userData");
                },
                std::string("P2DynamicTreeNode: the ") + link + " node is gone");
        }
}

// A contact handed an edge of its own world by name names it without holding it: it reads that
// edge's vertices while the edge lives, whatever handles on it were let go, and none once its
// fixture is destroyed.
TEST_F(HandleLifetimeTest, AContactNamesAnEdgeOfItsWorldWhileThatLives) {
    LifetimeScene s;
    Value ground = s.body(0, 0);
    // A static ground with two edges: the one at y = 0 meets the box and gives the contact, and
    // the one at y = 3 is what the contact is handed afterwards.
    lifetimeCall(ground, "setType", {0});
    lifetimeShapeOn(ground, lifetimeEdge(-2, 0, 2, 0));
    const Value named = lifetimeCall(ground, "createFixture2", {lifetimeEdge(-2, 3, 2, 3), 1.0});
    Value box = lifetimeMake("physics.collision.shapes.P2PolygonShape");
    lifetimeCall(box, "setAsBox", {0.5, 0.5});
    const Value shape = lifetimeShapeOn(s.bodyA, box);
    s.step();
    const Value contact = lifetimeContactOfClass(s.world, "P2PolyAndEdgeContact");
    Value xf = lifetimeMake("physics.common.math.P2Transform");
    lifetimeCall(xf, "setIdentity");
    lifetimeCall(
        contact, "p2CollidePolyAndEdge",
        {lifetimeMake("physics.collision.P2Manifold"), lifetimeCall(named, "getShape"), xf, shape, xf});
    const Value vertex = lifetimeGet(contact, "m_v1");
    ASSERT_FALSE(vertex.isNull()) << "the edge named lives";
    // The height 3 belongs to the edge that was handed over. A 0 would mean that the contact still
    // showed its own edge.
    EXPECT_EQ(lifetimeGet(vertex, "y").toFloat(), 3.0);
    lifetimeCall(ground, "DestroyFixture", {named});
    // Not an error but null: the contact itself lives on, and the edge it was handed is the only
    // thing that has ended.
    EXPECT_TRUE(lifetimeGet(contact, "m_v1").isNull()) << "the edge named is gone";
}

namespace {
/// The ways a holder ends the storage an object inside it lives in.
enum class StorageEnd { HolderDestroyed, Remade, GrownByItsCode, GrownByAStep, Dropped };
const char* storageEndName(StorageEnd end) {
    switch (end) {
        case StorageEnd::HolderDestroyed: return "the holder destroyed";
        case StorageEnd::Remade: return "the holder remade";
        case StorageEnd::GrownByItsCode: return "grown by the holder's own code";
        case StorageEnd::GrownByAStep: return "grown by a step";
        case StorageEnd::Dropped: return "the holder dropped";
    }
    return "";
}
/// A handle by name on an object inside a holder: what ends its storage each way the holder has
/// (with the script error a use then answers, empty where the handle keeps what it reads), and that
/// use.
struct TakenInside {
    // What the test holds on to. The object it names lies inside another one, whose end is brought
    // about by the functions below.
    Value handle;
    std::vector<std::tuple<StorageEnd, std::function<void()>, std::string>> ends;
    // Run once before the storage ends, when it must work, and once after, when it must give the
    // text that belongs to that way of ending.
    std::function<void(const Value&)> use;
};
struct StorageRoute {
    const char* name;
    std::function<TakenInside()> take;
};

/// A world by name with a static ground and `count` unit boxes in a row on it, each overlapping
/// the next, so that one island holds them all.
struct RowOfBoxes {
    // The handle is kept behind a shared pointer so that a row's functions can drop it. Setting
    // the Value to empty there lets the script's hold go for all who share it.
    std::shared_ptr<Value> world = std::make_shared<Value>(lifetimeMake("physics.dynamics.P2World", {lifetimeVec(0, -10), true}));
    explicit RowOfBoxes(int count) {
        // The scene made here is used for its helper, but building it also adds its two jointed
        // boxes to the world and steps once. The ground's top is at y = -1 + 0.5 = -0.5, where the
        // boxes of the row, half a unit high from their centres, come to stand.
        Value ground = LifetimeScene(*world).body(0, -1);
        lifetimeCall(ground, "setType", {0});
        Value shape = lifetimeMake("physics.collision.shapes.P2PolygonShape");
        lifetimeCall(shape, "setAsBox", {50.0, 0.5});
        lifetimeCall(ground, "createFixture2", {shape, 0.0});
        add(count, 0);
        // Two steps after the boxes are in place, so that their contacts are found and solved, and
        // the solver and the pair buffer have entries to take.
        for (int i = 0; i < 2; ++i) step();
    }
    static void add(const Value& world, int count, double y) {
        LifetimeScene scene(world);
        // Boxes of width 1 at distances of 0.9 overlap by 0.1, and so do the rows that grow() puts
        // above at 0.9 and 1.8.
        for (int i = 0; i < count; ++i) LifetimeScene::box(scene.body(i * 0.9, y));
    }
    void add(int count, double y) { add(*world, count, y); }
    void step() const { lifetimeCall(*world, "step", {1.0 / 60, 3, 3}); }
    /// Adds 40 boxes in two rows above and steps 30 times: the island grows.
    static void grow(const Value& world) {
        add(world, 20, 0.9);
        add(world, 20, 1.8);
        // More touching boxes than before make the solver need more room than it had. It then
        // moves its constraints to new storage, and a handle on an old one has to notice.
        for (int i = 0; i < 30; ++i) lifetimeCall(world, "step", {1.0 / 60, 3, 3});
    }
    Value broadPhase() const { return lifetimeGet(lifetimeGet(*world, "m_contactManager"), "m_broadPhase"); }
    /// The world's touching contacts.
    Value touching() const {
        auto out = core::Array::make();
        // Only touching contacts are gathered, because those have manifold points for a solver to
        // work with.
        for (Value c = lifetimeCall(*world, "getContactList"); !c.isNull(); c = lifetimeCall(c, "getNext"))
            if (lifetimeCall(c, "isTouching").toBool()) out->push(c);
        return Value(out);
    }
};
Value firstOf(const Value& list) {
    // An empty list is recorded as a failure here, and null is returned, so the row goes on
    // without reading past the end.
    EXPECT_TRUE(list.isArray() && !list.array()->items.empty());
    return list.isArray() && !list.array()->items.empty() ? list.array()->items[0] : Value();
}
/// A 2x2 box by name.
Value lifetimeSquare() {
    Value polygon = lifetimeMake("physics.collision.shapes.P2PolygonShape");
    lifetimeCall(polygon, "setAsBox", {1.0, 1.0});
    return polygon;
}
/// A fixture made by name alone, filled with an edge (or a 2x2 box).
struct FixtureAlone {
    // Shared for the same reason as the world above: the ending that drops the fixture has to
    // reach the one handle that the row uses.
    std::shared_ptr<Value> fixture = std::make_shared<Value>(lifetimeMake("physics.dynamics.P2Fixture"));
    bool square = false;
    explicit FixtureAlone(bool square = false) : square(square) { create(); }
    void create() const {
        Value def = lifetimeMake("physics.dynamics.P2FixtureDef");
        // The edge runs from (0, 0) to (3, 4) and has the length 5, a value the rows can compare
        // exactly.
        Registry::set(*def.object(), "shape", square ? lifetimeSquare() : lifetimeEdge(0, 0, 3, 4));
        // The body is null, so no world stands behind the fixture. Calling this again on a filled
        // fixture replaces its shape, which is the ending called remade.
        lifetimeCall(*fixture, "create", {Value(), lifetimeMake("physics.common.math.P2Transform"), def});
    }
    /// Destroyed, remade by `create`, and dropped, each with what a use of a handle then answers.
    std::vector<std::tuple<StorageEnd, std::function<void()>, std::string>> ends(const std::string& gone,
                                                                                 const std::string& dropped) const {
        const std::shared_ptr<Value> f = fixture;
        // Destroying and remaking both end the old shape and give the same text. Dropping the
        // handle only ends the script's hold, and what follows depends on whether the handle under
        // test holds the fixture.
        return {{StorageEnd::HolderDestroyed, [f] { lifetimeCall(*f, "destroy"); }, gone},
                {StorageEnd::Remade, [self = *this] { self.create(); }, gone},
                {StorageEnd::Dropped, [f] { *f = Value(); }, dropped}};
    }
};
/// A broad phase by name with `count` proxies that overlap in a row, its pairs reported once.
Value broadPhaseWithPairs(const Value& broadPhase, int count, double from) {
    const Value none(core::closure(broadPhase.object(), 81, [](std::span<const Value>) { return Value(); }));
    for (int i = 0; i < count; ++i) {
        const double x = from + i * 0.5;
        // The boxes are one unit wide and start half a unit apart, so each overlaps its
        // neighbours. The datum is the box's own x.
        lifetimeCall(broadPhase, "createProxy", {lifetimeBox(x, 0, x + 1, 1), Value(x)});
    }
    // The report fills the pair buffer. Its function does nothing, since the rows are interested
    // in the buffer that is left.
    lifetimeCall(broadPhase, "updatePairs", {none});
    return broadPhase;
}
}  // namespace

// A handle by name on an object inside another (a fixture's shape, a solver's constraint, a broad
// phase's pair, a contact's manifold through a constraint, a definition's shape) carries the life
// of the storage it points into: once its holder frees, replaces or moves that storage (destroyed,
// remade, grown by its own code or by a world's step), a use of the handle is a script error; a
// holder the script drops lives on for the handle. Run under the sanitizers, any read of the old
// storage fails the suite.
TEST_F(HandleLifetimeTest, HandlesOnWhatAHolderKeepsEndWithTheStorageTheyPointInto) {
    const std::vector<StorageRoute> routes = {
        {"a fixture made alone: getShape, getLength",
         [] {
             FixtureAlone f;
             return TakenInside{lifetimeCall(*f.fixture, "getShape"), f.ends("P2EdgeShape is destroyed", ""),
                                [](const Value& s) { EXPECT_EQ(lifetimeCall(s, "getLength").toFloat(), 5.0); }};
         }},
        {"a fixture made alone: m_shape, m_v1",
         [] {
             FixtureAlone f;
             return TakenInside{lifetimeGet(*f.fixture, "m_shape"), f.ends("P2EdgeShape is destroyed", ""),
                                [](const Value& s) { EXPECT_EQ(lifetimeGet(lifetimeGet(s, "m_v1"), "x").toFloat(), 0.0); }};
         }},
        {"a fixture made alone: its shape linked by name as another edge's next",
         [] {
             FixtureAlone f;
             // The linking edge is the handle under test here, and it does not hold the fixture.
             // That is why dropping the fixture ends the link too, unlike in the two rows before.
             Value other = lifetimeEdge(-1, 0, 0, 0);
             Registry::set(*other.object(), "m_nextEdge", lifetimeCall(*f.fixture, "getShape"));
             // The link holds nothing: with the fixture's last handle dropped, the edge is gone too.
             const std::string gone = "P2EdgeShape: the next edge is gone";
             return TakenInside{other, f.ends(gone, gone), [](const Value& e) {
                                    EXPECT_EQ(lifetimeCall(lifetimeGet(e, "m_nextEdge"), "getLength").toFloat(), 5.0);
                                }};
         }},
        {"a fixture made alone: its shape held by a distance proxy, a distance",
         [] {
             FixtureAlone f(true);
             Value input = lifetimeDistanceInput();
             // Only the first proxy is set anew, from the square of the fixture. It is the same
             // 2x2 box as before, so the distance to the point at x = 3 stays 2.
             lifetimeCall(lifetimeGet(input, "proxyA"), "set", {lifetimeCall(*f.fixture, "getShape")});
             return TakenInside{input, f.ends("P2PolygonShape is destroyed", ""),
                                [](const Value& in) { EXPECT_EQ(lifetimeDistanceOf(in), 2.0); }};
         }},
        {"a fixture made alone: its shape held by a definition, a fixture made from it",
         [] {
             FixtureAlone f(true);
             Value def = lifetimeMake("physics.dynamics.P2FixtureDef");
             Registry::set(*def.object(), "shape", lifetimeCall(*f.fixture, "getShape"));
             return TakenInside{def, f.ends("P2PolygonShape is destroyed", ""), [](const Value& d) {
                                    Value made = lifetimeMake("physics.dynamics.P2Fixture");
                                    // The use makes a new fixture each time, because that is when
                                    // the definition's shape is copied. Its four vertices show
                                    // that the square was whole.
                                    lifetimeCall(made, "create", {Value(), lifetimeMake("physics.common.math.P2Transform"), d});
                                    EXPECT_EQ(lifetimeCall(lifetimeCall(made, "getShape"), "getVertexCount").toInt(), 4);
                                }};
         }},
        {"a sprite reader's shape definition: shape",
         [] {
             const platform::XmlDocument doc = platform::XmlDocument::parse(
                 R"(<animation id="0"><circle id="1" gid="3" sensor="false" data="4,8,8" density="1" fric="0" rest="0"/></animation>)");
             Value reader = Value(Registry::create("com.plindex.io.SpriteReader", {}));
             auto map = std::make_shared<Value>(lifetimeCall(
                 reader, "readShapes",
                 {core::box(std::make_shared<platform::XmlElement>(doc.firstElement())), Value(16.0), Value(16.0)}));
             // The shapes come back in a map by their identifier, and the circle in the text has
             // the identifier 1. The map and the definition are shared so that both can be dropped
             // together.
             auto def = std::make_shared<Value>(static_cast<core::IntMap*>(map->object().get())->table.get(1));
             // The radius in the text is 4 pixels and reads as 0.4 units, by the scale of ten
             // pixels to a unit. The shape's handle has to keep it when the map and the definition
             // have gone.
             return TakenInside{lifetimeGet(*def, "shape"),
                                {{StorageEnd::Dropped, [map, def] { *map = *def = Value(); }, ""}},
                                [](const Value& s) { EXPECT_EQ(lifetimeGet(s, "m_radius").toFloat(), 0.4); }};
         }},
        {"a world's solver constraint: friction read and written",
         [] {
             RowOfBoxes row(8);
             const std::shared_ptr<Value> world = row.world;
             return TakenInside{firstOf(lifetimeGet(lifetimeGet(*world, "m_contactSolver"), "m_constraints")),
                                {{StorageEnd::GrownByAStep, [world] { RowOfBoxes::grow(*world); },
                                  "P2ContactConstraint is destroyed"},
                                 {StorageEnd::Dropped, [world] { *world = Value(); }, ""}},
                                [](const Value& c) {
                                    // The constraint is written and read back, so the row covers
                                    // both directions. A write into old storage would be as bad as
                                    // a read.
                                    Registry::set(*c.object(), "friction", Value(0.25));
                                    EXPECT_EQ(lifetimeGet(c, "friction").toFloat(), 0.25);
                                }};
         }},
        {"a world's solver constraint: a point of it",
         [] {
             RowOfBoxes row(8);
             const std::shared_ptr<Value> world = row.world;
             const Value constraint = firstOf(lifetimeGet(lifetimeGet(*world, "m_contactSolver"), "m_constraints"));
             // A point is stored inside its constraint, one level further down. Its error
             // therefore names the constraint as the destroyed owner.
             return TakenInside{firstOf(lifetimeGet(constraint, "points")),
                                {{StorageEnd::GrownByAStep, [world] { RowOfBoxes::grow(*world); },
                                  "P2ContactConstraintPoint belongs to a destroyed P2ContactConstraint"},
                                 {StorageEnd::Dropped, [world] { *world = Value(); }, ""}},
                                [](const Value& p) { lifetimeGet(p, "normalImpulse"); }};
         }},
        {"a solver made by name: a constraint's friction",
         [] {
             RowOfBoxes row(8);
             const Value contacts = row.touching();
             auto solver = std::make_shared<Value>(lifetimeMake("physics.dynamics.contacts.P2ContactSolver"));
             Value step = lifetimeMake("physics.dynamics.P2TimeStep");
             Registry::set(*step.object(), "dt", Value(1.0 / 60));
             // The last argument is the number of contacts to use: one, although the array has
             // two. The solver then has room for few constraints, and setting it up with all of
             // them makes it move.
             lifetimeCall(*solver, "initialize", {step, lifetimePair(firstOf(contacts), firstOf(contacts)), Value(1)});
             return TakenInside{firstOf(lifetimeGet(*solver, "m_constraints")),
                                {{StorageEnd::GrownByItsCode,
                                  [solver, step, contacts] { lifetimeCall(*solver, "initialize", {step, contacts}); },
                                  "P2ContactConstraint is destroyed"},
                                 {StorageEnd::Dropped, [solver] { *solver = Value(); }, ""}},
                                [](const Value& c) { EXPECT_GT(lifetimeGet(c, "friction").toFloat(), 0.0); }};
         }},
        {"a world's broad phase: a pair's proxyA",
         [] {
             RowOfBoxes row(8);
             const std::shared_ptr<Value> world = row.world;
             return TakenInside{firstOf(lifetimeGet(row.broadPhase(), "m_pairBuffer")),
                                {{StorageEnd::GrownByAStep, [world] { RowOfBoxes::grow(*world); },
                                  "P2DynamicTreePair is destroyed"},
                                 {StorageEnd::Dropped, [world] { *world = Value(); }, ""}},
                                [](const Value& p) { lifetimeGet(p, "proxyA"); }};
         }},
        {"a broad phase made by name and given to a world: a pair's proxyA",
         [] {
             auto broadPhase = std::make_shared<Value>(lifetimeMake("physics.collision.P2DynamicTreeBroadPhase"));
             auto world = std::make_shared<Value>(lifetimeMake("physics.dynamics.P2World", {lifetimeVec(0, 0), true}));
             // The script made the broad phase and still holds it, while the world uses it. The
             // pair can thus lose its storage when the world goes, when a step makes the buffer
             // grow, or keep it when the script lets go.
             lifetimeCall(*world, "setBroadPhase", {*broadPhase});
             RowOfBoxes::add(*world, 4, 0);
             lifetimeCall(*world, "step", {1.0 / 60, 3, 3});
             return TakenInside{firstOf(lifetimeGet(*broadPhase, "m_pairBuffer")),
                                {{StorageEnd::HolderDestroyed, [world] { *world = Value(); }, "P2DynamicTreePair is destroyed"},
                                 {StorageEnd::GrownByAStep, [world] { RowOfBoxes::grow(*world); },
                                  "P2DynamicTreePair is destroyed"},
                                 {StorageEnd::Dropped, [broadPhase] { *broadPhase = Value(); }, ""}},
                                [](const Value& p) { lifetimeGet(p, "proxyA"); }};
         }},
        {"a broad phase made by name: a pair's proxyA",
         [] {
             auto broadPhase = std::make_shared<Value>(
                 broadPhaseWithPairs(lifetimeMake("physics.collision.P2DynamicTreeBroadPhase"), 2, 0));
             return TakenInside{firstOf(lifetimeGet(*broadPhase, "m_pairBuffer")),
                                {{StorageEnd::GrownByItsCode, [broadPhase] { broadPhaseWithPairs(*broadPhase, 10, 3); },
                                  "P2DynamicTreePair is destroyed"},
                                 {StorageEnd::Dropped, [broadPhase] { *broadPhase = Value(); }, ""}},
                                [](const Value& p) { EXPECT_FALSE(lifetimeGet(p, "proxyA").isNull()); }};
         }},
        {"a world's solver constraint: its contact's manifold",
         [] {
             RowOfBoxes row(8);
             const std::shared_ptr<Value> world = row.world;
             const Value constraint = firstOf(lifetimeGet(lifetimeGet(*world, "m_contactSolver"), "m_constraints"));
             // The body is taken from the constraint, so that it is certainly one of those the
             // contact joins. Destroying it ends that contact.
             const Value body = lifetimeGet(constraint, "bodyB");
             return TakenInside{lifetimeGet(constraint, "manifold"),
                                {{StorageEnd::HolderDestroyed,
                                  [world, body] {
                                      lifetimeCall(*world, "destroyBody", {body});
                                      // The pooled contact serves a new pair.
                                      RowOfBoxes::add(*world, 2, 3);
                                      lifetimeCall(*world, "step", {1.0 / 60, 3, 3});
                                  },
                                  "P2Manifold belongs to a destroyed P2Contact"},
                                 {StorageEnd::Dropped, [world] { *world = Value(); }, ""}},
                                [](const Value& m) { EXPECT_GT(lifetimeGet(m, "m_pointCount").toInt(), 0); }};
         }},
    };
    for (const StorageRoute& route : routes) {
        const size_t ways = route.take().ends.size();
        for (size_t i = 0; i < ways; ++i) {
            // Taken anew for each ending, since an ending uses up what it works on. The call
            // before the loop only serves to count the endings.
            TakenInside taken = route.take();
            const auto& [end, ending, text] = taken.ends[i];
            const std::string row = std::string(route.name) + ", " + storageEndName(end);
            // The use is run once with everything alive. Without this a row could pass on an error
            // that had nothing to do with the ending.
            lifetimeExpect(row + " (before)", [&] { taken.use(taken.handle); }, "");
            ending();
            lifetimeExpect(row, [&] { taken.use(taken.handle); }, text);
        }
    }
}

// A tree node's link written again with a node that took a freed node's memory names that node,
// which lives: it is another node than the one recorded, though at the same address.
TEST_F(HandleLifetimeTest, ANodeLinkWrittenWithANodeInAFreedNodesMemoryNamesIt) {
    const Value tree = lifetimeMake("physics.collision.P2DynamicTree");
    const Value node = lifetimeMake("physics.collision.P2DynamicTreeNode");
    Value first = lifetimeCall(tree, "allocateNode");
    // The bare address is kept, not a handle, so that it can be compared once the first node has
    // been freed.
    const void* at = core::unboxNative(first, &core::nativeClassInfo<physics::P2DynamicTreeNode>());
    Registry::set(*node.object(), "parent", first);
    // The link now has a record of a node that has ended. The second write must replace that
    // record and not be taken for the same node because the address is equal.
    lifetimeCall(tree, "freeNode", {first});
    first = Value();
    const Value second = lifetimeCall(tree, "allocateNode");
    ASSERT_EQ(core::unboxNative(second, &core::nativeClassInfo<physics::P2DynamicTreeNode>()), at)
        << "the tree reuses the freed node's memory";
    Registry::set(*node.object(), "parent", second);
    EXPECT_EQ(lifetimeGet(node, "parent"), second);
    Registry::set(*second.object(), "userData", Value(7));
    // The datum is written through the second handle and read through the link, so the two must
    // lead to one living node.
    EXPECT_EQ(lifetimeGet(lifetimeGet(node, "parent"), "userData"), Value(7));
}

namespace {
/// A vector by name inside storage that its holder ends: the handle, and each way the holder ends
/// that storage. The script lets go of the handle before the storage ends (a polygon keeps its
/// arrays in place only while a script holds one of its vertices).
struct SharedFromStorage {
    // The test reads the coordinates and hands the vector over, then empties this handle. Nothing
    // but the second holder is left with it when the storage ends.
    Value vector;
    std::vector<std::pair<std::string, std::function<void()>>> ends;
};
struct SharingRoute {
    const char* name;
    // The number picks the way of ending for which the objects are built. Only the circle's route
    // looks at it; the others build the same thing each time.
    std::function<SharedFromStorage(int way)> take;
};
/// A second holder handed that vector: `give` hands it over and answers the holder's work after
/// the storage ended (the physics reading what the holder keeps), which answers the coordinates
/// the holder reads of what it was given.
struct SecondHolder {
    const char* name;
    std::function<std::function<std::pair<double, double>()>(const Value&)> give;
};
// The coordinates as plain numbers, so they can be compared after the vector they were read from
// has ended.
std::pair<double, double> coordinatesOf(const Value& v) {
    return {lifetimeGet(v, "x").toFloat(), lifetimeGet(v, "y").toFloat()};
}
Value identityTransform() {
    Value xf = lifetimeMake("physics.common.math.P2Transform");
    lifetimeCall(xf, "setIdentity");
    return xf;
}
/// A solver made by name, initialized with one contact of a row of boxes: initialized again with
/// all of them, its constraints move.
SharedFromStorage ofSolverMadeByName(const std::function<Value(const Value&)>& inside) {
    RowOfBoxes row(8);
    const Value contacts = row.touching();
    auto solver = std::make_shared<Value>(lifetimeMake("physics.dynamics.contacts.P2ContactSolver"));
    Value step = lifetimeMake("physics.dynamics.P2TimeStep");
    Registry::set(*step.object(), "dt", Value(1.0 / 60));
    // One contact at first and all of them in the ending, which makes the solver move its
    // constraints. The vector to be shared is picked out of the first constraint by the function
    // passed in.
    lifetimeCall(*solver, "initialize", {step, lifetimePair(firstOf(contacts), firstOf(contacts)), Value(1)});
    return {inside(firstOf(lifetimeGet(*solver, "m_constraints"))),
            {{"the solver initialized with more contacts",
              [solver, step, contacts] { lifetimeCall(*solver, "initialize", {step, contacts}); }}}};
}
/// The centre of a circle fixture's shape, with each way the fixture's shape goes: the fixture a
/// body's of a world, or made by name alone on that body, or on none.
SharedFromStorage ofCircleFixture(int way) {
    auto world = std::make_shared<Value>(lifetimeMake("physics.dynamics.P2World", {lifetimeVec(0, 0), false}));
    const Value body = LifetimeScene(*world).body(0, 0);
    const Value circle = lifetimeMake("physics.collision.shapes.P2CircleShape", {0.5});
    // The centre is set to x = 0.25, so that a vector that was cleared could not pass for the one
    // given.
    Registry::set(*lifetimeGet(circle, "m_p").object(), "x", Value(0.25));
    Value fixture;
    // Ways 0 and 1 need a fixture that the body lists, since the world or the body ends it. Ways 2
    // and 3 need one made by name, on the body or on none, since such a fixture is ended by its
    // own destroy.
    if (way < 2) {
        fixture = lifetimeCall(body, "createFixture2", {circle, 1.0});
    } else {
        fixture = lifetimeMake("physics.dynamics.P2Fixture");
        Value def = lifetimeMake("physics.dynamics.P2FixtureDef");
        Registry::set(*def.object(), "shape", circle);
        lifetimeCall(fixture, "create", {way == 2 ? body : Value(), identityTransform(), def});
    }
    // All four endings are listed whatever the way, so the caller can count them. Only the one at
    // the index given fits the fixture that was built.
    return {lifetimeGet(lifetimeCall(fixture, "getShape"), "m_p"),
            {{"world.destroyBody(b)", [world, body] { lifetimeCall(*world, "destroyBody", {body}); }},
             {"b.DestroyFixture(f)", [body, fixture] { lifetimeCall(body, "DestroyFixture", {fixture}); }},
             {"f.destroy(), f made alone on the body", [fixture] { lifetimeCall(fixture, "destroy"); }},
             {"f.destroy(), f made alone", [fixture] { lifetimeCall(fixture, "destroy"); }}}};
}
}  // namespace

// A second holder handed by name a vector that lives in storage its first holder ends (a
// solver's constraints, a fixture's shape, a polygon's arrays) keeps a copy: it goes on reading
// the values it was given, never the storage. Run under the sanitizers, a holder that aliased the
// storage reads freed memory and fails the suite.
TEST_F(HandleLifetimeTest, AHolderHandedAVectorFromStorageThatEndsKeepsACopy) {
    const std::vector<SharingRoute> routes = {
        {"a constraint's normal of a solver made by name",
         [](int) { return ofSolverMadeByName([](const Value& c) { return lifetimeGet(c, "normal"); }); }},
        {"a constraint's points[0].rA of a solver made by name",
         [](int) {
             return ofSolverMadeByName([](const Value& c) { return lifetimeGet(firstOf(lifetimeGet(c, "points")), "rA"); });
         }},
        {"a constraint's normal of a world's own solver",
         [](int) {
             RowOfBoxes row(8);
             const std::shared_ptr<Value> world = row.world;
             return SharedFromStorage{
                 lifetimeGet(firstOf(lifetimeGet(lifetimeGet(*world, "m_contactSolver"), "m_constraints")), "normal"),
                 {{"the world given 60 bodies and stepped", [world] {
                       // One more row of boxes high up before the world is grown by 40, so that
                       // the solver's storage is sure to be outgrown.
                       RowOfBoxes::add(*world, 20, 2.7);
                       RowOfBoxes::grow(*world);
                   }}}};
         }},
        {"the centre of a circle fixture's shape", ofCircleFixture},
        {"a polygon's vertex",
         [](int) {
             const Value polygon = lifetimeSquare();
             std::vector<Value> eight;
             for (int i = 0; i < 8; ++i)
                 eight.push_back(lifetimeVec(std::cos(i * M_PI / 4), std::sin(i * M_PI / 4)));
             return SharedFromStorage{firstOf(lifetimeGet(polygon, "m_vertices")),
                                      {{"poly.setAsArray(8 vertices)", [polygon, eight] {
                                            lifetimeCall(polygon, "setAsArray", {Value(std::make_shared<core::Array>(eight))});
                                        }}}};
         }},
    };
    const std::vector<SecondHolder> holders = {
        {"new P2EdgeShape(v, (3, 3)), computeAABB",
         [](const Value& v) {
             // The edge is made while the vector lives, and the inner function is run after its
             // storage has ended. Computing the box makes the physics read the end point, and then
             // it is read by name.
             return [edge = lifetimeMake("physics.collision.shapes.P2EdgeShape", {v, lifetimeVec(3, 3)})] {
                 lifetimeCall(edge, "computeAABB", {lifetimeMake("physics.collision.P2AABB"), identityTransform()});
                 return coordinatesOf(lifetimeGet(edge, "m_v1"));
             };
         }},
        {"an edge's m_v1 written, computeAABB",
         [](const Value& v) {
             const Value edge = lifetimeEdge(0, 0, 3, 3);
             Registry::set(*edge.object(), "m_v1", v);
             return [edge] {
                 lifetimeCall(edge, "computeAABB", {lifetimeMake("physics.collision.P2AABB"), identityTransform()});
                 return coordinatesOf(lifetimeGet(edge, "m_v1"));
             };
         }},
        {"world2.setGravity(v), world2.step",
         [](const Value& v) {
             const Value world = lifetimeMake("physics.dynamics.P2World", {lifetimeVec(0, 0), false});
             // A box on a body gives the step something to pull, so the stored gravity is used by
             // the physics and not just read back.
             LifetimeScene::box(LifetimeScene(world).body(0, 0));
             lifetimeCall(world, "setGravity", {v});
             return [world] {
                 lifetimeCall(world, "step", {1.0 / 60, 3, 3});
                 return coordinatesOf(lifetimeCall(world, "getGravity"));
             };
         }},
        {"a body definition's position, a body made from it",
         [](const Value& v) {
             const Value def = lifetimeMake("physics.dynamics.P2BodyDef");
             Registry::set(*def.object(), "position", v);
             // The new world is made inside the work, after the storage has gone, so the
             // definition's position is read at that time and not earlier.
             return [def] {
                 const Value world = lifetimeMake("physics.dynamics.P2World", {lifetimeVec(0, 0), false});
                 return coordinatesOf(lifetimeCall(lifetimeCall(world, "createBody", {def}), "getPosition"));
             };
         }},
        {"a polygon's setAsOrientedBox centre, a copy of the polygon",
         [](const Value& v) {
             const Value polygon = lifetimeMake("physics.collision.shapes.P2PolygonShape");
             lifetimeCall(polygon, "setAsOrientedBox", {0.5, 0.5, v, 0.0});
             // The vector is the centre of the box. It comes back as the centroid of a copy, so
             // the polygon's stored value has gone through the physics once more.
             return [polygon] { return coordinatesOf(lifetimeGet(lifetimeCall(polygon, "copy"), "m_centroid")); };
         }},
    };
    for (const SharingRoute& route : routes) {
        // Built with way 0 only to learn how many endings the route has.
        const size_t ways = route.take(0).ends.size();
        for (const SecondHolder& holder : holders) {
            for (size_t i = 0; i < ways; ++i) {
                SharedFromStorage taken = route.take(int(i));
                const std::string row = std::string(route.name) + " given to " + holder.name + ", " + taken.ends[i].first;
                // Read before anything is handed over. These numbers are what the second holder
                // must still give in the end.
                const std::pair<double, double> given = coordinatesOf(taken.vector);
                std::function<std::pair<double, double>()> work = holder.give(taken.vector);
                // The script's handle goes before the storage ends. A handle still held would make
                // a polygon refuse to grow, and the ending would not take place.
                taken.vector = Value();
                taken.ends[i].second();
                // The result is compared exactly, as a copy has the same bits. An error from the
                // work would fail the row too, because none is expected.
                lifetimeExpect(row, [&] { EXPECT_EQ(work(), given) << row; }, "");
            }
        }
    }
}

// A screen bounds box handed to a world from a tree node, whose memory the tree gives the next
// node it allocates, stays the box it was given.
TEST_F(HandleLifetimeTest, AWorldsScreenBoundsFromATreeNodeStayTheBoxGiven) {
    const Value tree = lifetimeMake("physics.collision.P2DynamicTree");
    const Value world = lifetimeMake("physics.dynamics.P2World", {lifetimeVec(0, 0), false});
    Value node = lifetimeCall(tree, "allocateNode");
    Registry::set(*node.object(), "aabb", lifetimeBox(0, 0, 1, 1));
    // The world takes the box straight from inside the node. The node is freed next and its memory
    // is handed to another node with another box.
    Registry::set(*world.object(), "m_aabb", lifetimeGet(node, "aabb"));
    lifetimeCall(tree, "freeNode", {node});
    node = lifetimeCall(tree, "allocateNode");
    // A different box goes into the node that may lie at the same address. Had the world kept the
    // address, its bounds would now end at (6, 6).
    Registry::set(*node.object(), "aabb", lifetimeBox(5, 5, 6, 6));
    lifetimeExpect("world.m_aabb", [&] {
        // The upper corner of the first box was (1, 1), and that is what the world has to show.
        EXPECT_EQ(coordinatesOf(lifetimeGet(lifetimeGet(world, "m_aabb"), "upperBound")), std::make_pair(1.0, 1.0));
    }, "");
}

// Lives and serials never wrap in a program's run: a handle made for one life cannot match a later one.
static_assert(std::is_same_v<decltype(physics::newStorageLife()), std::uint64_t> &&
              std::is_same_v<decltype(core::NativeLife::serial), std::uint64_t> &&
              std::is_same_v<decltype(physics::P2Fixture::m_serial), std::uint64_t> &&
              std::is_same_v<decltype(physics::P2Contact::m_serial), std::uint64_t> &&
              std::is_same_v<decltype(physics::P2DynamicTreeNode::serial), std::uint64_t> &&
              std::is_same_v<decltype(physics::P2ControllerEdge::serial), std::uint64_t>);

// An engine record that keeps a shared physics object given by name (a constructor's argument, a
// field written) keeps a copy of a fixture's shape: once the fixture goes it reads the shape it
// was given, never the freed one.
TEST_F(HandleLifetimeTest, ARecordHandedAFixturesShapeKeepsACopy) {
    using Holder = std::function<std::function<Value()>(const Value&)>;
    const std::vector<std::pair<const char*, Holder>> holders = {
        {"a wireframe made with it",
         [](const Value& shape) {
             const Value w = lifetimeMake("com.plindex.models.scene.Wireframe",
                                          {0.0, 0.0, 1.0, 1.0, Value(core::Array::make()), shape});
             // The function returned reads the record's field when it is called, which is after
             // the fixture has gone. The record is captured, so it lives until then.
             return [w] { return lifetimeGet(w, "shape2"); };
         }},
        {"a wireframe's shape2 written",
         [](const Value& shape) {
             const Value w = lifetimeMake("com.plindex.models.scene.Wireframe",
                                          {0.0, 0.0, 1.0, 1.0, Value(core::Array::make()), Value()});
             // The wireframe was made with null for its shape, so the value read later can come
             // only from this write.
             Registry::set(*w.object(), "shape2", shape);
             return [w] { return lifetimeGet(w, "shape2"); };
         }},
        {"a region definition's shape written",
         [](const Value& shape) {
             const Value d = lifetimeMake("com.plindex.models.scene.RegionDef",
                                          {Value(core::Array::make()), 1, Value(std::string("r")), 0.0, 0.0, 0, Value()});
             Registry::set(*d.object(), "shape", shape);
             return [d] { return lifetimeGet(d, "shape"); };
         }},
        {"a terrain definition's shape written",
         [](const Value& shape) {
             const Value d = lifetimeMake("com.plindex.models.scene.TerrainDef",
                                          {Value(core::Array::make()), 1, Value(std::string("t")), 0.0, 0.0, 0, 0});
             Registry::set(*d.object(), "shape", shape);
             return [d] { return lifetimeGet(d, "shape"); };
         }},
    };
    for (const auto& holder : holders) {
        const char* name = holder.first;
        LifetimeScene s;
        // The body stands at (3, 3), apart from the two boxes of the scene, so that destroying it
        // touches no contact of theirs.
        const Value body = s.body(3, 3);
        const Value fixture = lifetimeCall(body, "createFixture2", {lifetimeMake("physics.collision.shapes.P2CircleShape", {0.5}), 1.0});
        // The shape is handed over as a temporary and no handle on it stays with the test. The
        // record alone decides what is left of it.
        std::function<Value()> read = holder.second(lifetimeCall(fixture, "getShape"));
        lifetimeCall(s.world, "destroyBody", {body});
        // The radius 0.5 was given to the circle when it was made. The record must still show it
        // after the body took the fixture along.
        lifetimeExpect(name, [&] { EXPECT_EQ(lifetimeGet(read(), "m_radius").toFloat(), 0.5) << name; }, "");
    }
}

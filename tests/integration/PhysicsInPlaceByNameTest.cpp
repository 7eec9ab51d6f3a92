// The physics by name where what a script holds matters: results written into the caller's own
// records, lists that are the physics' lists themselves, vectors a setter replaces rather than
// rewrites, one normal for a whole ray cast, pooled contacts, and the texts the physics throws.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/Array.h"
#include "core/Closure.h"
#include "core/IntMap.h"
#include "core/Registry.h"
#include "core/Value.h"
#include "core/Native.h"
#include "engine/physics/PhysicsNatives.h"
#include "physics/dynamics/P2Body.h"
#include "physics/dynamics/P2Island.h"
#include "physics/dynamics/P2World.h"
#include "support/ByName.h"

using core::Registry;
using core::Value;
using physics::P2Island;
using physics::P2World;

namespace {

using byname::call;
using byname::get;
using byname::list;
using byname::make;
using byname::set;
using byname::vec;

double ipNum(const Value& o, const char* name) {
    return get(o, name).toFloat();
}
Value ipStatic(const char* cls, const char* name, std::vector<Value> args) {
    return Registry::callStatic(cls, name, args);
}
Value ipItem(const Value& array, int i) {
    return array.array()->get(i);
}
int ipLength(const Value& array) {
    return array.array()->length();
}
/// Runs `use` and gives the script error's text, empty when it worked.
std::string ipError(const std::function<void()>& use) {
    try {
        use();
    } catch (const core::ScriptError& e) {
        return e.what();
    }
    return "";
}
Value ipClosure(std::function<Value(std::span<const Value>)> f) {
    static int key = 0;
    const core::Ref<core::Array> self = core::Array::make();
    return Value(core::closure(self, ++key, std::move(f)));
}

/// A world by name without gravity and bodies in it.
struct IpScene {
    Value world = make("physics.dynamics.P2World", {vec(0, 0), false});

    Value body(double x, double y, bool dynamic = true) {
        Value def = make("physics.dynamics.P2BodyDef");
        if (dynamic) set(def, "type", Registry::getStatic("physics.dynamics.P2Body", "p2_dynamicBody"));
        set(def, "position", vec(x, y));
        return call(world, "createBody", {def});
    }
    static Value box(const Value& body, double half = 0.5) {
        Value shape = make("physics.collision.shapes.P2PolygonShape");
        call(shape, "setAsBox", {half, half});
        return call(body, "createFixture2", {shape, 1.0});
    }
    void step() { call(world, "step", {1.0 / 60, 3, 3}); }
};

}  // namespace

// The colliders' helpers write into the records the caller hands them, as the colliders write
// into their own: the caller's array keeps its length and its objects.
TEST(PhysicsInPlaceByName, ClipResultsAreWrittenIntoTheCallersRecords) {
    const char* collision = "physics.collision.P2Collision";
    const Value poly1 = make("physics.collision.shapes.P2PolygonShape");
    const Value poly2 = make("physics.collision.shapes.P2PolygonShape");
    call(poly1, "setAsBox", {1.0, 1.0});
    call(poly2, "setAsBox", {1.0, 1.0});
    const Value xf1 = make("physics.common.math.P2Transform");
    const Value xf2 = make("physics.common.math.P2Transform");
    call(xf1, "setIdentity");
    call(xf2, "setIdentity");
    set(get(xf2, "position"), "y", Value(1.5));

    const Value c = ipStatic(collision, "makeClipPointVector", {});
    const Value first = ipItem(c, 0), second = ipItem(c, 1);
    set(get(get(first, "id"), "features"), "flip", Value(1));
    ipStatic(collision, "findIncidentEdge", {c, poly1, xf1, 2, poly2, xf2});
    ASSERT_EQ(ipLength(c), 2) << "written in place, not appended";
    EXPECT_EQ(ipItem(c, 0), first);
    EXPECT_EQ(ipItem(c, 1), second);
    // B's bottom face, (-1, 0.5) to (1, 0.5), is incident to A's top face.
    EXPECT_EQ(ipNum(get(first, "v"), "x"), -1.0);
    EXPECT_EQ(ipNum(get(first, "v"), "y"), 0.5);
    EXPECT_EQ(ipNum(get(second, "v"), "x"), 1.0);
    const Value features = get(get(first, "id"), "features");
    EXPECT_EQ(get(features, "referenceEdge").toInt(), 2);
    EXPECT_EQ(get(features, "incidentEdge").toInt(), 0);
    EXPECT_EQ(get(features, "flip").toInt(), 1) << "flip is left as it was";

    // The segment crosses x = 0.5: the first end is kept, the crossing is written after it.
    const Value out = ipStatic(collision, "makeClipPointVector", {});
    const Value kept = ipItem(out, 0);
    EXPECT_EQ(ipStatic(collision, "clipSegmentToLine", {out, c, vec(1, 0), 0.5}).toInt(), 2);
    ASSERT_EQ(ipLength(out), 2);
    EXPECT_EQ(ipItem(out, 0), kept);
    EXPECT_EQ(ipNum(get(kept, "v"), "x"), -1.0) << "vIn[0], the end inside";
    EXPECT_EQ(ipNum(get(ipItem(out, 1), "v"), "x"), 0.5);
    EXPECT_EQ(ipError([&] { ipStatic(collision, "clipSegmentToLine", {list({}), c, vec(1, 0), 0.5}); }),
              "vOut has no physics.collision.ClipVertex at 0");

    // The edge contact's own clip works on its own records the same way.
    const char* edgeContact = "physics.dynamics.contacts.P2PolyAndEdgeContact";
    const Value edgeIn = list({make("physics.dynamics.contacts.ClipVertex"), make("physics.dynamics.contacts.ClipVertex")});
    set(get(ipItem(edgeIn, 0), "v"), "x", Value(-1.0));
    set(get(ipItem(edgeIn, 1), "v"), "x", Value(1.0));
    const Value edgeOut = list({make("physics.dynamics.contacts.ClipVertex"), make("physics.dynamics.contacts.ClipVertex")});
    const Value edgeKept = ipItem(edgeOut, 0);
    EXPECT_EQ(ipStatic(edgeContact, "clipSegmentToLine", {edgeOut, edgeIn, vec(1, 0), 0.0, 3}).toInt(), 2);
    ASSERT_EQ(ipLength(edgeOut), 2);
    EXPECT_EQ(ipItem(edgeOut, 0), edgeKept);
    EXPECT_EQ(ipNum(get(edgeKept, "v"), "x"), -1.0);
    EXPECT_EQ(ipNum(get(ipItem(edgeOut, 1), "v"), "x"), 0.0);
    EXPECT_EQ(get(get(ipItem(edgeOut, 1), "id"), "indexA").toInt(), 3);
}

// A circle in a face region of a polygon: the face normal is normalised again in the polygon
// itself, and the manifold holds the unit normal.
TEST(PhysicsInPlaceByName, APolygonsFaceNormalIsNormalisedInPlace) {
    const Value polygon = make("physics.collision.shapes.P2PolygonShape");
    call(polygon, "setAsBox", {1.0, 1.0});
    const Value top = ipItem(get(polygon, "m_normals"), 2);
    set(top, "y", Value(2.0));
    const Value circle = make("physics.collision.shapes.P2CircleShape", {0.5});
    const Value xf1 = make("physics.common.math.P2Transform");
    const Value xf2 = make("physics.common.math.P2Transform");
    call(xf1, "setIdentity");
    call(xf2, "setIdentity");
    set(get(xf2, "position"), "y", Value(1.25));
    const Value manifold = make("physics.collision.P2Manifold");
    ipStatic("physics.collision.P2Collision", "collidePolygonAndCircle", {manifold, polygon, xf1, circle, xf2});
    EXPECT_EQ(get(manifold, "m_pointCount").toInt(), 1);
    EXPECT_EQ(ipNum(top, "y"), 1.0) << "the polygon's own normal";
    EXPECT_EQ(ipNum(get(manifold, "m_localPlaneNormal"), "y"), 1.0);
    EXPECT_NE(get(manifold, "m_localPlaneNormal"), top) << "the manifold keeps a copy";
}

// The lists a script reads by name are the physics' lists themselves: the same array at every
// read, an entry written in place is there at the next read and is what the physics uses.
TEST(PhysicsInPlaceByName, ListsAreTheObjectsThemselves) {
    IpScene s;
    const Value a = s.body(0, 0), b = s.body(0.5, 0);
    IpScene::box(a);
    IpScene::box(b);
    s.step();

    struct IpRow {
        const char* name;
        std::function<Value()> read;
    };
    const Value factory = get(get(s.world, "m_contactManager"), "m_contactFactory");
    const std::vector<IpRow> rows = {
        {"P2World.s_stack", [&] { return get(s.world, "s_stack"); }},
        {"P2World.s_queue", [] { return Registry::getStatic("physics.dynamics.P2World", "s_queue"); }},
        {"P2ContactFactory.m_registers", [&] { return get(factory, "m_registers"); }},
        {"P2ContactFactory.m_registers[1]", [&] { return ipItem(get(factory, "m_registers"), 1); }},
        {"P2Island.s_impulse.normalImpulses",
         [] { return get(Registry::getStatic("physics.dynamics.P2Island", "s_impulse"), "normalImpulses"); }},
    };
    for (const IpRow& row : rows) {
        const Value first = row.read();
        EXPECT_EQ(row.read(), first) << row.name;
    }

    // Bodies written into the stack and the queue stay there, whatever the step's search does
    // with the entries it uses.
    const Value stack = get(s.world, "s_stack");
    stack.array()->set(5, a);
    EXPECT_EQ(ipItem(get(s.world, "s_stack"), 5), a);
    s.step();
    EXPECT_EQ(ipItem(get(s.world, "s_stack"), 5), a);
    EXPECT_TRUE(ipItem(get(s.world, "s_stack"), 0).isNull()) << "the step clears what it used";
    const Value queue = Registry::getStatic("physics.dynamics.P2World", "s_queue");
    queue.array()->push(b);
    EXPECT_EQ(ipItem(Registry::getStatic("physics.dynamics.P2World", "s_queue"), ipLength(queue) - 1), b);
    stack.array()->set(0, Value(3));
    EXPECT_EQ(ipError([&] { get(s.world, "s_stack"); }), "s_stack holds P2Body only, not 3");
    EXPECT_EQ(ipItem(get(s.world, "s_stack"), 5), a) << "the refused entry goes, the list stays";

    // The factory's registers stay its own, each in its place.
    const Value row = ipItem(get(factory, "m_registers"), 0);
    row.array()->set(1, ipItem(row, 0));
    EXPECT_EQ(ipError([&] { get(factory, "m_registers"); }),
              "The factory's registers are its own: m_registers takes back only them");
    EXPECT_NE(ipItem(ipItem(get(factory, "m_registers"), 0), 1), ipItem(row, 0));

    // A record's impulses start empty and take a list of any length; the step reports into the
    // world's record, growing it to the points of its contacts.
    const Value impulse = make("physics.dynamics.P2ContactImpulse");
    EXPECT_EQ(ipLength(get(impulse, "normalImpulses")), 0);
    set(impulse, "tangentImpulses", list({Value(1), Value(2), Value(3)}));
    const Value tangents = get(impulse, "tangentImpulses");
    tangents.array()->push(Value(4));
    EXPECT_EQ(ipLength(get(impulse, "tangentImpulses")), 4);
    EXPECT_EQ(ipItem(get(impulse, "tangentImpulses"), 3).toFloat(), 4.0);
}

// The move buffer lists what the next pair update queries; the update starts a new one.
TEST(PhysicsInPlaceByName, TheMoveBufferIsTheBufferItself) {
    const Value broadPhase = make("physics.collision.P2DynamicTreeBroadPhase");
    const Value box = make("physics.collision.P2AABB");
    set(box, "upperBound", vec(1, 1));
    const Value proxyA = call(broadPhase, "createProxy", {box, Value(1)});
    const Value proxyB = call(broadPhase, "createProxy", {box, Value(2)});
    int pairs = 0;
    const Value count = ipClosure([&](std::span<const Value>) {
        ++pairs;
        return Value();
    });
    const Value before = get(broadPhase, "m_moveBuffer");
    EXPECT_EQ(ipLength(before), 2);
    call(broadPhase, "updatePairs", {count});
    EXPECT_EQ(pairs, 1);
    const Value after = get(broadPhase, "m_moveBuffer");
    EXPECT_NE(after, before) << "a new buffer";
    EXPECT_EQ(ipLength(before), 2) << "the old one is left as it was";
    EXPECT_EQ(ipLength(after), 0);

    after.array()->push(proxyA);
    EXPECT_EQ(get(broadPhase, "m_moveBuffer"), after);
    EXPECT_EQ(ipItem(get(broadPhase, "m_moveBuffer"), 0), proxyA);
    call(broadPhase, "updatePairs", {count});
    EXPECT_EQ(pairs, 2) << "the proxy written in was queried";

    // Only leaves of the broad phase's tree go in.
    const Value buffer = get(broadPhase, "m_moveBuffer");
    buffer.array()->push(make("physics.collision.P2DynamicTreeNode"));
    EXPECT_NE(ipError([&] { call(broadPhase, "updatePairs", {count}); }), "");
    EXPECT_EQ(ipLength(get(broadPhase, "m_moveBuffer")), 0);
    (void)proxyB;
}

// A setter that replaces a vector of the polygon leaves a script's handle on the old one alone;
// one that writes a vector in place moves the handle with it.
TEST(PhysicsInPlaceByName, ReplacedVectorsAreNewObjects) {
    const Value polygon = make("physics.collision.shapes.P2PolygonShape");
    call(polygon, "setAsBox", {1.0, 2.0});
    const Value vertex = ipItem(get(polygon, "m_vertices"), 0);
    const Value normal = ipItem(get(polygon, "m_normals"), 0);
    const Value centroid = get(polygon, "m_centroid");
    const Value center = vec(3, 4);
    call(polygon, "setAsOrientedBox", {1.0, 2.0, center, 0.0});
    EXPECT_NE(ipItem(get(polygon, "m_vertices"), 0), vertex);
    EXPECT_EQ(ipNum(ipItem(get(polygon, "m_vertices"), 0), "x"), 2.0);
    EXPECT_EQ(ipNum(vertex, "x"), -1.0) << "the old vector holds the box's corner it was given first";
    EXPECT_EQ(ipNum(vertex, "y"), -2.0);
    EXPECT_NE(ipItem(get(polygon, "m_normals"), 0), normal);
    EXPECT_EQ(get(polygon, "m_centroid"), center);
    EXPECT_EQ(ipNum(centroid, "x"), 0.0) << "the old centroid keeps its value";

    const Value edgeNormal = ipItem(get(polygon, "m_normals"), 0);
    const Value second = ipItem(get(polygon, "m_normals"), 1);
    call(polygon, "setAsEdge", {vec(0, 0), vec(2, 0)});
    EXPECT_NE(ipItem(get(polygon, "m_normals"), 0), edgeNormal);
    EXPECT_EQ(ipNum(ipItem(get(polygon, "m_normals"), 0), "y"), -1.0);
    EXPECT_EQ(ipItem(get(polygon, "m_normals"), 1), second) << "written in place";
    EXPECT_EQ(ipNum(second, "y"), 1.0);

    const Value own = get(polygon, "m_centroid");
    call(polygon, "setAsVector", {list({vec(0, 0), vec(2, 0), vec(2, 2)}), 0});
    EXPECT_NE(get(polygon, "m_centroid"), own);
    EXPECT_NEAR(ipNum(get(polygon, "m_centroid"), "x"), 4.0 / 3, 1e-12);
    EXPECT_EQ(ipNum(own, "x"), 1.0) << "the midpoint the edge left";
}

// A ray cast hands its callback one normal for the whole cast, rewritten at every hit, and a
// new point for each hit.
TEST(PhysicsInPlaceByName, ARayCastHandsOneNormal) {
    IpScene s;
    IpScene::box(s.body(2, 0, false));
    IpScene::box(s.body(4, 0.3, false));
    s.step();
    std::vector<Value> normals, points;
    const Value callback = ipClosure([&](std::span<const Value> args) {
        points.push_back(args[1]);
        normals.push_back(args[2]);
        return Value(1.0);
    });
    call(s.world, "rayCast", {callback, vec(0, 0), vec(10, 0)});
    ASSERT_EQ(normals.size(), 2u);
    EXPECT_EQ(normals[0], normals[1]);
    EXPECT_NE(points[0], points[1]);
    EXPECT_EQ(ipNum(normals[0], "x"), -1.0);
}

// `solve` by name starts from clear island flags on the contacts, as on the bodies and joints:
// the contact a step left flagged is solved again.
TEST(PhysicsInPlaceByName, SolveByNameClearsTheContactsIslandFlags) {
    IpScene s;
    IpScene::box(s.body(0, 0));
    IpScene::box(s.body(0.9, 0));
    s.step();
    const Value contact = call(s.world, "getContactList");
    ASSERT_FALSE(contact.isNull());
    const int island = Registry::getStatic("physics.dynamics.contacts.P2Contact", "e_islandFlag").toInt();
    ASSERT_NE(get(contact, "m_flags").toInt() & island, 0) << "the step's island took it";
    call(s.world, "solve", {Registry::getStatic("physics.dynamics.P2World", "s_timestep2")});
    EXPECT_EQ(get(get(s.world, "m_island"), "m_contactCount").toInt(), 1);
}

// A pooled contact is the same contact, handed out again or not; it reads as destroyed only while
// a fixture it names is gone (a destroyed fixture's memory goes to a later fixture).
TEST(PhysicsInPlaceByName, APooledContactIsTheSameContactHandedOutAgain) {
    IpScene s;
    const Value a = s.body(0, 0), b = s.body(0.9, 0);
    IpScene::box(a);
    const Value fixtureB = IpScene::box(b);
    s.step();
    const Value contact = call(s.world, "getContactList");
    ASSERT_FALSE(contact.isNull());
    call(b, "setPosition", {vec(5, 0)});
    s.step();
    ASSERT_TRUE(call(s.world, "getContactList").isNull());
    EXPECT_EQ(call(contact, "getFixtureB"), fixtureB) << "pooled, it keeps its fixtures";
    const Value factory = get(get(s.world, "m_contactManager"), "m_contactFactory");
    EXPECT_EQ(get(ipItem(ipItem(get(factory, "m_registers"), 1), 1), "pool"), contact);

    // Handed out again for the same pair, it is the same contact by name.
    call(b, "setPosition", {vec(0.9, 0)});
    s.step();
    EXPECT_EQ(call(s.world, "getContactList"), contact);
    EXPECT_EQ(call(contact, "getFixtureB"), fixtureB);
    EXPECT_TRUE(call(contact, "isTouching").toBool());

    call(b, "DestroyFixture", {fixtureB});
    EXPECT_EQ(ipError([&] { call(contact, "getFixtureB"); }), "P2PolygonContact is destroyed");
    // Handed out again for a pair of fixtures that are there, it answers again.
    const Value fixtureC = IpScene::box(b);
    s.step();
    EXPECT_EQ(call(s.world, "getContactList"), contact);
    EXPECT_EQ(call(contact, "getFixtureB"), fixtureC);
}

// The texts the physics throws reach a script as they stand.
TEST(PhysicsInPlaceByName, ThePhysicsTextsReachAScriptAsTheyStand) {
    IpScene s;
    const Value a = s.body(0, 0);
    const Value def = make("physics.dynamics.joints.P2DistanceJointDef");
    set(def, "bodyA", a);
    set(def, "bodyB", a);
    EXPECT_EQ(ipError([&] { call(s.world, "createJoint", {def}); }), "Assertion Failed");

    const Value controller = make("physics.dynamics.controllers.P2Controller");
    call(s.world, "addController", {controller});
    IpScene other;
    EXPECT_EQ(ipError([&] { call(other.world, "createController", {controller}); }),
              "Controller can only be a member of one world");
}

// A controller taken out of its world keeps naming it while the world lives (another world's
// `createController` refuses it meanwhile, and it may join its own again); once the world is
// gone it names none, and it ends without reaching into the world's memory.
TEST(PhysicsInPlaceByName, ARemovedControllerKeepsItsWorldWhileTheWorldLives) {
    const Value controller = make("physics.dynamics.controllers.P2Controller");
    IpScene other;
    {
        IpScene s;
        const Value kept = make("physics.dynamics.controllers.P2Controller");
        call(s.world, "addController", {kept});
        call(s.world, "addController", {controller});
        call(s.world, "removeController", {controller});
        EXPECT_EQ(get(controller, "m_world"), s.world);
        EXPECT_EQ(get(s.world, "m_controllerList"), kept);
        EXPECT_EQ(get(s.world, "m_controllerCount").toInt(), 1);
        call(s.world, "removeController", {controller});
        EXPECT_EQ(get(s.world, "m_controllerCount").toInt(), 1) << "removed once only";
        EXPECT_EQ(ipError([&] { call(other.world, "createController", {controller}); }),
                  "Controller can only be a member of one world");
        call(s.world, "addController", {controller});
        call(s.world, "addController", {controller});
        EXPECT_EQ(get(s.world, "m_controllerCount").toInt(), 2) << "listed once";
        s.step();
        call(s.world, "removeController", {controller});
    }
    EXPECT_TRUE(get(controller, "m_world").isNull()) << "the world is gone";
    EXPECT_EQ(call(other.world, "createController", {controller}), controller);
    EXPECT_EQ(get(controller, "m_world"), other.world);
}

// A world keeps the controllers it lists: another world's removal or destruction of one of them
// changes nothing, and the controller stays in its world once the script lets go of it.
TEST(PhysicsInPlaceByName, AWorldKeepsItsControllerWhateverAnotherWorldIsAsked) {
    IpScene s, other;
    const Value body = s.body(0, 0);
    Value controller = make("physics.dynamics.controllers.P2Controller");
    call(s.world, "addController", {controller});
    call(controller, "addBody", {body});
    call(other.world, "removeController", {controller});
    call(other.world, "destroyController", {controller});
    controller = Value();
    const Value listed = get(s.world, "m_controllerList");
    ASSERT_FALSE(listed.isNull());
    EXPECT_EQ(get(listed, "m_bodyCount").toInt(), 1);
    EXPECT_EQ(get(body, "m_controllerCount").toInt(), 1);
}

// A controller that ends after the world it was removed from reaches into nothing of it.
TEST(PhysicsInPlaceByName, AControllerRemovedFromAWorldEndsAfterIt) {
    Value controller = make("physics.dynamics.controllers.P2Controller");
    {
        IpScene s;
        call(s.world, "addController", {controller});
        call(controller, "addBody", {s.body(0, 0)});
        call(s.world, "removeController", {controller});
    }
    controller = Value();  // ends here, under the sanitizers
}

// An island initialised with a capacity below 0 grows nothing and still takes what is added.
TEST(PhysicsInPlaceByName, ANegativeIslandCapacityGrowsNothing) {
    const Value island = make("physics.dynamics.P2Island");
    call(island, "initialize",
         {-1, -2, -3, Value(), make("physics.dynamics.P2ContactListener"),
          make("physics.dynamics.contacts.P2ContactSolver")});
    EXPECT_EQ(get(island, "m_bodyCapacity").toInt(), -1);
    EXPECT_EQ(ipLength(get(island, "m_bodies")), 0);
    IpScene s;
    call(island, "addBody", {s.body(0, 0)});
    EXPECT_EQ(get(island, "m_bodyCount").toInt(), 1);
}

// The edge a controller lets go keeps its links and answers while its body's world lives; once
// that world is gone it reads as destroyed (its `body` would name a body that is gone).
TEST(PhysicsInPlaceByName, AControllersRemovedEdgeAnswersWhileItsWorldLives) {
    const Value controller = make("physics.dynamics.controllers.P2Controller");
    Value edge;
    {
        IpScene s;
        const Value first = s.body(0, 0), second = s.body(1, 0);
        call(controller, "addBody", {first});
        call(controller, "addBody", {second});
        edge = get(controller, "m_bodyList");
        const Value below = get(edge, "nextBody");
        call(controller, "removeBody", {second});
        EXPECT_EQ(get(controller, "m_bodyList"), below);
        EXPECT_EQ(get(edge, "body"), second);
        EXPECT_EQ(get(edge, "nextBody"), below) << "its links stay";
        EXPECT_EQ(get(edge, "controller"), controller);
        call(controller, "addBody", {second});
        EXPECT_NE(get(controller, "m_bodyList"), edge) << "a new edge while the old one answers";
    }
    EXPECT_TRUE(get(controller, "m_bodyList").isNull()) << "the world took its bodies out";
    EXPECT_EQ(ipError([&] { get(edge, "body"); }), "P2ControllerEdge is destroyed");
}

// A link a removed controller or edge keeps reads null once what it names has ended: a
// controller dropped by its last holder (and with it its edges), or an edge its controller let
// go when its body's world ended, and perhaps handed to a later body since. Each pair of rows
// ends the one below, then the one above.
TEST(PhysicsInPlaceByName, ALinkToAnEndedControllerOrEdgeReadsNull) {
    const char* kController = "physics.dynamics.controllers.P2Controller";
    // Two controllers listed by the world, both removed; one is dropped, the other is given.
    auto inTheWorldsList = [=](bool endBelow) {
        return [=](IpScene& s) {
            Value below = make(kController), above = make(kController);
            call(s.world, "addController", {below});
            call(s.world, "addController", {above});
            const Value kept = endBelow ? above : below;
            call(s.world, "removeController", {kept});
            call(s.world, "removeController", {endBelow ? below : above});
            (endBelow ? below : above) = Value();
            return kept;
        };
    };
    // Two controllers over one body; the edge of one is removed and given, the other dropped.
    auto inABodysList = [=](bool endBelow) {
        return [=](IpScene& s) {
            Value below = make(kController), above = make(kController);
            const Value b = s.body(0, 0);
            call(below, "addBody", {b});
            call(above, "addBody", {b});
            const Value aboveEdge = get(b, "m_controllerList");
            const Value kept = endBelow ? aboveEdge : get(aboveEdge, "nextController");
            call(endBelow ? above : below, "removeBody", {b});
            (endBelow ? below : above) = Value();
            return kept;
        };
    };
    // One controller over a body here and one of a world that ends; the edge of the body here
    // is removed and given, and the other edge goes to a later body.
    auto inAControllersList = [=](bool endBelow) {
        return [=](IpScene& s) {
            const Value c = make(kController), b = s.body(0, 0);
            Value kept;
            {
                IpScene ended;
                const Value gone = ended.body(0, 0);
                call(c, "addBody", {endBelow ? gone : b});
                call(c, "addBody", {endBelow ? b : gone});
                kept = endBelow ? get(c, "m_bodyList") : get(get(c, "m_bodyList"), "nextBody");
                call(c, "removeBody", {b});
            }
            call(c, "addBody", {s.body(1, 0)});
            return kept;
        };
    };
    struct Row {
        const char* name;
        /// Gives the holder of the link; what it names has ended.
        std::function<Value(IpScene& s)> end;
        const char* link;
    };
    const Row rows[] = {
        {"controller to the one below it in the world's list", inTheWorldsList(true), "m_next"},
        {"controller to the one above it in the world's list", inTheWorldsList(false), "m_prev"},
        {"edge to the edge below it in its body's list", inABodysList(true), "nextController"},
        {"edge to the edge above it in its body's list", inABodysList(false), "prevController"},
        {"edge to the edge below it of a body whose world ended", inAControllersList(true), "nextBody"},
        {"edge to the edge above it of a body whose world ended", inAControllersList(false), "prevBody"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        IpScene s;
        const Value holder = row.end(s);
        EXPECT_TRUE(get(holder, row.link).isNull());
    }
}

// A controller whose own handle is gone lives on through the handles of its edges; a handle
// read through one of them keeps it as well.
TEST(PhysicsInPlaceByName, AControllerReadThroughItsEdgeIsKeptByTheNewHandle) {
    IpScene s;
    Value controller = make("physics.dynamics.controllers.P2Controller");
    call(controller, "addBody", {s.body(0, 0)});
    Value edge = get(controller, "m_bodyList");
    controller = Value();
    const Value again = get(edge, "controller");
    edge = Value();
    EXPECT_EQ(get(again, "m_bodyCount").toInt(), 1);
    EXPECT_EQ(get(get(again, "m_bodyList"), "controller"), again);
}

// Controllers, their worlds and bodies joined, parted, dropped and ended in a seeded order, with
// every link of what the walk holds read by name in between: each read gives a live object, null
// or a script error, never freed memory (under the sanitizers).
TEST(PhysicsInPlaceByName, ControllersWalkedAtRandomLinkOnlyWhatLives) {
    const char* kController = "physics.dynamics.controllers.P2Controller";
    const char* kLinks[] = {"m_bodyList", "m_world", "m_controllerList", "controller",
                            "body", "prevBody", "nextBody", "prevController", "nextController"};
    for (unsigned seed = 1; seed <= 100; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 random(seed);
        auto below = [&](size_t n) { return size_t(random() % n); };
        struct Place {
            std::unique_ptr<IpScene> scene = std::make_unique<IpScene>();
            std::vector<Value> bodies;
        };
        Place places[2];
        Value controllers[3];
        std::vector<Value> read;  // what the walk read and holds on to
        auto anyController = [&] { return controllers[below(3)]; };
        auto anyBody = [&](Place& p) {
            if (p.bodies.size() < 2 || below(8) == 0) p.bodies.push_back(p.scene->body(double(p.bodies.size()), 0));
            return p.bodies[below(p.bodies.size())];
        };
        for (int op = 0; op < 300; ++op) {
            Place& place = places[below(2)];
            const Value c = anyController();
            try {
                switch (below(9)) {
                    case 0: controllers[below(3)] = below(3) ? make(kController) : Value(); break;
                    case 1: {
                        const char* link[] = {"addController", "createController", "removeController", "destroyController"};
                        if (!c.isNull()) call(place.scene->world, link[below(4)], {c});
                        break;
                    }
                    case 2:
                    case 3:
                        if (!c.isNull()) call(c, below(2) ? "addBody" : "removeBody", {anyBody(place)});
                        break;
                    case 4:
                        if (below(3) == 0) call(place.scene->world, "destroyBody", {anyBody(place)});
                        else if (below(2) == 0) place.scene->step();
                        else if (!c.isNull()) call(c, "clear");
                        break;
                    case 5:  // the world ends once nothing the walk holds leads to it
                        if (below(3) == 0) {
                            read.clear();
                            place = Place();
                        }
                        break;
                    case 6:
                        if (!read.empty()) read.erase(read.begin() + std::ptrdiff_t(below(read.size())));
                        break;
                    default: {
                        std::vector<Value> holders = read;
                        for (const Value& held : controllers) holders.push_back(held);
                        for (Place& p : places) holders.push_back(p.scene->world);
                        for (Place& p : places) holders.insert(holders.end(), p.bodies.begin(), p.bodies.end());
                        const Value holder = holders[below(holders.size())];
                        if (holder.isNull()) break;
                        // Every link is read, one of them kept: bodies and worlds are the
                        // places' own (held elsewhere, they would keep a world the walk ends).
                        std::vector<Value> linked;
                        for (const char* link : kLinks)
                            if (holder.object()->classInfo()->findMember(link))
                                if (Value v = get(holder, link); !v.isNull() && v.object()->classInfo()->name.find("Controller") != std::string::npos)
                                    linked.push_back(v);
                        if (!linked.empty()) read.push_back(linked[below(linked.size())]);
                        if (read.size() > 6) read.erase(read.begin());
                    }
                }
            } catch (const core::ScriptError&) {
            }
        }
    }
}

// A member read as a value and called later fails as the same call by name does: with a script
// error carrying the same text.
TEST(PhysicsInPlaceByName, AMemberReadAsAValueFailsAsTheCallByName) {
    IpScene s, other;
    const Value body = s.body(0, 0);
    const Value stranger = other.body(0, 0);
    const Value controller = make("physics.dynamics.controllers.P2Controller");
    call(s.world, "addController", {controller});
    struct Row {
        Value holder;
        const char* member;
        std::vector<Value> args;
    };
    const std::vector<Row> rows = {
        {other.world, "createController", {controller}},  // the physics' own text
        {body, "merge", {stranger}},                       // a refused argument
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.member);
        const std::string byName = ipError([&] { call(row.holder, row.member, row.args); });
        ASSERT_NE(byName, "");
        const Value closure = get(row.holder, row.member);
        ASSERT_TRUE(closure.closure());
        EXPECT_EQ(ipError([&] { closure.closure()->call(std::span<const Value>(row.args)); }), byName);
    }
    const Value assertion = Registry::getStatic("physics.common.P2Settings", "p2Assert");
    ASSERT_TRUE(assertion.closure());
    EXPECT_EQ(ipError([&] { assertion.closure()->call({Value(false)}); }),
              ipError([&] { ipStatic("physics.common.P2Settings", "p2Assert", {Value(false)}); }));
}

// The islands' impulse record and an island's lists are the lists themselves: what a script
// writes in place is there at the next read and is what the physics holds.
TEST(PhysicsInPlaceByName, TheIslandsListsAreWrittenThrough) {
    for (const char* member : {"normalImpulses", "tangentImpulses"}) {
        SCOPED_TRACE(member);
        const Value values = get(Registry::getStatic("physics.dynamics.P2Island", "s_impulse"), member);
        values.array()->push(Value(7.5));
        const Value again = get(Registry::getStatic("physics.dynamics.P2Island", "s_impulse"), member);
        EXPECT_EQ(again, values);
        EXPECT_EQ(ipItem(again, ipLength(again) - 1).toFloat(), 7.5);
    }
    ASSERT_FALSE(P2Island::s_impulse.tangentImpulses.empty());
    EXPECT_EQ(P2Island::s_impulse.tangentImpulses.back(), 7.5);

    IpScene s;
    const Value island = make("physics.dynamics.P2Island");
    call(island, "initialize",
         {2, 2, 2, Value(), make("physics.dynamics.P2ContactListener"), make("physics.dynamics.contacts.P2ContactSolver")});
    for (const char* member : {"m_bodies", "m_contacts", "m_joints"}) {
        SCOPED_TRACE(member);
        const Value entries = get(island, member);
        ASSERT_EQ(ipLength(entries), 2);
        EXPECT_EQ(get(island, member), entries);
    }
    const Value body = s.body(0, 0);
    const Value bodies = get(island, "m_bodies");
    bodies.array()->set(1, body);
    EXPECT_EQ(ipItem(get(island, "m_bodies"), 1), body);
    call(island, "addBody", {s.body(1, 0)});
    EXPECT_EQ(ipItem(get(island, "m_bodies"), 1), body) << "the island added at 0";
    const Value contacts = get(island, "m_contacts");
    contacts.array()->set(0, Value(3));
    EXPECT_NE(ipError([&] { get(island, "m_contacts"); }).find("m_contacts"), std::string::npos);
}

// The physics' lists a script changed in place go in before the physics next uses them: one that
// refuses what it was given is a script error naming it, and the others still go in.
TEST(PhysicsInPlaceByName, ARefusedListNamesItselfAndTheOthersStillGoIn) {
    IpScene s;
    const Value a = s.body(0, 0);
    s.step();
    const Value queue = Registry::getStatic("physics.dynamics.P2World", "s_queue");
    const Value stack = get(s.world, "s_stack");
    const int last = ipLength(stack);
    queue.array()->push(Value(3));
    stack.array()->set(last, a);
    EXPECT_EQ(ipError([&] { s.step(); }), "s_queue holds P2Body only, not 3");
    const auto* world = static_cast<const P2World*>(core::unboxNative(s.world, &core::nativeClassInfo<P2World>()));
    ASSERT_NE(world, nullptr);
    ASSERT_EQ(world->s_stack.size(), std::size_t(last + 1)) << "the stack went in";
    EXPECT_EQ(world->s_stack.back(), core::unboxNative(a, &core::nativeClassInfo<physics::P2Body>()));
    EXPECT_EQ(ipLength(Registry::getStatic("physics.dynamics.P2World", "s_queue")), ipLength(queue));
    EXPECT_NE(ipItem(queue, ipLength(queue) - 1), Value(3)) << "the queue took its list back";
    s.step();
}

// A wireframe's edges are built on the outline's point objects themselves: one edge's second
// point is the next one's first, the ghost vertices are the neighbouring points, and a
// fixture's copy of an edge shares its end points.
TEST(PhysicsInPlaceByName, AWireframesEdgesShareTheOutlinesPoints) {
    const Value data = list({Value("3"), Value("0"), Value("0"), Value("10"), Value("0"), Value("0"), Value("10")});
    const Value frame = ipStatic("com.plindex.io.SpriteReader", "createShape", {Value("wireframe"), data});
    ASSERT_EQ(frame.kind(), core::Kind::IntMap);
    const Value edges = frame.as<core::IntMap>()->table.get(0);
    ASSERT_EQ(ipLength(edges), 3);
    for (int i = 0; i < 3; ++i) {
        const Value edge = ipItem(edges, i), next = ipItem(edges, (i + 1) % 3);
        EXPECT_EQ(get(edge, "m_v2"), get(next, "m_v1")) << i;
        EXPECT_EQ(get(next, "m_v0"), get(edge, "m_v1")) << i;
        EXPECT_EQ(get(edge, "m_v3"), get(next, "m_v2")) << i;
    }
    set(get(ipItem(edges, 0), "m_v2"), "x", Value(2.0));
    EXPECT_EQ(ipNum(get(ipItem(edges, 1), "m_v1"), "x"), 2.0);

    IpScene s;
    const Value fixture = call(s.body(0, 0, false), "createFixture2", {ipItem(edges, 0), 1.0});
    EXPECT_EQ(get(call(fixture, "getShape"), "m_v1"), get(ipItem(edges, 0), "m_v1"));
}

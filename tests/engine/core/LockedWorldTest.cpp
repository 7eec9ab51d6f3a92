// The locked world's list (engine/physics/LockedWorld.cpp): every member on it, reached by name
// from inside a walk of the world (a query's callback, a contact register's function), refuses
// with a script error and changes nothing, and the world steps on after. Then the sequences that
// used to get through: a contact manager's addPair in a locked world, and an actor's tweens and
// body scale while its world walks.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "core/Closure.h"
#include "core/Native.h"
#include "core/Registry.h"
#include "core/ScriptError.h"
#include "engine/models/scene/Terrain.h"
#include "engine/physics/LockedWorld.h"
#include "engine/physics/PhysicsNatives.h"
#include "physics/collision/P2DynamicTreeNode.h"
#include "physics/collision/shapes/P2CircleShape.h"
#include "physics/collision/shapes/P2EdgeShape.h"
#include "physics/collision/shapes/P2PolygonShape.h"
#include "physics/dynamics/P2Body.h"
#include "physics/dynamics/P2Fixture.h"
#include "physics/dynamics/P2World.h"
#include "physics/dynamics/contacts/P2Contact.h"
#include "physics/dynamics/joints/P2Joint.h"
#include "tests/engine/collision/CollisionFixture.h"

using core::Registry;
using core::Value;

namespace {

Value lockedMake(const std::string& cls, std::vector<Value> args = {}) {
    return Value(Registry::create(cls, args));
}
Value lockedCall(const Value& o, const char* name, std::vector<Value> args = {}) {
    return Registry::call(*o.object(), name, args);
}
Value lockedGet(const Value& o, const char* name) {
    return Registry::get(*o.object(), name);
}
Value lockedVec(double x, double y) {
    return lockedMake("physics.common.math.P2Vec2", {x, y});
}
Value lockedEverywhere() {
    Value box = lockedMake("physics.collision.P2AABB");
    Registry::set(*box.object(), "lowerBound", lockedVec(-1e6, -1e6));
    Registry::set(*box.object(), "upperBound", lockedVec(1e6, 1e6));
    return box;
}
/// A body made by name in `world`: dynamic or static, at (x, y) physics units, with a circle of
/// radius 0.5 (its fixture is the result).
Value lockedBall(const Value& world, double x, double y, bool dynamic, Value* body = nullptr) {
    Value def = lockedMake("physics.dynamics.P2BodyDef");
    Registry::set(
        *def.object(), "type",
        Registry::getStatic("physics.dynamics.P2Body", dynamic ? "p2_dynamicBody" : "p2_staticBody"));
    Registry::set(*def.object(), "position", lockedVec(x, y));
    Value b = lockedCall(world, "createBody", {def});
    if (body) *body = b;
    return lockedCall(b, "createFixture2",
                      {lockedMake("physics.collision.shapes.P2CircleShape", {0.5}), 1.0});
}

/// What the walks of a world read: its bodies (where, of what type, active), their fixtures
/// (shapes, proxies and the proxies' boxes), contacts and joints, and the counts.
std::string lockedWorldState(const physics::P2World& w) {
    std::ostringstream o;
    o.precision(17);
    o << w.m_bodyCount << ' ' << w.m_contactCount << ' ' << w.m_jointCount << ' ' << w.getProxyCount()
      << '\n';
    for (const physics::P2Body* b = w.m_bodyList; b; b = b->m_next) {
        o << 'B' << b << ' ' << b->m_xf.position.x << ',' << b->m_xf.position.y << ' ' << b->m_sweep.a << ' '
          << b->m_type << ' ' << b->isActive() << ' ' << b->m_mass << '\n';
        for (const physics::P2Fixture* f = b->m_fixtureList; f; f = f->m_next) {
            const physics::P2Shape* s = f->getShape();
            o << " F" << f << ' ' << f->m_proxy << ' ' << s->m_radius;
            if (const auto* p = dynamic_cast<const physics::P2PolygonShape*>(s))
                for (int i = 0; i < p->m_vertexCount; ++i)
                    o << ' ' << p->m_vertices[std::size_t(i)].x << ',' << p->m_vertices[std::size_t(i)].y;
            if (const auto* c = dynamic_cast<const physics::P2CircleShape*>(s))
                o << ' ' << c->m_p.x << ',' << c->m_p.y;
            if (const auto* e = dynamic_cast<const physics::P2EdgeShape*>(s))
                o << ' ' << e->m_v1->x << ',' << e->m_v1->y << ' ' << e->m_v2->x << ',' << e->m_v2->y;
            if (f->m_proxy) {
                const physics::P2AABB& box = f->m_proxy->aabb;
                o << ' ' << box.lowerBound.x << ',' << box.lowerBound.y << ' ' << box.upperBound.x << ','
                  << box.upperBound.y;
            }
            o << '\n';
        }
        for (const physics::P2ContactEdge* e = b->m_contactList; e; e = e->next) o << " C" << e->contact;
        for (const physics::P2JointEdge* e = b->m_jointList; e; e = e->next) o << " J" << e->joint;
        o << '\n';
    }
    for (const physics::P2Contact* c = w.m_contactList; c; c = c->m_next)
        o << 'c' << c << ' ' << c->m_fixtureA << ' ' << c->m_fixtureB << ' ' << c->isTouching() << '\n';
    for (const physics::P2Joint* j = w.m_jointList; j; j = j->m_next) o << 'j' << j << '\n';
    return o.str();
}

/// An argument of the kind a parameter takes: an object of the scene when one is of its class.
Value lockedArgument(const core::ParamInfo& p, const std::vector<Value>& scene) {
    using K = core::ParamInfo::Kind;
    switch (p.kind) {
        case K::Number:
            return Value(1);
        case K::Bool:
            return Value(true);
        case K::Text:
            return Value("walk");
        case K::ClassName:
            return Value("com.plindex.models.Actor");
        case K::Closure:
            return Value(core::Closure::make([](std::span<const Value>) { return Value(true); }));
        case K::Array:
            return Value(core::Array::make());
        case K::Object: {
            if (!p.cls) return Value();
            for (const Value& v : scene)
                if (v.object() && v.object()->classInfo()->isA(p.cls())) return v;
            return p.cls()->factory ? Value(Registry::create(p.cls()->name)) : Value();
        }
        default:
            return Value();
    }
}

}  // namespace

class LockedWorldTest : public collisiontest::CollisionTest {};

// Each member on the list, from inside a query's callback and from a contact register's destroy
// function (the world locked in both), refuses with "The world is locked: <member> refused" and
// leaves the world as it was (bodies, fixtures and shapes, proxies, contacts, joints) and the
// actors where they were; the scene then steps on.
TEST_F(LockedWorldTest, EveryMemberOnTheListRefusesInsideAWalk) {
    core::Ref<plindex::Actor> hero = make(actortest::kTypeOfMode[0], 100, 60),
                              other = make(collisiontest::kFloorType, 100, 100);
    core::Ref<plindex::Region> region = engine->createBoxRegion(0, 0, 40, 40);
    core::Ref<plindex::Terrain> terrain = engine->createBoxTerrainRegion(0, 200, 40, 40, 1);
    const Value world = Registry::get(*engine, "world");
    physics::P2World& w = *engine->physicsBridge.world;
    for (int i = 0; i < 300 && !hero->body->getContactList(); ++i) step();
    ASSERT_NE(hero->body->getContactList(), nullptr) << "the actor rests on the floor";
    // Away from the actors, on screen: a static ball with an edge, and a dynamic ball clear of it.
    Value ground;
    const Value groundFixture = lockedBall(world, 30, 5, false, &ground);
    const Value edgeFixture = lockedCall(
        ground, "createFixture2",
        {lockedMake("physics.collision.shapes.P2EdgeShape", {lockedVec(28, 4), lockedVec(32, 4)}), 0.0});
    const Value ballFixture = lockedBall(world, 30, 8, true);

    const Value manager = lockedGet(world, "m_contactManager");
    const Value factory = lockedGet(manager, "m_contactFactory");
    const Value broadPhase = lockedGet(manager, "m_broadPhase");
    const Value heroFixture = core::box(hero->body->getFixtureList());
    const std::map<std::string, Value> objects = {
        {"physics.dynamics.P2World", world},
        {"physics.dynamics.P2Body", core::box(hero->body)},
        {"physics.dynamics.P2Fixture", heroFixture},
        {"physics.dynamics.contacts.P2Contact", core::box(hero->body->getContactList()->contact)},
        {"physics.dynamics.P2ContactManager", manager},
        {"physics.dynamics.contacts.P2ContactFactory", factory},
        {"physics.dynamics.contacts.P2ContactRegister",
         lockedGet(factory, "m_registers").array()->items[1].array()->items[1]},
        {"physics.collision.P2DynamicTree", lockedGet(broadPhase, "m_tree")},
        {"physics.collision.P2DynamicTreeBroadPhase", broadPhase},
        {"physics.collision.IBroadPhase", broadPhase},
        {"physics.collision.shapes.P2Shape", lockedCall(edgeFixture, "getShape")},
        {"physics.collision.shapes.P2CircleShape", lockedCall(ballFixture, "getShape")},
        {"physics.collision.shapes.P2PolygonShape", lockedCall(heroFixture, "getShape")},
        {"physics.collision.shapes.P2EdgeShape", lockedCall(edgeFixture, "getShape")},
        {"com.plindex.models.Actor", Value(hero)},
        {"com.plindex.models.Region", Value(region)},
        {"com.plindex.models.Terrain", Value(terrain)},
        {"com.plindex.Engine", Value(engine)},
    };
    std::vector<Value> scene;
    for (const auto& [cls, object] : objects) scene.push_back(object);
    scene.push_back(Value(other));
    scene.push_back(groundFixture);

    // The state a refusal leaves as it was.
    const auto state = [&] {
        std::ostringstream o;
        o.precision(17);
        o << lockedWorldState(w) << hero->realX << ',' << hero->realY << ',' << hero->realAngle << ' '
          << (hero->bodyScale ? hero->bodyScale->x : 1) << ' ' << engine->actorTables.allActors->size() << ' '
          << engine->physicsBridge.world.get();
        return o.str();
    };

    // The member itself: by name where its name reaches it on the object (a subclass may
    // register one of the same name over it), else through the registry's entry.
    const auto use = [&](const core::ClassInfo& cls, const core::Member& m) {
        if (m.isStatic) {
            std::vector<Value> args;
            for (const core::ParamInfo& p : m.params) args.push_back(lockedArgument(p, scene));
            Registry::callStatic(cls.name, m.name, args);
            return;
        }
        const Value& self = objects.at(cls.name);
        if (m.type != core::Member::Type::Method) {
            Registry::set(*self.object(), m.name, Registry::get(*self.object(), m.name));
            return;
        }
        std::vector<Value> args;
        for (const core::ParamInfo& p : m.params) args.push_back(lockedArgument(p, scene));
        if (self.object()->classInfo()->findMember(m.name) == &m)
            Registry::call(*self.object(), m.name, args);
        else
            m.invoke(self.object().get(), args);
    };

    // The walks that run a script's function with the world locked.
    Value circles = lockedGet(factory, "m_registers").array()->items[0].array()->items[0];
    std::function<void()> inside;
    int ran = 0;
    const auto runInside = [&] {
        if (!inside) return;
        EXPECT_TRUE(w.isLocked());
        ++ran;
        std::exchange(inside, nullptr)();
    };
    const Value queryCallback(core::Closure::make([&](std::span<const Value>) {
        runInside();
        return Value(false);
    }));
    // A register's destroy function runs at every contact it retires (its create function only
    // when its pool is empty).
    Registry::set(*circles.object(), "destroyFcn", Value(core::Closure::make([&](std::span<const Value>) {
        runInside();
        return Value();
    })));
    const struct {
        const char* name;
        std::function<void()> walk;
    } walks[] = {
        {"a query's callback",
         [&] {
             lockedCall(world, "queryAABB", {queryCallback, lockedEverywhere()});
         }},
        {"a contact register's destroy function",
         [&] {
             lockedCall(manager, "addPair", {groundFixture, ballFixture});
             lockedCall(manager, "destroy", {lockedCall(world, "getContactList")});
         }},
    };

    int members = 0;
    for (const plindex::LockedWorldRow& row : plindex::lockedWorldMembers()) {
        const core::ClassInfo* cls = Registry::find(row.cls);
        ASSERT_NE(cls, nullptr) << row.cls;
        for (const char* name : row.members) {
            const core::Member* m = nullptr;
            for (const auto* list : {&cls->members, &cls->statics})
                for (const core::Member& candidate : *list)
                    if (candidate.name == name &&
                        (candidate.type == core::Member::Type::Method || candidate.set))
                        m = &candidate;
            ASSERT_NE(m, nullptr) << row.cls << "." << name;
            ++members;
            for (const auto& walk : walks) {
                SCOPED_TRACE(std::string(row.cls) + "." + name + " from " + walk.name);
                const std::string before = state();
                std::string refusal;
                ran = 0;
                inside = [&] {
                    try {
                        use(*cls, *m);
                    } catch (const std::exception& e) {
                        refusal = e.what();
                    }
                };
                walk.walk();
                EXPECT_EQ(ran, 1);
                EXPECT_EQ(refusal, "The world is locked: " + std::string(name) + " refused");
                EXPECT_EQ(state(), before);
                EXPECT_FALSE(w.isLocked());
            }
        }
    }
    EXPECT_GT(members, 150);

    Registry::set(*circles.object(), "destroyFcn",
                  Registry::getStatic("physics.dynamics.contacts.P2CircleContact", "destroy"));
    const std::string before = state();
    step(3);
    lockedCall(world, "step", {1.0 / 60, 3, 3});
    EXPECT_NE(state(), before) << "the ball falls";
    EXPECT_EQ(engine->getActor(hero->ID), hero);
}

namespace {
/// A world by name with a static ball at the origin and a dynamic ball at (0, y), stepped once.
struct LockedBalls {
    Value world, ground, ball, groundFixture, ballFixture, manager, factory;
    explicit LockedBalls(double y) {
        world = lockedMake("physics.dynamics.P2World", {lockedVec(0, 0), false});
        groundFixture = lockedBall(world, 0, 0, false, &ground);
        ballFixture = lockedBall(world, 0, y, true, &ball);
        manager = lockedGet(world, "m_contactManager");
        factory = lockedGet(manager, "m_contactFactory");
        step();
    }
    void step() const { lockedCall(world, "step", {1.0 / 60, 3, 3}); }
    int contacts() const { return lockedCall(world, "getContactCount").toInt(); }
    /// The pair asked for by name; a refusal is kept in `refused`.
    void addPair(std::vector<std::string>& refused) const {
        try {
            lockedCall(manager, "addPair", {groundFixture, ballFixture});
        } catch (const core::ScriptError& e) {
            refused.push_back(e.what());
        }
    }
    /// The circles' register takes these functions (null: the contact class's own).
    void circlesTake(const Value& create, const Value& destroy) const {
        const std::string cls = "physics.dynamics.contacts.P2CircleContact";
        lockedCall(factory, "addType",
                   {create.isNull() ? Registry::getStatic(cls, "create") : create,
                    destroy.isNull() ? Registry::getStatic(cls, "destroy") : destroy, 0, 0});
    }
};
}  // namespace

// The contact manager's addPair asked by name while the world is locked makes no contact: from a
// register's destroy function as the ball's body is destroyed (the new contact would be left on
// the destroyed body's fixture, its proxy gone, for the next step to read), from a register's
// create function while the pair is reported (a second contact for the same two fixtures), and
// from a query's callback (a contact made in the middle of the query).
// A shape finds its world through its fixture: while the world walks, its fixture's own shape
// refuses a write by name, and a copy of it (no fixture's) and another world's shape take one.
TEST_F(LockedWorldTest, AShapeIsLockedWithItsFixturesWorldAlone) {
    const Value world = Registry::get(*engine, "world");
    const Value own = lockedCall(lockedBall(world, 30, 8, true), "getShape");
    const Value copy = lockedCall(own, "copy");
    const Value otherWorld = lockedMake("physics.dynamics.P2World", {lockedVec(0, 0), false});
    const Value otherShape = lockedCall(lockedBall(otherWorld, 0, 0, true), "getShape");
    int ran = 0;
    std::string refused;
    lockedCall(world, "queryAABB",
               {Value(core::Closure::make([&](std::span<const Value>) {
                    if (ran++ > 0) return Value(false);
                    for (const Value& shape : {copy, otherShape})
                        Registry::set(*shape.object(), "m_radius", Value(0.25));
                    try {
                        Registry::set(*own.object(), "m_radius", Value(0.25));
                    } catch (const core::ScriptError& e) {
                        refused = e.what();
                    }
                    return Value(false);
                })),
                lockedEverywhere()});
    ASSERT_EQ(ran, 1);
    EXPECT_EQ(refused, "The world is locked: m_radius refused");
    EXPECT_EQ(lockedGet(own, "m_radius").toFloat(), 0.5);
    EXPECT_EQ(lockedGet(copy, "m_radius").toFloat(), 0.25);
    EXPECT_EQ(lockedGet(otherShape, "m_radius").toFloat(), 0.25);
}

TEST_F(LockedWorldTest, TheContactManagerMakesNoContactWhileItsWorldIsLocked) {
    const std::vector<std::string> refusedOnce = {"The world is locked: addPair refused"};
    {
        SCOPED_TRACE("a destroy function while the ball's body is destroyed");
        const LockedBalls s(0.9);
        ASSERT_EQ(s.contacts(), 1) << "the balls touch";
        std::vector<std::string> refused;
        s.circlesTake(Value(), Value(core::Closure::make([&](std::span<const Value>) {
                          s.addPair(refused);
                          return Value();
                      })));
        lockedCall(s.world, "destroyBody", {s.ball});
        EXPECT_EQ(refused, refusedOnce);
        ASSERT_EQ(s.contacts(), 0) << "no contact on the destroyed body's fixture";
        ASSERT_TRUE(lockedCall(s.world, "getContactList").isNull());
        s.step();
        s.step();
    }
    {
        SCOPED_TRACE("a create function while the pair is reported");
        const LockedBalls s(3);
        ASSERT_EQ(s.contacts(), 0);
        std::vector<std::string> refused;
        s.circlesTake(Value(core::Closure::make([&](std::span<const Value>) {
                          if (refused.empty()) s.addPair(refused);
                          return Registry::callStatic("physics.dynamics.contacts.P2CircleContact", "create",
                                                      {});
                      })),
                      Value());
        lockedCall(s.ball, "setPosition", {lockedVec(0, 0.9)});  // its proxy moves: the pair is reported
        EXPECT_EQ(refused, refusedOnce);
        EXPECT_EQ(s.contacts(), 1) << "one contact a pair";
        s.step();
        EXPECT_EQ(s.contacts(), 1);
    }
    {
        SCOPED_TRACE("a query's callback");
        const LockedBalls s(3);
        std::vector<std::string> refused;
        lockedCall(s.world, "queryAABB",
                   {Value(core::Closure::make([&](std::span<const Value>) {
                        s.addPair(refused);
                        return Value(false);
                    })),
                    lockedEverywhere()});
        EXPECT_EQ(refused, refusedOnce);
        EXPECT_EQ(s.contacts(), 0) << "the balls are apart";
        s.step();
        EXPECT_EQ(s.contacts(), 0);
    }
}

// While its world walks, an actor's tweened properties and its body's scale change nothing, by
// name as from C++: with position tweens on (and an angle tween) the actor kept its place while
// the physics refused its body's; with a scale tween its fixtures were rescaled before the move
// was refused. Once the world is open, both work.
TEST_F(LockedWorldTest, AnActorsTweensAndBodyScaleChangeNothingWhileItsWorldWalks) {
    core::Ref<plindex::Actor> hero = make(actortest::kTypeOfMode[0], 100, 60);
    step();
    const auto outline = [&] {
        const auto& p =
            dynamic_cast<const physics::P2PolygonShape&>(*hero->body->getFixtureList()->getShape());
        return std::vector<physics::P2Vec2>(p.getVertices().begin(),
                                            p.getVertices().begin() + p.getVertexCount());
    };
    const auto where = [&] {
        return std::vector<double>{hero->realX,
                                   hero->realY,
                                   hero->realAngle,
                                   hero->body->getPosition().x,
                                   hero->body->getPosition().y,
                                   hero->body->getAngle()};
    };
    const std::vector<physics::P2Vec2> box = outline();
    // The tweens have moved on: a place, an angle and a scale to apply.
    hero->tweenLoc->x = 300;
    hero->tweenLoc->y = 80;
    hero->tweenAngle->angle = 45;
    const auto tweens = [&](int positions, int angles, double scale) {
        return [&hero, positions, angles, scale] {
            hero->activePositionTweens = positions;
            hero->activeAngleTweens = angles;
            hero->realScaleX = scale;
        };
    };
    const auto byName = [&](const char* member, std::vector<Value> args = {}) {
        return [&hero, member, args] { Registry::call(*hero, member, args); };
    };
    const struct {
        const char* name;
        std::function<void()> setUp;
        std::function<void()> call;
    } rows[] = {
        {"position and angle tweens", tweens(1, 1, 1), byName("updateTweenProperties")},
        {"a position tween", tweens(1, 0, 1), byName("updateTweenProperties")},
        {"a position and a scale tween", tweens(1, 0, 2), byName("updateTweenProperties")},
        {"a scale tween", tweens(0, 0, 2), byName("updateTweenProperties")},
        {"position and angle tweens, from C++", tweens(1, 1, 1), [&] { hero->updateTweenProperties(); }},
        {"a position and a scale tween, from C++", tweens(1, 0, 2), [&] { hero->updateTweenProperties(); }},
        {"scaleBody", tweens(0, 0, 1), byName("scaleBody", {2.0, 1.0})},
        {"scaleBody from C++", tweens(0, 0, 1), [&] { hero->scaleBody(2, 1); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        row.setUp();
        const std::vector<double> before = where();
        insideQuery([&] { EXPECT_THROW(row.call(), core::ScriptError); });
        EXPECT_EQ(where(), before);
        EXPECT_EQ(outline(), box);
        EXPECT_EQ(hero->bodyScale ? hero->bodyScale->x : 1, 1);
    }

    tweens(1, 1, 2)();
    Registry::call(*hero, "updateTweenProperties", {});
    EXPECT_EQ(hero->realX, 300);
    EXPECT_NEAR(hero->body->getAngle(), 45 * 3.14159265358979 / 180, 1e-9);
    EXPECT_NEAR(outline()[1].x - outline()[0].x, 2 * (box[1].x - box[0].x), 1e-9);
}

// A step reads the world's screen bounds through the whole of its island search, and the search
// calls out: a body that leaves the bounds ends its contacts, and a register's destroy function
// runs. Replaced there by name, the bounds the step holds would be freed under it; refused, the
// step goes on with them.
TEST_F(LockedWorldTest, TheScreenBoundsStayWhileTheStepCallsOut) {
    const Value world = lockedMake("physics.dynamics.P2World", {lockedVec(0, 0), false});
    lockedBall(world, 50, 50, true);  // searched after the two below
    lockedBall(world, 0, 0, true);
    lockedBall(world, 0, 0.9, true);
    lockedCall(world, "step", {1.0 / 60, 3, 3});
    ASSERT_EQ(lockedCall(world, "getContactCount").toInt(), 1);
    {
        // Held by the world alone: the two touching balls are outside, the third inside.
        Value bounds = lockedMake("physics.collision.P2AABB");
        Registry::set(*bounds.object(), "lowerBound", lockedVec(40, 40));
        Registry::set(*bounds.object(), "upperBound", lockedVec(60, 60));
        lockedCall(world, "setScreenBounds", {bounds});
    }
    std::vector<std::string> refused;
    const Value factory = lockedGet(lockedGet(world, "m_contactManager"), "m_contactFactory");
    lockedCall(factory, "addType",
               {Registry::getStatic("physics.dynamics.contacts.P2CircleContact", "create"),
                Value(core::Closure::make([&](std::span<const Value>) {
                    try {
                        lockedCall(world, "setScreenBounds", {lockedMake("physics.collision.P2AABB")});
                    } catch (const core::ScriptError& e) {
                        refused.push_back(e.what());
                    }
                    return Value();
                })),
                0, 0});
    lockedCall(world, "step", {1.0 / 60, 3, 3});
    EXPECT_EQ(refused, std::vector<std::string>{"The world is locked: setScreenBounds refused"});
    EXPECT_EQ(lockedCall(world, "getContactCount").toInt(), 0) << "the balls outside went to sleep";
    EXPECT_EQ(lockedGet(lockedGet(lockedCall(world, "getScreenBounds"), "lowerBound"), "x").toFloat(), 40);
}

// Every member a script calls or writes by name (a method, a writable field or property, a
// static function or writable static) of the physics classes, of the engine's actors, regions,
// terrain regions and engine, and of the Script statics, is on the locked world's list or on the
// list of those that change nothing a walk holds, and on one only; and each name on either list is
// such a member of its class. A member added without a row, or a row left for a member gone, is
// named.
TEST(LockedWorldListsTest, EveryMemberByNameIsOnOneListAndEveryRowIsAMember) {
    const auto covers = [](const core::ClassInfo& c, const core::Member& m) {
        if (m.type != core::Member::Type::Method && !m.set) return false;  // a read
        if (c.name == "com.plindex.behavior.Script") return m.isStatic;
        return c.name.starts_with("physics.") || c.name == "com.plindex.models.Actor" ||
               c.name == "com.plindex.models.Region" || c.name == "com.plindex.models.Terrain" ||
               c.name == "com.plindex.Engine";
    };
    std::map<std::pair<std::string, std::string>, int> rows;  // (class, member): the rows naming it
    for (const plindex::LockedWorldRow& row : plindex::lockedWorldMembers())
        for (const char* name : row.members) ++rows[{row.cls, name}];
    for (const plindex::OpenWhileLockedRow& row : plindex::openWhileLockedMembers()) {
        std::istringstream names(row.members);
        for (std::string name; names >> name;) ++rows[{row.cls, name}];
    }

    std::set<std::pair<std::string, std::string>> members;
    std::string onNeither, onBoth, stale;
    for (const core::ClassInfo* c : Registry::classes())
        for (const auto* list : {&c->members, &c->statics})
            for (const core::Member& m : *list) {
                if (!covers(*c, m) || !members.insert({c->name, m.name}).second) continue;
                const auto row = rows.find({c->name, m.name});
                if (row == rows.end()) onNeither += c->name + "." + m.name + "\n";
                else if (row->second > 1) onBoth += c->name + "." + m.name + "\n";
            }
    for (const auto& [member, times] : rows)
        if (!members.count(member)) stale += member.first + "." + member.second + "\n";
    EXPECT_EQ(onNeither, "") << "on neither list";
    EXPECT_EQ(onBoth, "") << "on both lists, or twice on one";
    EXPECT_EQ(stale, "") << "listed, but not a member called or written by name";
    EXPECT_GT(members.size(), 1000u);
}

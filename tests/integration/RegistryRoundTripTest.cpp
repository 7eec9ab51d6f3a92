// Every registered class, walked through the registry: created where it has a factory, each
// field read, written back and read again; the two reads must agree.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <string>

#include "core/Array.h"
#include "core/Closure.h"
#include "core/Registry.h"
#include "platform/display/BitmapData.h"

using core::Value;

namespace {

/// Classes whose factory needs arguments other than nulls to build a usable object.
const std::map<std::string, std::vector<Value>>& factoryArguments() {
    static const Value v0 = core::Value(core::Registry::create("physics.common.math.P2Vec2"));
    static const Value v1 = core::Value(core::Registry::create("physics.common.math.P2Vec2", std::vector<Value>{1, 0}));
    // A background layer takes its picture from an image background of the game data.
    static const std::map<std::string, std::vector<Value>> args = {
        {"com.plindex.models.scene.layers.BackgroundLayer",
         {Value(0), Value(std::string("Back")), Value(0), Value(1.0), Value(1.0), Value(1.0),
          Value(std::string("normal")), Value(31), Value(false)}},
        {"com.plindex.models.collision.Grid", {Value(64), Value(64), Value(16), Value(16)}},
        {"com.plindex.models.collision.Pixelmask", {Value(std::make_shared<platform::BitmapData>(4, 4, true, 0u))}},
        {"physics.dynamics.P2World", {v0, true}},
        {"physics.collision.shapes.P2EdgeShape", {v0, v1}},
    };
    return args;
}

bool agree(const Value& a, const Value& b) {
    if (a.kind() == core::Kind::Float && b.kind() == core::Kind::Float && std::isnan(a.rawFloat()) &&
        std::isnan(b.rawFloat()))
        return true;
    return a == b;
}

/// Fields of the class and of its bases (the most derived one answers a name).
std::vector<const core::Member*> fieldsOf(const core::ClassInfo* cls) {
    std::vector<const core::Member*> out;
    std::set<std::string> seen;
    for (const core::ClassInfo* c = cls; c; c = c->base)
        for (const core::Member& m : c->members)
            if (m.type == core::Member::Type::Field && seen.insert(m.name).second) out.push_back(&m);
    return out;
}

/// Reads the member, writes the value back and reads it again; the two reads must agree.
void roundTrip(const std::string& cls, const core::Member& m, core::Object* obj, int& fields) {
    const std::string key = cls + "." + m.name;
    ++fields;
    Value first = m.get(obj);
    if (m.set) m.set(obj, first);
    Value second = m.get(obj);
    EXPECT_TRUE(agree(first, second)) << key << ": " << first.toText() << " then " << second.toText();
}

}  // namespace

TEST(RegistryRoundTrip, EveryFieldOfEveryClassReadsBackWhatWasWritten) {
    int objects = 0, fields = 0;
    std::vector<std::string> notCreated;
    for (const core::ClassInfo* cls : core::Registry::all()) {
        for (const core::Member& m : cls->statics)
            if (m.type == core::Member::Type::Field && m.get) roundTrip(cls->name, m, nullptr, fields);
        if (!cls->factory) continue;
        auto it = factoryArguments().find(cls->name);
        std::vector<Value> args = it != factoryArguments().end() ? it->second : std::vector<Value>{};
        core::Ref<core::Object> obj;
        try {
            obj = cls->factory(args);
        } catch (const std::exception& e) {
            notCreated.push_back(cls->name + ": " + e.what());
            continue;
        }
        ASSERT_TRUE(obj) << cls->name;
        ++objects;
        for (const core::Member* m : fieldsOf(cls)) roundTrip(cls->name, *m, obj.get(), fields);
    }
    EXPECT_TRUE(notCreated.empty()) << ::testing::PrintToString(notCreated);
    EXPECT_GT(objects, 50);
    RecordProperty("objects", objects);
    RecordProperty("fields", fields);
}

// The physics classes by name on a world of their own: handles keep what owns them alive, a
// member read is the member itself, and the joint classes and their constants are there.
TEST(RegistryRoundTrip, PhysicsByName) {
    Value world(core::Registry::create("physics.dynamics.P2World",
                                       std::vector<Value>{Value(core::Registry::create("physics.common.math.P2Vec2",
                                                                                       std::vector<Value>{0, 10})),
                                                          true}));
    Value def(core::Registry::create("physics.dynamics.P2BodyDef"));
    core::Registry::set(*def.object(), "type", Value(core::Registry::getStatic("physics.dynamics.P2Body", "p2_dynamicBody")));
    Value body = core::Registry::call(*world.object(), "createBody", std::vector<Value>{def});
    ASSERT_FALSE(body.isNull());
    EXPECT_EQ(core::Registry::get(*body.object(), "m_world"), world);
    EXPECT_EQ(core::Registry::get(*world.object(), "m_bodyList"), body);

    // A vector read from the body is the body's own: a change through it moves the body.
    Value xf = core::Registry::get(*body.object(), "m_xf");
    Value position = core::Registry::get(*xf.object(), "position");
    core::Registry::set(*position.object(), "x", Value(3.5));
    Value read = core::Registry::call(*body.object(), "getPosition", {});
    EXPECT_EQ(core::Registry::get(*read.object(), "x").toFloat(), 3.5);

    // The world's own handle is the only reference to it now: the body's handle keeps it.
    world = Value();
    xf = position = Value();
    Value again = core::Registry::get(*body.object(), "m_world");
    EXPECT_EQ(core::Registry::get(*again.object(), "m_bodyCount").toInt(), 2);  // with the ground body

    for (const char* joint : {"Distance", "Revolute", "Prismatic", "Line", "Weld", "Friction", "Pulley", "Gear", "Mouse"}) {
        const std::string pkg = "physics.dynamics.joints.P2";
        EXPECT_NE(core::Registry::find(pkg + joint + "Joint"), nullptr) << joint;
        EXPECT_TRUE(core::Registry::create(pkg + joint + "JointDef")) << joint;
    }
    EXPECT_EQ(core::Registry::getStatic("physics.dynamics.joints.P2JointDef", "CENTER").toText(), "center");
    EXPECT_THROW(core::Registry::setStatic("physics.dynamics.joints.P2JointDef", "CENTER", Value("x")), core::ScriptError);
    core::Registry::setStatic("physics.dynamics.joints.P2PulleyJoint", "p2_minPulleyLength", Value(3.0));
    EXPECT_EQ(core::Registry::getStatic("physics.dynamics.joints.P2PulleyJoint", "p2_minPulleyLength").toFloat(), 3.0);
}

// The world's queries call a script's closure; a controller is made by name and the world keeps
// it, and the listeners it is given, alive while it holds them; a world that goes first lets its
// controllers go.
TEST(RegistryRoundTrip, PhysicsQueriesControllersAndListenersByName) {
    using core::Registry;
    auto make = [](const char* cls, std::vector<Value> args = {}) { return Value(Registry::create(cls, args)); };
    auto call = [](const Value& o, const char* name, std::vector<Value> args = {}) {
        return Registry::call(*o.object(), name, args);
    };
    auto get = [](const Value& o, const char* name) { return Registry::get(*o.object(), name); };
    Value world = make("physics.dynamics.P2World", {make("physics.common.math.P2Vec2", {0, 10}), true});
    Value def = make("physics.dynamics.P2BodyDef");
    Registry::set(*def.object(), "type", Registry::getStatic("physics.dynamics.P2Body", "p2_dynamicBody"));
    Value body = call(world, "createBody", {def});
    Value box = make("physics.collision.shapes.P2PolygonShape");
    call(box, "setAsBox", {1.0, 1.0});
    Value fixture = call(body, "createFixture2", {box, 1.0});

    std::vector<Value> found;
    auto owner = core::Array::make();
    Value visit(core::closure(owner, 1, [&](const Value& f) {
        found.push_back(f);
        return true;
    }));
    call(world, "queryPoint", {visit, make("physics.common.math.P2Vec2", {0.5, 0.5})});
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0], fixture);
    found.clear();
    call(world, "queryPoint", {visit, make("physics.common.math.P2Vec2", {5.0, 5.0})});
    EXPECT_TRUE(found.empty());

    Value actor = make("com.plindex.models.Actor");
    call(body, "setUserData", {actor});
    EXPECT_EQ(call(body, "getUserData"), actor);
    EXPECT_THROW(call(body, "setUserData", {box}), core::CastError) << "a shape is no user data";

    Value controller = make("physics.dynamics.controllers.P2Controller");
    EXPECT_EQ(call(world, "createController", {controller}), controller);
    call(controller, "addBody", {body});
    EXPECT_EQ(get(call(body, "getControllerList"), "controller"), controller);
    controller = Value();
    Value held = get(world, "m_controllerList");
    ASSERT_FALSE(held.isNull()) << "the world keeps the controller it holds";
    EXPECT_EQ(get(held, "m_bodyCount").toInt(), 1);
    call(world, "destroyController", {held});
    EXPECT_EQ(get(body, "m_controllerCount").toInt(), 0);

    Value listener = make("physics.dynamics.P2ContactListener");
    call(world, "setContactListener", {listener});
    call(world, "setContactFilter", {make("physics.dynamics.P2ContactFilter")});
    listener = Value();
    call(world, "step", {1.0 / 60, 3, 3});  // calls the listener it was handed

    Value kept = make("physics.dynamics.controllers.P2Controller");
    call(world, "addController", {kept});
    call(kept, "addBody", {body});
    world = def = body = box = fixture = held = actor = Value();
    EXPECT_TRUE(get(kept, "m_world").isNull()) << "the world is gone and left its controller";
    EXPECT_EQ(get(kept, "m_bodyCount").toInt(), 0);
}

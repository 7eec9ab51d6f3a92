// Every registered class, walked through the registry: created where it has a factory, each
// field read, written back and read again; the two reads must agree. A table of each class's
// members as listed for it is checked against the registry, and the listed operations are
// called by name with arguments of the kinds they take.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>

#include "core/Array.h"
#include "core/Closure.h"
#include "core/IntMap.h"
#include "core/Log.h"
#include "core/Registry.h"
#include "core/StrMap.h"
#include "engine/core/Engine.h"
#include "engine/physics/PhysicsNatives.h"
#include "integration/MemberTable.h"
#include "physics/collision/shapes/P2EdgeShape.h"
#include "platform/TempFolder.h"
#include "platform/display/BitmapData.h"
#include "platform/store/SharedObject.h"
#include "tests/support/ByName.h"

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
        // A placed actor's type is looked up; -5 names no resource.
        {"com.plindex.models.scene.ActorInstance",
         {Value(0), Value(0), Value(0), Value(1.0), Value(1.0), Value(0), Value(0), Value(0), Value(-5), Value(), Value(false)}},
        {"com.plindex.models.collision.Pixelmask", {Value(std::make_shared<platform::BitmapData>(4, 4, true, 0u))}},
        {"physics.dynamics.P2World", {v0, true}},
        {"physics.collision.shapes.P2EdgeShape", {v0, v1}},
    };
    return args;
}

/// A joint class's constructor takes a definition of its own kind: one between two bodies of a
/// world of its own (which the definition's bodies keep), filled as that kind needs.
std::vector<Value> jointArguments(const std::string& cls) {
    const std::string pkg = "physics.dynamics.joints.";
    if (cls.rfind(pkg, 0) != 0 || cls == pkg + "P2Joint" || cls.size() < 5 || cls.compare(cls.size() - 5, 5, "Joint") != 0)
        return {};
    auto make = [](const std::string& name, std::vector<Value> args = {}) { return Value(core::Registry::create(name, args)); };
    auto call = [](const Value& o, const char* name, std::vector<Value> args) { return core::Registry::call(*o.object(), name, args); };
    auto vec = [&](double x, double y) { return make("physics.common.math.P2Vec2", {x, y}); };
    Value world = make("physics.dynamics.P2World", {vec(0, 0), false});
    auto body = [&](double x) {
        Value def = make("physics.dynamics.P2BodyDef");
        core::Registry::set(*def.object(), "type", core::Registry::getStatic("physics.dynamics.P2Body", "p2_dynamicBody"));
        core::Registry::set(*def.object(), "position", vec(x, 0));
        Value b = call(world, "createBody", {def});
        call(b, "createFixture2", {make("physics.collision.shapes.P2CircleShape", {0.5}), 1.0});
        return b;
    };
    Value a = body(0), b = body(2), def = make(cls + "Def");
    if (cls == pkg + "P2GearJoint") {
        for (const auto& [field, moved] : {std::pair{"joint1", a}, std::pair{"joint2", b}}) {
            Value hinge = make(pkg + "P2RevoluteJointDef");
            call(hinge, "initialize", {call(world, "getGroundBody", {}), moved, vec(0, 0)});
            core::Registry::set(*def.object(), field, call(world, "createJoint", {hinge}));
        }
    }
    if (cls == pkg + "P2GearJoint" || cls == pkg + "P2MouseJoint") {
        core::Registry::set(*def.object(), "bodyA", a);
        core::Registry::set(*def.object(), "bodyB", b);
    } else if (cls == pkg + "P2PulleyJoint") {
        call(def, "initialize", {a, b, vec(0, 3), vec(2, 3), vec(0, 0), vec(2, 0), 1.0});
    } else if (cls == pkg + "P2DistanceJoint") {
        call(def, "initialize", {a, b, vec(0, 0), vec(2, 0)});
    } else if (cls == pkg + "P2PrismaticJoint" || cls == pkg + "P2LineJoint") {
        call(def, "initialize", {a, b, vec(1, 0), vec(1, 0)});
    } else {
        call(def, "initialize", {a, b, vec(1, 0)});
    }
    return {def};
}
/// What a class's factory is given: its arguments above, or a joint's definition.
std::vector<Value> argumentsToMake(const std::string& cls) {
    // A body is made from a definition and a world (a world of its own here).
    if (cls == "physics.dynamics.P2Body")
        return {Value(core::Registry::create("physics.dynamics.P2BodyDef")),
                Value(core::Registry::create("physics.dynamics.P2World",
                                             std::vector<Value>{Value(core::Registry::create("physics.common.math.P2Vec2")), false}))};
    auto it = factoryArguments().find(cls);
    return it != factoryArguments().end() ? it->second : jointArguments(cls);
}

/// Two reads agree when they are the same value. With `copies`, a new array, map or record each
/// read agrees with another entry by entry (or by its text, for a record).
bool agree(const Value& a, const Value& b, bool copies = false) {
    if (a.kind() == core::Kind::Float && b.kind() == core::Kind::Float && std::isnan(a.rawFloat()) &&
        std::isnan(b.rawFloat()))
        return true;
    if (a == b) return true;
    if (!copies) return false;
    if (a.isArray() && b.isArray()) {
        const auto &x = a.array()->items, &y = b.array()->items;
        if (x.size() != y.size()) return false;
        for (size_t i = 0; i < x.size(); ++i)
            if (!agree(x[i], y[i], true)) return false;
        return true;
    }
    if (a.kind() == core::Kind::Object && b.kind() == core::Kind::Object) {
        // A new record each read (a point, a rectangle): the same class and the same text.
        const std::string text = a.toText();
        return a.object()->classInfo() == b.object()->classInfo() && text.rfind("[object", 0) != 0 &&
               text == b.toText();
    }
    if (a.isMap() && b.isMap()) {
        const auto& x = static_cast<const core::StrMap&>(*a.object());
        const auto& y = static_cast<const core::StrMap&>(*b.object());
        bool same = x.size() == y.size();
        for (const std::string& key : x.map.keys())
            same = same && y.exists(key) && agree(x.get(key), y.get(key), true);
        return same;
    }
    if (a.kind() == core::Kind::IntMap && b.kind() == core::Kind::IntMap) {
        const auto& x = static_cast<const core::IntMap&>(*a.object()).table;
        const auto& y = static_cast<const core::IntMap&>(*b.object()).table;
        bool same = x.size() == y.size();
        x.forEach(
            [&](int key, const Value& v) { same = same && y.exists(key) && agree(v, y.get(key), true); });
        return same;
    }
    return false;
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

/// Members the engine keeps in lists, tables or values of its own (not in a shared array or map):
/// each read gives a new array, map or record, so a change made in place through one is not seen.
const std::set<std::string>& readAsCopies() {
    static const std::set<std::string> members = {
        "com.plindex.graphics.shaders.PostProcess.vertices",
    };
    return members;
}

/// Reads the member, writes the value back and reads it again; the two reads must agree.
void roundTrip(const std::string& cls, const core::Member& m, core::Object* obj, int& fields) {
    const std::string key = cls + "." + m.name;
    if (!m.get) return;  // write-only
    ++fields;
    Value first = m.get(obj);
    if (m.set) m.set(obj, first);
    Value second = m.get(obj);
    EXPECT_TRUE(agree(first, second, readAsCopies().count(key) > 0))
        << key << ": " << first.toText() << " then " << second.toText();
}

}  // namespace

TEST(RegistryRoundTrip, EveryFieldOfEveryClassReadsBackWhatWasWritten) {
    // Classes made by name load the game's images; no screen picks their image set here.
    plindex::Engine::IMG_BASE = "1x";
    int objects = 0, fields = 0;
    std::vector<std::string> notCreated;
    for (const core::ClassInfo* cls : core::Registry::all()) {
        for (const core::Member& m : cls->statics)
            if (m.type == core::Member::Type::Field && m.get) roundTrip(cls->name, m, nullptr, fields);
        if (!cls->factory) continue;
        // An actor's tables read as views that share the actor: written back into the actor they
        // would hold it, beyond what even its destruction lets go of. Actors are made by name in
        // the member tables' check and written by their own tests.
        if (cls->isA(core::Registry::find("com.plindex.models.Actor"))) continue;
        std::vector<Value> args = argumentsToMake(cls->name);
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

namespace {
// By-name access for the physics tables below.
Value rtMake(const char* cls, std::vector<Value> args = {}) {
    return Value(core::Registry::create(cls, args));
}
Value rtCall(const Value& o, const char* name, std::vector<Value> args = {}) {
    return core::Registry::call(*o.object(), name, args);
}
Value rtGet(const Value& o, const char* name) {
    return core::Registry::get(*o.object(), name);
}
Value rtVec(double x, double y) {
    return rtMake("physics.common.math.P2Vec2", {x, y});
}
}  // namespace

// The world's queries call a script's closure; a controller is made by name and the world keeps
// it, and the listeners it is given, alive while it holds them; a world that goes first lets its
// controllers go.
TEST(RegistryRoundTrip, PhysicsQueriesControllersAndListenersByName) {
    using core::Registry;
    Value world = rtMake("physics.dynamics.P2World", {rtMake("physics.common.math.P2Vec2", {0, 10}), true});
    Value def = rtMake("physics.dynamics.P2BodyDef");
    Registry::set(*def.object(), "type", Registry::getStatic("physics.dynamics.P2Body", "p2_dynamicBody"));
    Value body = rtCall(world, "createBody", {def});
    Value box = rtMake("physics.collision.shapes.P2PolygonShape");
    rtCall(box, "setAsBox", {1.0, 1.0});
    Value fixture = rtCall(body, "createFixture2", {box, 1.0});

    std::vector<Value> found;
    auto owner = core::Array::make();
    Value visit(core::closure(owner, 1, [&](const Value& f) {
        found.push_back(f);
        return true;
    }));
    rtCall(world, "queryPoint", {visit, rtMake("physics.common.math.P2Vec2", {0.5, 0.5})});
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0], fixture);
    found.clear();
    rtCall(world, "queryPoint", {visit, rtMake("physics.common.math.P2Vec2", {5.0, 5.0})});
    EXPECT_TRUE(found.empty());

    Value actor = rtMake("com.plindex.models.Actor");
    rtCall(body, "setUserData", {actor});
    EXPECT_EQ(rtCall(body, "getUserData"), actor);

    Value controller = rtMake("physics.dynamics.controllers.P2Controller");
    EXPECT_EQ(rtCall(world, "createController", {controller}), controller);
    rtCall(controller, "addBody", {body});
    EXPECT_EQ(rtGet(rtCall(body, "getControllerList"), "controller"), controller);
    controller = Value();
    Value held = rtGet(world, "m_controllerList");
    ASSERT_FALSE(held.isNull()) << "the world keeps the controller it holds";
    EXPECT_EQ(rtGet(held, "m_bodyCount").toInt(), 1);
    rtCall(world, "destroyController", {held});
    EXPECT_EQ(rtGet(body, "m_controllerCount").toInt(), 0);

    Value listener = rtMake("physics.dynamics.P2ContactListener");
    rtCall(world, "setContactListener", {listener});
    rtCall(world, "setContactFilter", {rtMake("physics.dynamics.P2ContactFilter")});
    listener = Value();
    rtCall(world, "step", {1.0 / 60, 3, 3});  // calls the listener it was handed

    Value kept = rtMake("physics.dynamics.controllers.P2Controller");
    rtCall(world, "addController", {kept});
    rtCall(kept, "addBody", {body});
    world = def = body = box = fixture = held = actor = Value();
    EXPECT_TRUE(rtGet(kept, "m_world").isNull()) << "the world is gone and left its controller";
    EXPECT_EQ(rtGet(kept, "m_bodyCount").toInt(), 0);
}

namespace {
/// Each class's members as the engine's documented interface lists them (fields, properties,
/// statics and operations), in the lists' order: the member tables' names.
const std::vector<std::pair<std::string, std::vector<std::string>>>& listedMembers() {
    static const auto table = membertable::listedMembers();
    return table;
}

/// Members the lists name that are deliberately not reachable by name, each group with its reason.
struct Unreachable {
    std::string cls;
    std::vector<std::string> members;
    std::string reason;
};
/// The reason a listed member is not reachable by name, or null when it must be.
const std::string* unreachableReason(const std::string& cls, const std::string& member) {
    return membertable::omittedReason(cls, member);
}

/// Fields of the physics classes that refuse a write by name, each group with its reason.
const std::vector<Unreachable>& physicsReadOnlyByDesign() {
    static const std::vector<Unreachable> groups = {
        {"physics.common.P2Color", {"color"}, "a read-only accessor: the packed colour of the three channels"},
        {"physics.dynamics.P2Island", {"m_allocator"}, "no allocator exists here: the member is always null"},
        {"physics.dynamics.P2ContactManager",
         {"m_allocator"},
         "no allocator exists here: the member is always null"},
        {"physics.dynamics.contacts.P2ContactSolver",
         {"m_allocator"},
         "no allocator exists here: the member is always null"},
        {"physics.dynamics.contacts.P2ContactFactory",
         {"m_allocator"},
         "no allocator exists here: the member is always null"},
    };
    return groups;
}

/// Listed operations the call test leaves alone, each with its reason.
const std::map<std::string, std::string>& notCalledHere() {
    static const std::map<std::string, std::string> reasons = {
        {"ApplicationMain.main", "opens the window and runs the whole program until it closes"},
    };
    return reasons;
}

/// Whether the class (or a base) answers the name as a member, or the class as a static.
bool answers(const core::ClassInfo& cls, const std::string& name) {
    if (cls.findMember(name, core::Access::Property)) return true;
    for (const core::ClassInfo* c = &cls; c; c = c->base)
        if (c->findStatic(name)) return true;
    return false;
}
}  // namespace

// Every member the lists name is reachable by name.
TEST(RegistryRoundTrip, EveryListedMemberIsRegistered) {
    std::vector<std::string> missing;
    int checked = 0;
    for (const auto& [name, members] : listedMembers()) {
        const core::ClassInfo* cls = core::Registry::find(name);
        for (const std::string& m : members) {
            ++checked;
            const bool excused = unreachableReason(name, m) != nullptr;
            const bool found = cls && answers(*cls, m);
            if (found == excused)
                missing.push_back(name + "." + m + (excused ? " (listed as unreachable)" : ""));
        }
    }
    std::string list;
    for (const std::string& m : missing) list += " " + m;
    EXPECT_TRUE(missing.empty()) << missing.size() << " missing:" << list;
    RecordProperty("members", checked);
}

// Every field of a physics class can be written by name, except the few listed with a reason.
TEST(RegistryRoundTrip, PhysicsFieldsAreWritableByName) {
    std::vector<std::string> refused;
    for (const core::ClassInfo* cls : core::Registry::all()) {
        if (cls->name.rfind("physics.", 0) != 0) continue;
        for (const core::Member* m : fieldsOf(cls)) {
            bool listed = false;
            for (const Unreachable& u : physicsReadOnlyByDesign())
                listed =
                    listed || (u.cls == cls->name && std::count(u.members.begin(), u.members.end(), m->name));
            if (!m->set != listed)
                refused.push_back(cls->name + "." + m->name + (listed ? " (listed as read-only)" : ""));
        }
    }
    EXPECT_TRUE(refused.empty()) << ::testing::PrintToString(refused);
}

namespace {
/// A fresh object of the class, or of the first class deriving from it that can be made; null
/// when none can.
Value freshObject(const core::ClassInfo* cls) {
    if (!cls) return Value();
    std::vector<const core::ClassInfo*> candidates{cls};
    for (const core::ClassInfo* c : core::Registry::all())
        if (c != cls && c->isA(cls)) candidates.push_back(c);
    for (const core::ClassInfo* c : candidates) {
        if (!c->factory) continue;
        try {
            if (core::Ref<core::Object> obj = c->factory(argumentsToMake(c->name)))
                return Value(obj);
        } catch (const std::exception&) {
        }
    }
    return Value();
}

}  // namespace

// On an object made by name, each listed operation is reached by name as a bound closure and is
// called with arguments of the kinds it takes (each listed static function likewise); an error
// it raises is its own answer, but a name that is not answered is a failure.
TEST(RegistryRoundTrip, ListedOperationsAreCalledByName) {
    // Classes made by name load the game's images; no screen picks their image set here.
    plindex::Engine::IMG_BASE = "1x";
    core::LogCapture log;
    // What the operations save goes to a folder of the test's own.
    TempFolder saves;
    platform::SharedObject::setFolder(saves.path);
    std::vector<std::string> failures;
    auto owner = core::Array::make();
    int called = 0;
    for (const auto& [name, members] : listedMembers()) {
        const core::ClassInfo* cls = core::Registry::find(name);
        if (!cls) continue;
        Value obj = freshObject(cls);
        if (cls->factory) {
            ASSERT_FALSE(obj.isNull()) << name;
        }
        for (const std::string& m : members) {
            const core::Member* member = obj.isNull() ? nullptr : cls->findMember(m);
            const core::Member* fn = member ? member : cls->findStatic(m);
            if (!fn || fn->type != core::Member::Type::Method || notCalledHere().count(name + "." + m))
                continue;
            if (member && !core::Registry::get(*obj.object(), m).closure())
                failures.push_back(name + "." + m + ": no closure");
            std::vector<Value> args;
            for (const core::ParamInfo& p : fn->params) args.push_back(byname::ordinaryArgument(p, *cls, owner, freshObject));
            ++called;
            try {
                if (member) core::Registry::call(*obj.object(), m, args);
                else core::Registry::callStatic(name, m, args);
            } catch (const std::exception& e) {
                if (std::string(e.what()).rfind("No method", 0) == 0) failures.push_back(name + "." + m + ": " + e.what());
            }
        }
    }
    platform::SharedObject::setFolder("");
    EXPECT_TRUE(failures.empty()) << ::testing::PrintToString(failures);
    RecordProperty("called", called);
}

// A method reached by name records what each of its parameters takes, so that a caller by name
// can build arguments of the right kinds.
TEST(RegistryRoundTrip, MethodsRecordWhatTheirParametersTake) {
    using K = core::ParamInfo::Kind;
    auto params = [](const char* cls, const char* name) {
        const core::Member* m = core::Registry::find(cls)->findMember(name);
        EXPECT_NE(m, nullptr) << cls << "." << name;
        return m ? std::vector<core::ParamInfo>(m->params.begin(), m->params.end()) : std::vector<core::ParamInfo>{};
    };
    auto kinds = [](const std::vector<core::ParamInfo>& ps) {
        std::vector<K> out;
        for (const core::ParamInfo& p : ps) out.push_back(p.kind);
        return out;
    };
    auto createBody = params("physics.dynamics.P2World", "createBody");
    ASSERT_EQ(kinds(createBody), std::vector<K>{K::Object});
    ASSERT_TRUE(createBody[0].cls);
    EXPECT_EQ(createBody[0].cls(), core::Registry::find("physics.dynamics.P2BodyDef"));
    EXPECT_EQ(kinds(params("physics.dynamics.P2World", "step")), (std::vector<K>{K::Number, K::Number, K::Number}));
    EXPECT_EQ(kinds(params("physics.dynamics.P2Body", "setAwake")), std::vector<K>{K::Bool});
    EXPECT_EQ(kinds(params("physics.dynamics.P2Body", "getPosition")), std::vector<K>{});
    EXPECT_EQ(kinds(params("com.plindex.models.Actor", "setValue")), (std::vector<K>{K::Text, K::Text, K::Any}));
    auto addAnim = params("com.plindex.models.Actor", "addAnim");
    ASSERT_GE(addAnim.size(), 3u);
    EXPECT_EQ(addAnim[1].kind, K::Text);
    EXPECT_EQ(addAnim[2].kind, K::Object);
}

// The members reached by name behave as the lists say: a tree made by name holds a script's value
// on its leaves and finds them again; a polygon's vertices are its own; a fixture's shape, user
// data and mass data; the joint colour; swap; a contact's impulses.
TEST(RegistryRoundTrip, PhysicsMembersByNameBehave) {
    using core::Registry;
    auto box = [&](double x0, double y0, double x1, double y1) {
        Value b = rtMake("physics.collision.P2AABB");
        Registry::set(*b.object(), "lowerBound", rtVec(x0, y0));
        Registry::set(*b.object(), "upperBound", rtVec(x1, y1));
        return b;
    };

    // A tree's leaves carry any value; a query finds the leaf, which gives the value back.
    Value tree = rtMake("physics.collision.P2DynamicTree");
    Value label("left"), actor = rtMake("com.plindex.models.Actor");
    Value left = rtCall(tree, "createProxy", {box(0, 0, 1, 1), label});
    Value right = rtCall(tree, "createProxy", {box(5, 0, 6, 1), actor});
    EXPECT_EQ(rtCall(tree, "getUserData", {left}), label);
    EXPECT_EQ(rtGet(right, "userData"), actor);
    std::vector<Value> found;
    auto owner = core::Array::make();
    Value visit(core::closure(owner, 1, [&](const Value& leaf) {
        found.push_back(rtGet(leaf, "userData"));
        return true;
    }));
    rtCall(tree, "query", {visit, box(0.5, 0.5, 0.6, 0.6)});
    EXPECT_EQ(found, std::vector<Value>{label});
    EXPECT_THROW(rtCall(tree, "getUserData", {Value()}), core::ScriptError);

    // A broad phase made by name reports the values of each new pair; a world's refuses them.
    Value broadPhase = rtMake("physics.collision.P2DynamicTreeBroadPhase");
    rtCall(broadPhase, "createProxy", {box(0, 0, 2, 2), Value(1)});
    rtCall(broadPhase, "createProxy", {box(1, 1, 3, 3), Value(2)});
    std::vector<Value> pair;
    Value onPair(core::closure(owner, 2, [&](const Value& a, const Value& b) {
        pair = {a, b};
    }));
    rtCall(broadPhase, "updatePairs", {onPair});
    EXPECT_EQ(pair, (std::vector<Value>{Value(1), Value(2)}));
    Value world = rtMake("physics.dynamics.P2World", {rtVec(0, 10), true});
    Value worldBroadPhase = rtGet(rtGet(world, "m_contactManager"), "m_broadPhase");
    EXPECT_THROW(rtCall(worldBroadPhase, "createProxy", {box(0, 0, 1, 1), Value(1)}), core::ScriptError);

    // A polygon's vertices and normals are its own; a copy is a polygon of its own.
    Value polygon = rtMake("physics.collision.shapes.P2PolygonShape");
    auto points = core::Array::make();
    for (auto [x, y] : {std::pair{0.0, 0.0}, {2.0, 0.0}, {2.0, 2.0}, {0.0, 2.0}}) points->push(rtVec(x, y));
    rtCall(polygon, "setAsArray", {Value(points)});
    Value vertices = rtCall(polygon, "getVertices");
    EXPECT_EQ(vertices, rtGet(polygon, "m_vertices"));
    ASSERT_EQ(vertices.array()->length(), 4);
    EXPECT_EQ(rtGet(vertices.array()->items[2], "x").toFloat(), 2.0);
    EXPECT_EQ(rtGet(rtCall(polygon, "getNormals").array()->items[0], "y").toFloat(), -1.0);
    Value copy = rtCall(polygon, "copy");
    EXPECT_EQ(copy.object()->classInfo()->name, "physics.collision.shapes.P2PolygonShape");
    EXPECT_EQ(rtGet(copy, "m_vertexCount").toInt(), 4);
    Registry::set(*vertices.array()->items[2].object(), "x", Value(3.0));
    EXPECT_EQ(rtGet(rtGet(polygon, "m_vertices").array()->items[2], "x").toFloat(), 3.0) << "a vertex handle is the polygon's";
    EXPECT_EQ(rtGet(rtCall(copy, "getVertices").array()->items[2], "x").toFloat(), 2.0) << "the copy shares nothing";
    auto five = core::Array::make();
    for (int i = 0; i < 5; ++i) five->push(rtVec(std::cos(i * 1.2566), std::sin(i * 1.2566)));
    EXPECT_THROW(rtCall(polygon, "setAsArray", {Value(five)}), core::ScriptError) << "held vertices cannot move";
    Value centroid = Registry::callStatic("physics.collision.shapes.P2PolygonShape", "computeCentroid", std::vector<Value>{Value(points), 4});
    EXPECT_NEAR(rtGet(centroid, "x").toFloat(), 1.0, 1e-12);
    EXPECT_THROW(Registry::callStatic("physics.collision.shapes.P2PolygonShape", "computeCentroid", std::vector<Value>{Value(points), 9}),
                 core::ScriptError);
    Value made = Registry::callStatic("physics.collision.shapes.P2PolygonShape", "asArray", std::vector<Value>{Value(points)});
    EXPECT_EQ(rtGet(made, "m_vertexCount").toInt(), 4);
    Value support = rtCall(polygon, "getSupportVertex", {rtVec(1, 1)});
    EXPECT_EQ(rtGet(support, "x").toFloat(), 3.0);
    EXPECT_EQ(rtCall(polygon, "getSupport", {rtVec(1, 1)}).toInt(), 2);
    Value empty = rtMake("physics.collision.shapes.P2PolygonShape");
    EXPECT_THROW(rtCall(empty, "getSupport", {rtVec(1, 1)}), core::ScriptError);
    EXPECT_THROW(rtCall(empty, "getSupportVertex", {rtVec(1, 1)}), core::ScriptError);
    EXPECT_THROW(Registry::callStatic("physics.collision.P2Distance", "distance",
                                      std::vector<Value>{rtMake("physics.collision.P2DistanceOutput"),
                                                         rtMake("physics.collision.P2SimplexCache"),
                                                         rtMake("physics.collision.P2DistanceInput")}),
                 core::ScriptError)
        << "an input without proxies";
    Value circle = rtMake("physics.collision.shapes.P2CircleShape");
    rtCall(circle, "setRadius", {0.5});
    EXPECT_EQ(rtGet(rtCall(circle, "copy"), "m_radius").toFloat(), 0.5);
    EXPECT_TRUE(rtCall(rtMake("physics.collision.shapes.P2Shape"), "copy").isNull());

    // A fixture made from a definition with user data: its own shape, the datum and the mass.
    Value def = rtMake("physics.dynamics.P2BodyDef");
    Registry::set(*def.object(), "type", Registry::getStatic("physics.dynamics.P2Body", "p2_dynamicBody"));
    Value body = rtCall(world, "createBody", {def});
    Value fixtureDef = rtMake("physics.dynamics.P2FixtureDef");
    Registry::set(*fixtureDef.object(), "shape", made);
    Registry::set(*fixtureDef.object(), "density", Value(2.0));
    Registry::set(*fixtureDef.object(), "userData", actor);
    EXPECT_EQ(rtGet(fixtureDef, "userData"), actor);
    Value fixture = rtCall(body, "createFixture", {fixtureDef});
    EXPECT_EQ(rtGet(fixture, "m_userData"), actor);
    EXPECT_EQ(rtCall(fixture, "getUserData"), actor);
    Value shape = rtGet(fixture, "m_shape");
    EXPECT_EQ(rtGet(shape, "m_vertexCount").toInt(), 4);
    EXPECT_NE(shape, made) << "the fixture keeps a copy";
    EXPECT_EQ(rtGet(rtCall(fixture, "getMassData"), "mass").toFloat(), 8.0);
    Value into = rtMake("physics.collision.shapes.P2MassData");
    EXPECT_EQ(rtCall(fixture, "getMassData", {into}), into);
    EXPECT_EQ(rtGet(into, "mass").toFloat(), 8.0);
    rtCall(fixture, "SetUserData", {Value()});
    EXPECT_TRUE(rtCall(fixture, "getUserData").isNull());
    Value revolute = rtMake("physics.dynamics.joints.P2RevoluteJointDef");
    EXPECT_THROW(rtCall(revolute, "initialize", {body, Value(), rtVec(0, 0)}), core::ScriptError)
        << "a joint needs two bodies";
    // The world's leaf for the fixture answers the fixture.
    EXPECT_EQ(rtGet(rtGet(fixture, "m_proxy"), "userData"), fixture);

    // The joint colour is the world's own, changed by name.
    Value jointColor = Registry::getStatic("physics.dynamics.P2World", "s_jointColor");
    EXPECT_EQ(rtGet(jointColor, "_g").toInt(), 204);
    rtCall(jointColor, "set", {1.0, 0.0, 0.0});
    EXPECT_EQ(rtGet(Registry::getStatic("physics.dynamics.P2World", "s_jointColor"), "_r").toInt(), 255);
    rtCall(jointColor, "set", {0.5, 0.8, 0.8});

    auto a = core::Array::make(), b = core::Array::make();
    a->push(Value(1));
    b->push(Value(2));
    Registry::callStatic("physics.common.math.P2Math", "swap", std::vector<Value>{Value(a), Value(b)});
    EXPECT_EQ(a->items[0], Value(2));
    EXPECT_EQ(b->items[0], Value(1));

    Value impulse = rtMake("physics.dynamics.P2ContactImpulse");
    EXPECT_EQ(rtGet(impulse, "normalImpulses").array()->length(), 0);
    EXPECT_EQ(rtGet(impulse, "tangentImpulses").array()->length(), 0);
}

// User data by name takes what each holder is typed for: any dynamic value on joints and joint
// definitions, any object or null on bodies, fixtures and their definitions; anything else is a
// script error. What is taken reads back as the same value.
TEST(RegistryRoundTrip, PhysicsUserDataTakesWhatItsHolderIsTypedFor) {
    using core::Registry;
    Value world = rtMake("physics.dynamics.P2World", {rtVec(0, 10), true});
    Value bodyA = rtCall(world, "createBody", {rtMake("physics.dynamics.P2BodyDef")});
    Value bodyB = rtCall(world, "createBody", {rtMake("physics.dynamics.P2BodyDef")});
    Value shape = rtMake("physics.collision.shapes.P2CircleShape");
    Value fixture = rtCall(bodyA, "createFixture2", {shape, 1.0});
    Value jointDef = rtMake("physics.dynamics.joints.P2DistanceJointDef");
    Registry::set(*jointDef.object(), "bodyA", bodyA);
    Registry::set(*jointDef.object(), "bodyB", bodyB);
    Value joint = rtCall(world, "createJoint", {jointDef});
    ASSERT_FALSE(joint.isNull());

    // A holder, and whether it takes numbers, flags and texts too.
    struct Holder {
        const char* what;
        Value object;
        const char* member;  // written as a field
        const char* setter;  // or through this method, read back through getUserData
        bool anyValue;
    };
    const std::vector<Holder> holders = {
        {"body", bodyA, "m_userData", "setUserData", false},
        {"fixture", fixture, "m_userData", "SetUserData", false},
        {"joint", joint, "m_userData", "setUserData", true},
        {"body definition", rtMake("physics.dynamics.P2BodyDef"), "userData", nullptr, false},
        {"fixture definition", rtMake("physics.dynamics.P2FixtureDef"), "userData", nullptr, false},
        {"joint definition", rtMake("physics.dynamics.joints.P2RevoluteJointDef"), "userData", nullptr, true},
    };
    auto owner = core::Array::make();
    const std::vector<std::pair<Value, bool>> values = {
        {rtMake("com.plindex.models.Actor"), true},
        {rtVec(1, 2), true},
        {shape, true},
        {Value(core::Array::make()), true},
        {Value(core::closure(owner, 0, [](std::span<const Value>) { return Value(); })), true},
        {Value(), true},
        {Value(5), false},
        {Value(2.5), false},
        {Value(true), false},
        {Value("tag"), false},
    };
    for (const Holder& h : holders) {
        for (const auto& [value, anyObject] : values) {
            const std::string what = std::string(h.what) + " given " + value.toText();
            const bool taken = anyObject || h.anyValue;
            if (!taken) {
                EXPECT_THROW(Registry::set(*h.object.object(), h.member, value), core::ScriptError) << what;
                if (h.setter) {
                    EXPECT_THROW(rtCall(h.object, h.setter, {value}), core::ScriptError) << what;
                }
                continue;
            }
            Registry::set(*h.object.object(), h.member, value);
            EXPECT_EQ(Registry::get(*h.object.object(), h.member), value) << what;
            if (h.setter) {
                rtCall(h.object, h.setter, {Value()});
                rtCall(h.object, h.setter, {value});
                EXPECT_EQ(rtCall(h.object, "getUserData"), value) << what;
            }
        }
        // A refused value leaves what was there.
        if (!h.anyValue) {
            const Value kept = values[1].first;
            Registry::set(*h.object.object(), h.member, kept);
            EXPECT_THROW(Registry::set(*h.object.object(), h.member, Value(5)), core::ScriptError);
            EXPECT_EQ(Registry::get(*h.object.object(), h.member), kept) << h.what;
        }
    }
}

// A definition holds the user data written to it by name for as long as it lives, whatever else
// is written meanwhile; what is made from it holds it in turn, on a world of a script's own and
// for a joint made alone.
// An edge contact's m_v0 to m_v3 are the very vertices of the edge its last collision was
// given, null before one; the contact keeps an edge a script handed in, and takes no other vector.
TEST(RegistryRoundTrip, EdgeContactsReferToTheirEdgesVertices) {
    using core::Registry;
    Value box = rtMake("physics.collision.shapes.P2PolygonShape");
    rtCall(box, "setAsBox", {0.5, 0.5});
    Value circle = rtMake("physics.collision.shapes.P2CircleShape");
    Value xf = rtMake("physics.common.math.P2Transform");
    rtCall(xf, "setIdentity");
    const std::vector<std::tuple<const char*, const char*, Value>> cases = {
        {"physics.dynamics.contacts.P2PolyAndEdgeContact", "p2CollidePolyAndEdge", box},
        {"physics.dynamics.contacts.P2EdgeAndCircleContact", "p2CollideEdgeAndCircle", circle},
    };
    for (const auto& [cls, collide, other] : cases) {
        Value contact = Registry::callStatic(cls, "create", std::vector<Value>{Value()});
        EXPECT_TRUE(rtGet(contact, "m_v1").isNull()) << cls;
        Value a = rtVec(-2, 0);
        Value edge = rtMake("physics.collision.shapes.P2EdgeShape", {a, rtVec(2, 0)});
        rtCall(contact, collide, {rtMake("physics.collision.P2Manifold"), edge, xf, other, xf});
        EXPECT_EQ(rtGet(contact, "m_v1"), a) << cls;
        EXPECT_EQ(rtGet(contact, "m_v0"), rtGet(edge, "m_v0")) << cls;
        EXPECT_THROW(Registry::set(*contact.object(), "m_v2", rtVec(0, 0)), core::ScriptError) << cls;
        Registry::set(*contact.object(), "m_v1", a);
        edge = Value();
        Registry::set(*a.object(), "x", Value(-3.0));
        EXPECT_EQ(rtGet(rtGet(contact, "m_v2"), "x").toFloat(), 2.0) << cls << " keeps the edge";
        EXPECT_EQ(rtGet(rtGet(contact, "m_v1"), "x").toFloat(), -3.0) << cls;
    }
}

// A body definition holds the vectors written into it by name (not copies); the body made from
// it takes their values, and a vector of the definition itself is taken by value.
TEST(RegistryRoundTrip, PhysicsBodyDefinitionHoldsItsVectors) {
    using core::Registry;
    Value world = rtMake("physics.dynamics.P2World", {rtVec(0, 10), true});
    Value def = rtMake("physics.dynamics.P2BodyDef");
    Registry::set(*def.object(), "type", Value(2));
    for (const char* member : {"position", "linearVelocity"}) {
        Value v = rtVec(1, 2);
        Registry::set(*def.object(), member, v);
        EXPECT_EQ(rtGet(def, member), v) << member;
        Registry::set(*v.object(), "x", Value(3.0));
        EXPECT_EQ(rtGet(rtGet(def, member), "x").toFloat(), 3.0) << member;
    }
    Value body = rtCall(world, "createBody", {def});
    EXPECT_EQ(rtGet(rtCall(body, "getPosition"), "x").toFloat(), 3.0);
    EXPECT_EQ(rtGet(rtCall(body, "getLinearVelocity"), "x").toFloat(), 3.0);
    Registry::set(*rtGet(def, "position").object(), "x", Value(9.0));
    EXPECT_EQ(rtGet(rtCall(body, "getPosition"), "x").toFloat(), 3.0) << "the body keeps its own values";
    // Its own vector handed back, or another definition's, is fine; null is refused.
    Value other = rtMake("physics.dynamics.P2BodyDef");
    Registry::set(*other.object(), "linearVelocity", rtGet(other, "position"));
    Registry::set(*rtGet(other, "position").object(), "y", Value(5.0));
    EXPECT_EQ(rtGet(rtGet(other, "linearVelocity"), "y").toFloat(), 0.0) << "its own vector is taken by value";
    EXPECT_THROW(Registry::set(*def.object(), "position", Value()), core::ScriptError);
}

TEST(RegistryRoundTrip, PhysicsDefinitionsHoldTheirUserData) {
    using core::Registry;
    Value world = rtMake("physics.dynamics.P2World", {rtVec(0, 10), true});

    // Only the definitions hold the actor and the vector; other by-name writes come between.
    Value bodyDef = rtMake("physics.dynamics.P2BodyDef");
    Value fixtureDef = rtMake("physics.dynamics.P2FixtureDef");
    Value jointDef = rtMake("physics.dynamics.joints.P2WeldJointDef");
    Registry::set(*bodyDef.object(), "userData", rtMake("com.plindex.models.Actor"));
    Registry::set(*fixtureDef.object(), "userData", rtVec(7, 8));
    Value circle = rtMake("physics.collision.shapes.P2CircleShape");
    Registry::set(*fixtureDef.object(), "shape", circle);
    Registry::set(*jointDef.object(), "userData", Value("weld"));
    Value other = rtMake("physics.dynamics.P2BodyDef");
    Registry::set(*other.object(), "userData", rtVec(0, 0));
    Registry::set(*other.object(), "userData", Value());

    Value body = rtCall(world, "createBody", {bodyDef});
    EXPECT_EQ(rtCall(body, "getUserData"), rtGet(bodyDef, "userData"));
    EXPECT_EQ(rtGet(rtCall(body, "getDefinition"), "userData"), rtGet(bodyDef, "userData"))
        << "a description holds it too";
    Value fixture = rtCall(body, "createFixture", {fixtureDef});
    Value second = rtCall(world, "createBody", {other});
    Registry::set(*jointDef.object(), "bodyA", body);
    Registry::set(*jointDef.object(), "bodyB", second);
    Value joint = rtCall(world, "createJoint", {jointDef});
    Value alone =
        Registry::callStatic("physics.dynamics.joints.P2Joint", "create", std::vector<Value>{jointDef});
    ASSERT_FALSE(alone.isNull());
    EXPECT_EQ(alone.object()->classInfo()->name, "physics.dynamics.joints.P2WeldJoint");
    EXPECT_NE(alone, joint);
    EXPECT_EQ(rtCall(world, "getJointCount").toInt(), 1) << "the lone joint is in no world";

    // The definitions go; what was made from them keeps its data.
    bodyDef = fixtureDef = jointDef = other = Value();
    rtCall(second, "setUserData", {rtVec(1, 1)});
    EXPECT_EQ(rtCall(body, "getUserData").object()->classInfo()->name, "com.plindex.models.Actor");
    EXPECT_EQ(rtGet(rtCall(fixture, "getUserData"), "x").toFloat(), 7.0);
    EXPECT_EQ(rtCall(joint, "getUserData"), Value("weld"));
    EXPECT_EQ(rtCall(alone, "getUserData"), Value("weld"));
    EXPECT_EQ(Registry::callStatic("physics.dynamics.joints.P2Joint", "create",
                                   std::vector<Value>{rtMake("physics.dynamics.joints.P2JointDef")}),
              Value())
        << "no joint of an unknown type";
}

// Members that are read and written by name: the separating axis, working polygon, reference face
// and clip record of the edge contacts; the vector pool; a tree node's datum; lists inside
// physics objects; and parts a holder owns, which take back only themselves.
TEST(RegistryRoundTrip, PhysicsMembersAreWrittenByName) {
    using core::Registry;
    auto set = [](const Value& o, const char* name, const Value& v) { Registry::set(*o.object(), name, v); };
    auto list = [](std::vector<Value> items) {
        auto a = core::Array::make();
        for (Value& v : items) a->push(v);
        return Value(a);
    };

    Value axis = rtMake("physics.dynamics.contacts.EPAxis");
    EXPECT_TRUE(rtGet(axis, "type").isNull());
    set(axis, "type", Registry::getStatic("physics.dynamics.contacts.Type", "EDGE_B"));
    EXPECT_EQ(rtGet(axis, "type"), Value(2));
    EXPECT_THROW(set(axis, "type", Value(3)), core::ScriptError);
    EXPECT_THROW(set(axis, "type", Value("EDGE_A")), core::ScriptError);
    set(axis, "type", Value());
    EXPECT_TRUE(rtGet(axis, "type").isNull());

    Value polygon = rtMake("physics.dynamics.contacts.TempPolygon");
    EXPECT_EQ(rtGet(polygon, "vertices").array()->length(), 32);
    EXPECT_EQ(rtGet(polygon, "normals").array()->length(), 32);
    EXPECT_EQ(rtGet(polygon, "count").toInt(), 0);
    set(polygon, "vertices", list({rtVec(1, 2), rtVec(3, 4)}));
    EXPECT_EQ(rtGet(rtGet(polygon, "vertices").array()->items[1], "y").toFloat(), 4.0);
    EXPECT_EQ(rtGet(rtGet(polygon, "vertices").array()->items[2], "y").toFloat(), 0.0) << "the rest is left";
    Value face = rtMake("physics.dynamics.contacts.ReferenceFace");
    set(face, "i2", Value(1));
    set(face, "sideOffset1", Value(0.5));
    EXPECT_EQ(rtGet(face, "i2").toInt(), 1);
    EXPECT_EQ(rtGet(rtGet(face, "sideNormal2"), "x").toFloat(), 0.0);
    Value clip = rtMake("physics.dynamics.contacts.ClipVertex"),
          from = rtMake("physics.dynamics.contacts.ClipVertex");
    set(from, "v", rtVec(5, 6));
    rtCall(clip, "set", {from});
    EXPECT_EQ(rtGet(rtGet(clip, "v"), "x").toFloat(), 5.0);
    EXPECT_THROW(rtCall(clip, "set", {rtMake("physics.collision.ClipVertex")}), core::CastError)
        << "another package's record";

    // The pool takes the array's vectors into its own slots; the next index is left alone.
    Registry::callStatic("physics.common.math.P2Vec2", "freePool", std::vector<Value>{});
    Registry::setStatic("physics.common.math.P2Vec2", "pool", list({rtVec(1, 2), rtVec(3, 4)}));
    Value pool = Registry::getStatic("physics.common.math.P2Vec2", "pool");
    ASSERT_EQ(pool.array()->length(), 2);
    EXPECT_EQ(rtGet(pool.array()->items[1], "x").toFloat(), 3.0);
    Registry::setStatic("physics.common.math.P2Vec2", "pooli", Value(1));
    Registry::callStatic("physics.common.math.P2Vec2", "getFromPool", std::vector<Value>{});
    EXPECT_EQ(rtGet(pool.array()->items[1], "x").toFloat(), 0.0) << "slot 1 handed out, zeroed";
    EXPECT_EQ(rtGet(pool.array()->items[0], "x").toFloat(), 1.0);
    EXPECT_THROW(Registry::setStatic("physics.common.math.P2Vec2", "pool", list({Value(5)})),
                 core::ScriptError);
    std::vector<Value> tooMany;
    for (int i = 0; i < 502; ++i) tooMany.push_back(rtVec(0, 0));
    EXPECT_THROW(Registry::setStatic("physics.common.math.P2Vec2", "pool", list(tooMany)), core::ScriptError);

    // A node holds what is written to it; a world's leaf keeps its fixture.
    Value node = rtMake("physics.collision.P2DynamicTreeNode");
    set(node, "userData", Value("mine"));
    EXPECT_EQ(rtGet(node, "userData"), Value("mine"));
    Value tree = rtMake("physics.collision.P2DynamicTree");
    Value box = rtMake("physics.collision.P2AABB");
    set(box, "upperBound", rtVec(1, 1));
    Value leaf = rtCall(tree, "createProxy", {box, Value(1)});
    set(leaf, "userData", rtVec(2, 2));
    EXPECT_EQ(rtGet(rtCall(tree, "getUserData", {leaf}), "x").toFloat(), 2.0);
    Value world = rtMake("physics.dynamics.P2World", {rtVec(0, 10), true});
    Value body = rtCall(world, "createBody", {rtMake("physics.dynamics.P2BodyDef")});
    Value fixture = rtCall(body, "createFixture2", {rtMake("physics.collision.shapes.P2CircleShape"), 1.0});
    Value proxy = rtGet(fixture, "m_proxy");
    EXPECT_THROW(set(proxy, "userData", Value("x")), core::ScriptError);
    EXPECT_THROW(set(proxy, "userData", Value()), core::ScriptError);
    EXPECT_EQ(rtGet(proxy, "userData"), fixture);

    // Parts a holder owns take back only themselves.
    struct Own {
        Value holder;
        const char* member;
        Value stranger;
    };
    Value otherWorld = rtMake("physics.dynamics.P2World", {rtVec(0, 10), true});
    for (const Own& o : std::vector<Own>{
             {world, "m_island", rtGet(otherWorld, "m_island")},
             {world, "m_contactManager", rtGet(otherWorld, "m_contactManager")},
             {fixture, "m_shape", rtMake("physics.collision.shapes.P2CircleShape")},
             {fixture, "m_proxy", Value()},
             {rtGet(rtGet(world, "m_contactManager"), "m_broadPhase"), "m_tree", tree},
         }) {
        Value own = rtGet(o.holder, o.member);
        set(o.holder, o.member, own);
        EXPECT_EQ(rtGet(o.holder, o.member), own) << o.member;
        EXPECT_THROW(set(o.holder, o.member, o.stranger), core::ScriptError) << o.member;
    }

    // A list keeps its length: a longer array, or a null in place of an object, is refused.
    Value manifold = rtMake("physics.collision.P2Manifold");
    Value point = rtMake("physics.collision.P2ManifoldPoint");
    set(point, "m_normalImpulse", Value(4.0));
    set(manifold, "m_points", list({point}));
    EXPECT_EQ(rtGet(rtGet(manifold, "m_points").array()->items[0], "m_normalImpulse").toFloat(), 4.0);
    EXPECT_NE(rtGet(manifold, "m_points").array()->items[0], point) << "copied into the manifold's own point";
    EXPECT_THROW(set(manifold, "m_points", list({point, point, point})), core::ScriptError);
    EXPECT_THROW(set(manifold, "m_points", Value(1)), core::ScriptError);
    Value island = rtMake("physics.dynamics.P2Island");
    rtCall(island, "initialize", {2, 2, 2, Value(), Value()});
    rtCall(island, "addBody", {body});
    EXPECT_THROW(set(island, "m_bodies", list({Value()})), core::ScriptError);
    set(island, "m_bodies", list({body, Value()}));
}

// The members that hand out or keep "the object itself": each row changes the object handed out
// (or the one given to a setter or constructor) by name and reads its holder back by name; the
// change must show there. The rows marked as copies are new objects: their change must not.
TEST(RegistryRoundTrip, PhysicsObjectsItselfByName) {
    using core::Registry;
    auto x = [&](const Value& v) { return rtGet(v, "x").toFloat(); };

    Value gravity = rtVec(0, 10);
    Value world = rtMake("physics.dynamics.P2World", {gravity, true});
    Value screen = rtMake("physics.collision.P2AABB");
    Registry::set(*screen.object(), "lowerBound", rtVec(-100, -100));
    Registry::set(*screen.object(), "upperBound", rtVec(100, 100));
    rtCall(world, "setScreenBounds", {screen});
    Value def = rtMake("physics.dynamics.P2BodyDef");
    Registry::set(*def.object(), "type", Registry::getStatic("physics.dynamics.P2Body", "p2_dynamicBody"));
    Value body = rtCall(world, "createBody", {def});
    Value circle = rtMake("physics.collision.shapes.P2CircleShape");
    rtCall(circle, "setRadius", {0.5});
    Value fixture = rtCall(body, "createFixture2", {circle, 1.0});
    Value fixtureCircle = rtCall(fixture, "getShape");
    Value other = rtCall(world, "createBody", {def});
    rtCall(other, "createFixture2", {circle, 1.0});
    rtCall(world, "step", {1.0 / 60, 3, 3});
    Value contact = rtCall(world, "getContactList");
    ASSERT_FALSE(contact.isNull()) << "the two circles overlap";

    Value a = rtVec(0, 0), b = rtVec(2, 0);
    Value edge = rtMake("physics.collision.shapes.P2EdgeShape", {a, b});
    // An edge built in C++ from values keeps its own points.
    Value ownEdge =
        core::box(std::make_shared<physics::P2EdgeShape>(physics::P2Vec2(0, 0), physics::P2Vec2(2, 0)));
    Value polygon = rtMake("physics.collision.shapes.P2PolygonShape");
    rtCall(polygon, "setAsBox", {1.0, 1.0});
    Value proxy = rtMake("physics.collision.P2DistanceProxy");
    rtCall(proxy, "set", {polygon});
    Value circleProxy = rtMake("physics.collision.P2DistanceProxy");
    rtCall(circleProxy, "set", {circle});
    Value box = rtMake("physics.collision.P2AABB");
    Registry::set(*box.object(), "upperBound", rtVec(1, 1));
    Value tree = rtMake("physics.collision.P2DynamicTree");
    Value leaf = rtCall(tree, "createProxy", {box, Value(1)});
    Value broadPhase = rtMake("physics.collision.P2DynamicTreeBroadPhase");
    Value bpLeaf = rtCall(broadPhase, "createProxy", {box, Value(2)});
    Value worldBroadPhase = rtGet(rtGet(world, "m_contactManager"), "m_broadPhase");
    Value fixtureLeaf = rtGet(fixture, "m_proxy");
    Value mouseDef = rtMake("physics.dynamics.joints.P2MouseJointDef");
    Registry::set(*mouseDef.object(), "bodyA", rtCall(world, "getGroundBody"));
    Registry::set(*mouseDef.object(), "bodyB", body);
    Registry::set(*mouseDef.object(), "target", rtVec(0, 0));
    Registry::set(*mouseDef.object(), "maxForce", Value(100.0));
    Value mouse = rtCall(world, "createJoint", {mouseDef});
    Value simplex = rtMake("physics.collision.P2Simplex");
    Registry::set(*simplex.object(), "m_count", Value(1));

    struct Row {
        const char* member;
        std::function<Value()> through;  ///< the vector a script changes
        std::function<Value()> back;     ///< the holder's vector, read by name
        bool copy = false;               ///< the Parts ask for a copy here
    };
    auto field = [&](const Value& o, std::vector<const char*> path) {
        return [o, path] {
            Value v = o;
            for (const char* name : path) v = rtGet(v, name);
            return v;
        };
    };
    auto result = [&](const Value& o, const char* name, std::vector<Value> args = {},
                      const char* part = nullptr) {
        return [o, name, args, part] {
            Value r = rtCall(o, name, args);
            return part && !r.isNull() ? rtGet(r, part) : r;
        };
    };
    auto given = [](const Value& v) { return [v] { return v; }; };
    const std::vector<Row> rows = {
        {"P2World constructor", given(gravity), result(world, "getGravity")},
        {"P2World.getGravity", result(world, "getGravity"), field(world, {"m_gravity"})},
        {"P2World.getScreenBounds", result(world, "getScreenBounds", {}, "upperBound"),
         field(world, {"m_aabb", "upperBound"})},
        {"P2Body.getPosition", result(body, "getPosition"), field(body, {"m_xf", "position"})},
        {"P2Body.getTransform", result(body, "getTransform", {}, "position"),
         field(body, {"m_xf", "position"})},
        {"P2Body.getWorldCenter", result(body, "getWorldCenter"), field(body, {"m_sweep", "c"})},
        {"P2Body.getLocalCenter", result(body, "getLocalCenter"), field(body, {"m_sweep", "localCenter"})},
        {"P2Body.getLinearVelocity", result(body, "getLinearVelocity"), field(body, {"m_linearVelocity"})},
        {"P2Body.getDefinition().position", result(body, "getDefinition", {}, "position"),
         result(body, "getPosition")},
        {"P2Body.getDefinition().linearVelocity", result(body, "getDefinition", {}, "linearVelocity"),
         result(body, "getLinearVelocity"), true},
        {"P2Body.getWorldPoint", result(body, "getWorldPoint", {rtVec(0, 0)}), result(body, "getPosition"),
         true},
        {"P2Fixture.getAABB", result(fixture, "getAABB", {}, "lowerBound"),
         field(fixture, {"m_aabb", "lowerBound"})},
        {"P2CircleShape.getLocalPosition", result(fixtureCircle, "getLocalPosition"),
         field(fixtureCircle, {"m_p"})},
        {"P2EdgeShape constructor a", given(a), result(edge, "getVertex1")},
        {"P2EdgeShape constructor b", given(b), field(edge, {"m_v2"})},
        {"P2EdgeShape.getVertex1", result(edge, "getVertex1"), field(edge, {"m_v1"})},
        {"P2EdgeShape.getVertex2", result(edge, "getVertex2"), field(edge, {"m_v2"})},
        {"P2EdgeShape.getVertex1 of its own point", result(ownEdge, "getVertex1"), field(ownEdge, {"m_v1"})},
        {"P2EdgeShape.getCoreVertex1", result(edge, "getCoreVertex1"), field(edge, {"m_coreV1"})},
        {"P2EdgeShape.getCoreVertex2", result(edge, "getCoreVertex2"), field(edge, {"m_coreV2"})},
        {"P2EdgeShape.getNormalVector", result(edge, "getNormalVector"), field(edge, {"m_normal"})},
        {"P2EdgeShape.m_cornerDir1 is m_normal", result(edge, "getNormalVector"),
         field(edge, {"m_cornerDir1"})},
        {"P2EdgeShape.getDirectionVector", result(edge, "getDirectionVector"), field(edge, {"m_direction"})},
        {"P2EdgeShape.getCorner1Vector", result(edge, "getCorner1Vector"), field(edge, {"m_cornerDir1"})},
        {"P2EdgeShape.getCorner2Vector", result(edge, "getCorner2Vector"), field(edge, {"m_cornerDir2"})},
        {"P2EdgeShape.support", result(edge, "support", {rtMake("physics.common.math.P2Transform"), 1.0, 0.0}),
         field(edge, {"s_supportVec"})},
        {"P2EdgeShape.getFirstVertex",
         result(edge, "getFirstVertex", {rtMake("physics.common.math.P2Transform")}), field(edge, {"m_coreV1"}),
         true},
        {"P2PolygonShape.getSupportVertex", result(polygon, "getSupportVertex", {rtVec(1, 1)}),
         [&] { return rtGet(polygon, "m_vertices").array()->items[2]; }},
        {"P2DistanceProxy.getSupportVertex", result(proxy, "getSupportVertex", {rtVec(1, 1)}),
         [&] { return rtGet(polygon, "m_vertices").array()->items[2]; }},
        {"P2DistanceProxy.getVertex", result(proxy, "getVertex", {1}),
         [&] { return rtGet(polygon, "m_vertices").array()->items[1]; }},
        {"P2DistanceProxy.m_vertices of a polygon", [&] { return rtGet(proxy, "m_vertices").array()->items[3]; },
         [&] { return rtGet(polygon, "m_vertices").array()->items[3]; }},
        {"P2DistanceProxy.m_vertices of a circle", [&] { return rtGet(circleProxy, "m_vertices").array()->items[0]; },
         field(circle, {"m_p"})},
        {"P2DynamicTree.getFatAABB", result(tree, "getFatAABB", {leaf}, "lowerBound"),
         field(leaf, {"aabb", "lowerBound"})},
        {"P2DynamicTreeBroadPhase.getFatAABB", result(broadPhase, "getFatAABB", {bpLeaf}, "lowerBound"),
         field(bpLeaf, {"aabb", "lowerBound"})},
        {"IBroadPhase.getFatAABB", result(worldBroadPhase, "getFatAABB", {fixtureLeaf}, "lowerBound"),
         field(fixtureLeaf, {"aabb", "lowerBound"})},
        {"P2Contact.getManifold", result(contact, "getManifold", {}, "m_localPoint"),
         field(contact, {"m_manifold", "m_localPoint"})},
        {"P2Simplex.getClosestPoint", result(simplex, "getClosestPoint"), field(simplex, {"m_v1", "w"})},
        {"P2MouseJoint.getTarget", result(mouse, "getTarget"), field(mouse, {"m_target"})},
        {"P2MouseJoint.getAnchorA", result(mouse, "getAnchorA"), result(mouse, "getTarget")},
        {"P2MouseJoint.getAnchorB", result(mouse, "getAnchorB"), field(body, {"m_xf", "position"}), true},
    };
    double value = 100.0;
    for (const Row& row : rows) {
        value += 1.0;
        Value handedOut = row.through();
        ASSERT_FALSE(handedOut.isNull()) << row.member;
        const double before = x(row.back());
        Registry::set(*handedOut.object(), "x", Value(value));
        if (row.copy) {
            EXPECT_EQ(x(row.back()), before) << row.member << " is a copy";
        } else {
            EXPECT_EQ(x(row.back()), value) << row.member;
            EXPECT_EQ(row.through(), handedOut) << row.member << " hands out one object";
        }
    }

    // Setters keep the object they are given, not a copy.
    Value newGravity = rtVec(0, 1);
    rtCall(world, "setGravity", {newGravity});
    Value bounds = rtMake("physics.collision.P2AABB");
    rtCall(world, "setScreenBounds", {bounds});
    Value target = rtVec(0, 0);
    rtCall(mouse, "setTarget", {target});
    Value core = rtVec(0, 0), corner = rtVec(0, 0);
    rtCall(edge, "setPrevEdge", {Value(), core, corner, false});
    Value center = rtVec(3, 4), orientedBox = rtMake("physics.collision.shapes.P2PolygonShape");
    rtCall(orientedBox, "setAsOrientedBox", {1.0, 1.0, center, 0.0});
    Value madeCenter = rtVec(1, 1);
    Value madeBox = Registry::callStatic("physics.collision.shapes.P2PolygonShape", "asOrientedBox",
                                         std::vector<Value>{1.0, 1.0, madeCenter, 0.0});
    const std::vector<std::tuple<const char*, Value, std::function<Value()>>> kept = {
        {"P2World.setGravity", newGravity, result(world, "getGravity")},
        {"P2World.setScreenBounds", rtGet(bounds, "upperBound"),
         result(world, "getScreenBounds", {}, "upperBound")},
        {"P2MouseJoint.setTarget", target, result(mouse, "getTarget")},
        {"P2EdgeShape.setPrevEdge core", core, result(edge, "getCoreVertex1")},
        {"P2EdgeShape.setPrevEdge cornerDir", corner, result(edge, "getCorner1Vector")},
        {"P2PolygonShape.setAsOrientedBox", center, field(orientedBox, {"m_centroid"})},
        {"P2PolygonShape.asOrientedBox", madeCenter, field(madeBox, {"m_centroid"})},
    };
    for (const auto& [member, object, back] : kept) {
        value += 1.0;
        Registry::set(*object.object(), "x", Value(value));
        EXPECT_EQ(x(back()), value) << member;
        EXPECT_EQ(back(), object) << member << " hands back the object it was given";
    }
    // The pool hands out its own vectors: the request after the last slot is the first again.
    Registry::callStatic("physics.common.math.P2Vec2", "resetPool", std::vector<Value>{});
    Value first = Registry::callStatic("physics.common.math.P2Vec2", "getFromPool", std::vector<Value>{});
    for (int i = 1; i < 501; ++i)
        Registry::callStatic("physics.common.math.P2Vec2", "getFromPool", std::vector<Value>{});
    EXPECT_EQ(Registry::callStatic("physics.common.math.P2Vec2", "getFromPool", std::vector<Value>{}), first);
    EXPECT_EQ(Registry::callStatic("physics.common.math.P2Vec2", "poolAt", std::vector<Value>{0}), first);
    EXPECT_THROW(Registry::callStatic("physics.common.math.P2Vec2", "poolAt", std::vector<Value>{501}),
                 core::ScriptError);
    // The pooled functions hand out the pool's own slots too.
    Registry::callStatic("physics.common.math.P2Vec2", "resetPool", std::vector<Value>{});
    Value pooled = Registry::callStatic("physics.common.math.P2Math", "subtractVVPooled", std::vector<Value>{rtVec(3, 0), rtVec(1, 0)});
    EXPECT_EQ(pooled, first);
    EXPECT_EQ(x(first), 2.0);
    Value copied = rtCall(rtVec(5, 0), "copyPooled");
    EXPECT_EQ(copied, Registry::callStatic("physics.common.math.P2Vec2", "poolAt", std::vector<Value>{1}));

    EXPECT_EQ(rtGet(proxy, "m_vertices"), rtGet(polygon, "m_vertices")) << "a proxy shares its polygon's array";
    Value fixtureDef = rtMake("physics.dynamics.P2FixtureDef");
    Registry::set(*fixtureDef.object(), "shape", circle);
    EXPECT_EQ(rtGet(fixtureDef, "shape"), circle) << "a fixture definition holds the shape it is given";

    // The other polygon setters write the centroid in place, or install a new vector of its own.
    rtCall(orientedBox, "setAsBox", {1.0, 1.0});
    EXPECT_EQ(x(center), 0.0) << "setAsBox zeroes the shared centroid in place";
    rtCall(orientedBox, "setAsEdge", {rtVec(0, 0), rtVec(2, 2)});
    EXPECT_EQ(rtGet(orientedBox, "m_centroid"), center);
    auto square = core::Array::make();
    for (auto [px, py] : {std::pair{0.0, 0.0}, {2.0, 0.0}, {2.0, 2.0}, {0.0, 2.0}}) square->push(rtVec(px, py));
    rtCall(orientedBox, "setAsArray", {Value(square), 0});
    EXPECT_NE(rtGet(orientedBox, "m_centroid"), center) << "setAsVector installs a new centroid";
    EXPECT_EQ(x(rtGet(orientedBox, "m_centroid")), 1.0);
    EXPECT_EQ(x(center), 1.0) << "the old centroid is left as it was";
    EXPECT_THROW(rtCall(orientedBox, "setAsOrientedBox", {1.0, 1.0, Value(), 0.0}), core::ScriptError);
    // A vector of the polygon itself is taken by value: the polygon would hold itself.
    Value corner0 = rtGet(orientedBox, "m_vertices").array()->items[0];
    Registry::set(*corner0.object(), "x", Value(7.0));
    rtCall(orientedBox, "setAsOrientedBox", {1.0, 1.0, corner0, 0.0});
    EXPECT_EQ(x(rtGet(orientedBox, "m_centroid")), 7.0);
    EXPECT_NE(rtGet(orientedBox, "m_centroid"), corner0);

    EXPECT_THROW(rtCall(world, "setGravity", {Value()}), core::ScriptError);
    EXPECT_THROW(rtCall(mouse, "setTarget", {Value()}), core::ScriptError);
    EXPECT_THROW(rtMake("physics.collision.shapes.P2EdgeShape", {a, Value()}), core::ScriptError);
    EXPECT_THROW(Registry::set(*edge.object(), "m_v1", Value()), core::ScriptError);

    // What the world and the joint keep outlives the script's handles on it: the world steps
    // with the bounds, gravity and target it was given after the script has let them go.
    Registry::set(*rtGet(bounds, "upperBound").object(), "x", Value(1000.0));
    Registry::set(*rtGet(bounds, "upperBound").object(), "y", Value(1000.0));
    Registry::set(*rtGet(bounds, "lowerBound").object(), "x", Value(-1000.0));
    Registry::set(*rtGet(bounds, "lowerBound").object(), "y", Value(-1000.0));
    const double bx = x(b), targetX = x(target);
    newGravity = bounds = target = gravity = a = b = core = corner = Value();
    rtCall(world, "step", {1.0 / 60, 3, 3});
    EXPECT_EQ(rtGet(rtCall(world, "getGravity"), "y").toFloat(), 1.0);
    EXPECT_EQ(rtGet(rtGet(rtCall(world, "getScreenBounds"), "upperBound"), "y").toFloat(), 1000.0);
    EXPECT_EQ(x(rtCall(mouse, "getTarget")), targetX);
    EXPECT_EQ(x(rtCall(edge, "getVertex2")), bx);
    rtCall(world, "setScreenBounds", {Value()});
    EXPECT_TRUE(rtCall(world, "getScreenBounds").isNull());
}


namespace {
using membertable::Row;

/// The member tables' rows tried by behaviour: what goes wrong with each, as "<file:line> class.member: fault".
struct KindCheck {
    std::vector<std::string> faults;
    int tried = 0;
    core::Ref<core::Array> owner = core::Array::make();

    void fault(const Row& r, const std::string& cls, const std::string& what) {
        faults.push_back(r.where + " " + cls + (r.name.empty() ? "" : "." + r.name) + ": " + what);
    }

    /// A static of the class or of a base.
    static const core::Member* staticOf(const core::ClassInfo* cls, const std::string& name) {
        for (const core::ClassInfo* c = cls; c; c = c->base)
            if (const core::Member* m = c->findStatic(name)) return m;
        return nullptr;
    }

    /// Whether two values agree as a table's value and a value read: numbers within rounding.
    static bool sameValue(const Value& want, const Value& got) {
        if (want.isNull()) return got.isNull();
        if ((want.kind() == core::Kind::Int || want.kind() == core::Kind::Float) &&
            (got.kind() == core::Kind::Int || got.kind() == core::Kind::Float))
            return std::fabs(want.toFloat() - got.toFloat()) <= 1e-6 * std::max(1.0, std::fabs(want.toFloat()));
        return want == got;
    }

    /// Parameters and defaults of a row against what the registry records.
    void checkParams(const Row& r, const std::string& cls, int arity, const core::DefaultArgs* defaults) {
        if (arity >= 0 && size_t(arity) != r.params.size())
            fault(r, cls, "takes " + std::to_string(arity) + " arguments by name, the table " + std::to_string(r.params.size()));
        for (size_t i = 0; i < r.params.size(); ++i) {
            const membertable::Param& p = r.params[i];
            if (!p.hasDefault || !p.plainDefault) continue;
            const Value have = defaults && i < defaults->arity() ? defaults->valueAt(i) : Value();
            // A left-out number, flag or object reads as 0, false or null without a default.
            const bool zeroLike = p.value.isNull() || (p.value.kind() == core::Kind::Bool && !p.value.toBool()) ||
                                  ((p.value.kind() == core::Kind::Int || p.value.kind() == core::Kind::Float) &&
                                   p.value.toFloat() == 0 && arity >= 0);
            if (have.isNull() ? !zeroLike : !sameValue(p.value, have))
                fault(r, cls, "parameter " + p.name + " defaults to " + have.toText() + ", the table " + p.value.toText());
        }
    }

    /// Arguments for a call: the `pooled` flag set, objects of the parameters' classes, the rest
    /// of the kinds the parameters take.
    std::vector<Value> argumentsFor(const Row& r, const core::Member& m, const core::ClassInfo& cls) {
        std::vector<Value> args;
        for (size_t i = 0; i < m.params.size(); ++i) {
            if (i < r.params.size() && r.params[i].name == "pooled") args.emplace_back(true);
            else args.push_back(byname::ordinaryArgument(m.params[i], cls, owner, freshObject));
        }
        return args;
    }

    /// Calls the row's operation once on `obj` (null for a static).
    Value callOnce(const Row& r, const core::ClassInfo& cls, const Value& obj, const std::vector<Value>& args) {
        if (obj.isNull()) return core::Registry::callStatic(cls.name, r.name, args);
        return core::Registry::call(*obj.object(), r.name, args);
    }

    /// The result kind of an operation, tried on `obj` (null for a static).
    void checkResult(const Row& r, const core::ClassInfo& cls, const Value& obj, const core::Member& m) {
        try {
            std::vector<Value> args = argumentsFor(r, m, cls);
            size_t into = 0;
            if (r.result == "into") {
                while (into < r.params.size() && r.params[into].name != r.resultArg) ++into;
                if (into >= args.size()) return fault(r, cls.name, "no parameter " + r.resultArg);
                if (args[into].isNull()) return fault(r, cls.name, "no object can be made for " + r.resultArg);
            }
            const Value first = callOnce(r, cls, obj, args);
            ++tried;
            if (r.result == "into") {
                if (first != args[into]) fault(r, cls.name, "result is not the " + r.resultArg + " handed in");
            } else if (r.result == "itself") {
                Value want = obj;
                std::string path = r.resultArg;
                while (!path.empty()) {
                    const size_t dot = path.find('.');
                    if (want.isNull() || want.kind() != core::Kind::Object)
                        return fault(r, cls.name, "the path " + r.resultArg + " reads no object");
                    want = core::Registry::get(*want.object(), path.substr(0, dot));
                    path = dot == std::string::npos ? "" : path.substr(dot + 1);
                }
                if (first.isNull() || first != want)
                    fault(r, cls.name, "result is not the object's own " + (r.resultArg.empty() ? "self" : r.resultArg));
            } else if (r.result == "pooled") {
                bool inPool = false;
                const Value pool = core::Registry::getStatic("physics.common.math.P2Vec2", "pool");
                if (pool.isArray())
                    for (const Value& v : pool.array()->items) inPool = inPool || (!first.isNull() && v == first);
                if (!inPool) fault(r, cls.name, "a pooled result is not a vector of the pool");
            } else if (r.result == "new" || r.result == "copy") {
                const Value second = callOnce(r, cls, obj, args);
                if (!first.object() || first == second)
                    fault(r, cls.name, "result is not a new object at each call");
            }
        } catch (const std::exception& e) {
            fault(r, cls.name, std::string("trying its result threw: ") + e.what());
        }
    }

    void checkClass(const membertable::ClassRows& c) {
        const core::ClassInfo* cls = core::Registry::find(c.name);
        if (!cls) {
            // A class none of whose members is reached by name need not be registered.
            if (std::any_of(c.rows.begin(), c.rows.end(), [](const Row& r) { return r.kind != Row::Kind::Omitted; }))
                faults.push_back(c.where + " " + c.name + ": not registered");
            return;
        }
        Value obj;
        bool made = false;
        for (const Row& r : c.rows) {
            using K = Row::Kind;
            ++tried;
            switch (r.kind) {
                case K::New:
                    if (!cls->factory) {
                        fault(r, c.name, "cannot be created by name");
                        break;
                    }
                    checkParams(r, c.name, cls->ctorArity, cls->ctorDefaults.get());
                    break;
                case K::Make: {
                    if (!cls->factory) break;  // the new row says so
                    Value o;
                    try {
                        o = Value(cls->factory(r.args));
                    } catch (const std::exception& e) {
                        fault(r, c.name, std::string("creation threw: ") + e.what());
                        break;
                    }
                    if (!made) obj = o, made = true;
                    for (const auto& [member, want] : r.reads) {
                        Value got;
                        try {
                            got = core::Registry::has(*o.object(), member)
                                      ? core::Registry::get(*o.object(), member)
                                      : core::Registry::get(*o.object(), member, core::Access::Property);
                        } catch (const std::exception& e) {
                            fault(r, c.name, member + " threw: " + e.what());
                            continue;
                        }
                        if (!sameValue(want, got))
                            fault(r, c.name, member + " reads " + got.toText() + ", not " + want.toText());
                    }
                    break;
                }
                default: break;
            }
        }
        if (!made) obj = freshObject(cls);
        for (const Row& r : c.rows) {
            using K = Row::Kind;
            const core::Member* plain = cls->findMember(r.name);
            const core::Member* prop = cls->findMember(r.name, core::Access::Property);
            const core::Member* st = staticOf(cls, r.name);
            const bool isMethod = plain && plain->type == core::Member::Type::Method;
            switch (r.kind) {
                case K::New:
                case K::Make:
                case K::Omitted: break;
                case K::Field:
                case K::Property:
                case K::ReadOnly:
                case K::WriteOnly:
                    if (!plain || isMethod) {
                        fault(r, c.name, st ? "is a static, not a member of the object"
                                            : isMethod ? "is an operation, not a value"
                                                       : "is not reached by plain access");
                        break;
                    }
                    if ((r.kind == K::ReadOnly) == bool(plain->set))
                        fault(r, c.name, r.kind == K::ReadOnly ? "can be written by name" : "cannot be written by name");
                    if (r.kind != K::WriteOnly && !plain->get) fault(r, c.name, "cannot be read by name");
                    break;
                case K::Stored:
                    if (!plain || isMethod || plain->type == core::Member::Type::Property)
                        fault(r, c.name, "plain access does not reach its storage");
                    if (!prop || prop->type != core::Member::Type::Property || prop == plain)
                        fault(r, c.name, "property access does not reach its accessors");
                    break;
                case K::Accessor:
                    if (!prop || prop->type != core::Member::Type::Property)
                        fault(r, c.name, "property access does not reach its accessors");
                    if (cls->memberIndex.count(r.name))
                        fault(r, c.name, "plain access is answered by the class itself, not left to its base");
                    break;
                case K::Method:
                    if (!isMethod) {
                        fault(r, c.name, st ? "is a static, not an operation of the object" : "is not an operation of the object");
                        break;
                    }
                    checkParams(r, c.name, plain->arity, plain->defaults.get());
                    if (!r.result.empty()) {
                        if (obj.isNull()) fault(r, c.name, "no object to try its result on (add a make row)");
                        else checkResult(r, *cls, obj, *plain);
                    }
                    break;
                case K::Static:
                    if (!st || st->type != core::Member::Type::Method) {
                        fault(r, c.name, isMethod ? "is an operation of the object, not a static" : "is not a static operation");
                        break;
                    }
                    checkParams(r, c.name, st->arity, st->defaults.get());
                    if (!r.result.empty()) checkResult(r, *cls, Value(), *st);
                    break;
                case K::StaticField:
                case K::Constant:
                    if (!st || st->type == core::Member::Type::Method) {
                        fault(r, c.name, plain ? "is a member of the object, not a static" : "is not a static value");
                        break;
                    }
                    if ((r.kind == K::Constant) == bool(st->set))
                        fault(r, c.name, r.kind == K::Constant ? "can be written by name" : "cannot be written by name");
                    break;
            }
        }
    }
};
}  // namespace

// Each row of the member tables tried by behaviour: a constructor takes its arguments and they
// read back, a value is read and written by plain access as its kind says, an operation is called
// on an object and a static on its class, with the parameters and defaults the table gives, and a
// result is the object the table names.
TEST(RegistryRoundTrip, EveryMemberIsOfItsKind) {
    // Classes made by name load the game's images; no screen picks their image set here.
    plindex::Engine::IMG_BASE = "1x";
    core::LogCapture log;
    TempFolder saves;
    platform::SharedObject::setFolder(saves.path);
    KindCheck check;
    for (const membertable::ClassRows& c : membertable::classes()) check.checkClass(c);
    platform::SharedObject::setFolder("");
    std::string list;
    for (const std::string& f : check.faults) list += "\n  " + f;
    EXPECT_TRUE(check.faults.empty()) << check.faults.size() << " rows differ:" << list;
    RecordProperty("rows", check.tried);
}

// The table reader names the file and line of a row it cannot read.
TEST(RegistryRoundTrip, MemberTableRowsAreReadOrRefused) {
    auto rows = membertable::parse(
        "class a.B\nnew(x, y=1.5, name=\"n m\", z=?)\nmake(1, \"t\", true) x=1 name=\"t\"\n"
        "method copy(pooled=false) -> pooled  # a comment\nstatic f() -> into out\nomitted q not here\n",
        "t.members");
    ASSERT_EQ(rows.size(), 1u);
    ASSERT_EQ(rows[0].rows.size(), 5u);
    EXPECT_EQ(rows[0].rows[0].params.size(), 4u);
    EXPECT_EQ(rows[0].rows[0].params[1].value.toFloat(), 1.5);
    EXPECT_EQ(rows[0].rows[0].params[2].value.toText(), "n m");
    EXPECT_FALSE(rows[0].rows[0].params[3].plainDefault);
    EXPECT_EQ(rows[0].rows[1].args.size(), 3u);
    EXPECT_EQ(rows[0].rows[1].reads[1].second.toText(), "t");
    EXPECT_EQ(rows[0].rows[2].result, "pooled");
    EXPECT_EQ(rows[0].rows[3].resultArg, "out");
    EXPECT_EQ(rows[0].rows[4].reason, "not here");
    for (const char* bad : {"field x\n", "class a.B\nfeld x\n", "class a.B\nmethod f(\n", "class a.B\nmethod f() -> maybe\n",
                            "class a.B\nomitted x\n", "class a.B\nmake(1) x=\n"}) {
        try {
            membertable::parse(bad, "bad.members");
            ADD_FAILURE() << "read: " << bad;
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()).rfind("bad.members:", 0), 0u) << e.what();
        }
    }
}

// The joints as scripts reach them by name: each of the nine made by a world's createJoint from a
// definition filled by name, and what their operations give back.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "core/Registry.h"
#include "support/ByName.h"
#include "tests/engine/core/EngineFixture.h"

using core::Registry;
using core::Value;

namespace {

constexpr const char* kJoints = "physics.dynamics.joints.";

using byname::call;
using byname::get;
using byname::make;
using byname::set;
using byname::vec;

/// A world by name without gravity, with dynamic unit boxes made on request.
struct JointWorld {
    Value world = make("physics.dynamics.P2World", {vec(0, 0), false});

    Value body(double x, double y) {
        Value def = make("physics.dynamics.P2BodyDef");
        set(def, "type", Registry::getStatic("physics.dynamics.P2Body", "p2_dynamicBody"));
        set(def, "position", vec(x, y));
        Value b = call(world, "createBody", {def});
        Value shape = make("physics.collision.shapes.P2PolygonShape");
        call(shape, "setAsBox", {0.5, 0.5});
        call(b, "createFixture2", {shape, 1.0});
        return b;
    }
    Value ground() { return call(world, "getGroundBody"); }
    /// A definition of the class by name between two new bodies, filled as its type needs.
    Value definition(const std::string& name) {
        Value def = make(kJoints + name);
        Value a = body(0, 0), b = body(2, 0);
        if (name == "P2GearJointDef") {
            set(def, "joint1", revolute(ground(), a));
            set(def, "joint2", revolute(ground(), b));
            set(def, "bodyA", a);
            set(def, "bodyB", b);
        } else if (name == "P2MouseJointDef") {
            set(def, "bodyA", ground());
            set(def, "bodyB", b);
            set(def, "target", vec(2, 0.25));
            set(def, "maxForce", Value(100.0));
        } else if (name == "P2PulleyJointDef") {
            call(def, "initialize", {a, b, vec(0, 3), vec(2, 3), vec(0, 0), vec(2, 0), 1.0});
        } else if (name == "P2DistanceJointDef") {
            call(def, "initialize", {a, b, vec(0, 0), vec(2, 0)});
        } else if (name == "P2PrismaticJointDef" || name == "P2LineJointDef") {
            call(def, "initialize", {a, b, vec(1, 0), vec(1, 0)});
        } else {
            call(def, "initialize", {a, b, vec(1, 0)});
        }
        return def;
    }
    Value revolute(const Value& a, const Value& b) {
        Value def = make(std::string(kJoints) + "P2RevoluteJointDef");
        call(def, "initialize", {a, b, vec(0, 0)});
        return call(world, "createJoint", {def});
    }
    void step() { call(world, "step", {0.01, 3, 3}); }
};

const std::vector<std::string> kJointNames = {"P2DistanceJoint", "P2RevoluteJoint", "P2WeldJoint",
                                              "P2FrictionJoint", "P2PrismaticJoint", "P2LineJoint",
                                              "P2PulleyJoint",   "P2GearJoint",     "P2MouseJoint"};

class JointsByNameTest : public enginetest::EngineTest {};

}  // namespace

// Every joint's anchors and reaction force are new vectors at each call (a script may keep and
// change one without touching the joint), except the mouse joint's first anchor and target,
// which are its target itself; the pulley's ground anchors are new too.
TEST_F(JointsByNameTest, AnchorsAndReactionsAreNewVectorsSaveTheMouseTarget) {
    JointWorld w;
    for (const std::string& name : kJointNames) {
        Value joint = call(w.world, "createJoint", {w.definition(name + "Def")});
        ASSERT_FALSE(joint.isNull()) << name;
        EXPECT_EQ(joint.object()->classInfo()->name, kJoints + name);
        w.step();
        std::vector<std::pair<const char*, std::vector<Value>>> fresh = {
            {"getAnchorB", {}}, {"getReactionForce", {Value(100.0)}}};
        if (name == "P2MouseJoint") {
            EXPECT_EQ(call(joint, "getAnchorA"), get(joint, "m_target")) << name;
            EXPECT_EQ(call(joint, "getTarget"), get(joint, "m_target")) << name;
        } else {
            fresh.push_back({"getAnchorA", {}});
        }
        if (name == "P2PulleyJoint") {
            fresh.push_back({"getGroundAnchorA", {}});
            fresh.push_back({"getGroundAnchorB", {}});
        }
        for (const auto& [op, args] : fresh) {
            Value first = call(joint, op, args), second = call(joint, op, args);
            ASSERT_FALSE(first.isNull()) << name << "." << op;
            EXPECT_NE(first, second) << name << "." << op << " gives one object twice";
            const double x = get(second, "x").toFloat();
            set(first, "x", Value(x + 7));
            EXPECT_EQ(get(call(joint, op, args), "x").toFloat(), x) << name << "." << op << " reaches the joint";
        }
    }
    EXPECT_EQ(call(w.world, "getJointCount").toInt(), 9 + 2);  // the gear's two revolute joints
}

// The base's per-step copies are members of every joint; the prismatic and line joints fill them.
TEST_F(JointsByNameTest, EveryJointKeepsTheBasesPerStepCopies) {
    JointWorld w;
    for (const char* name : {"P2DistanceJoint", "P2LineJoint"}) {
        Value joint = call(w.world, "createJoint", {w.definition(std::string(name) + "Def")});
        EXPECT_EQ(get(joint, "m_invMassA").toFloat(), 0.0) << name;
        w.step();
        const bool fills = std::string(name) == "P2LineJoint";
        EXPECT_EQ(get(joint, "m_invMassA").toFloat() > 0, fills) << name;
        EXPECT_EQ(get(joint, "m_invIB").toFloat() > 0, fills) << name;
        EXPECT_EQ(get(get(joint, "m_localCenterA"), "x").toFloat(), 0.0) << name;
    }
}

// The factory and its counterpart by name: the allocator may be left out or given as null.
TEST_F(JointsByNameTest, CreateAndDestroyTakeAnAllocator) {
    JointWorld w;
    const std::string base = std::string(kJoints) + "P2Joint";
    Value def = w.definition("P2WeldJointDef");
    for (const std::vector<Value>& args : {std::vector<Value>{def}, std::vector<Value>{def, Value()}}) {
        Value joint = Registry::callStatic(base, "create", args);
        ASSERT_FALSE(joint.isNull());
        EXPECT_EQ(call(joint, "getType"), Registry::getStatic(base, "e_weldJoint"));
        std::vector<Value> destroyArgs{joint};
        if (args.size() > 1) destroyArgs.emplace_back();
        EXPECT_TRUE(Registry::callStatic(base, "destroy", destroyArgs).isNull());
    }
    EXPECT_TRUE(Registry::callStatic(base, "create", std::vector<Value>{make(std::string(kJoints) + "P2JointDef")}).isNull());
    EXPECT_EQ(call(w.world, "getJointCount").toInt(), 0) << "a joint made alone links nothing";
}

// A joint class made by name takes a definition of its own class, whatever its type says, and
// belongs to the script's handle: no world lists it. Anything else is a script error.
TEST_F(JointsByNameTest, AJointClassIsMadeFromADefinitionOfItsOwnClass) {
    JointWorld w;
    for (const std::string& name : kJointNames) {
        Value def = w.definition(name + "Def");
        set(def, "type", Value(0));
        Value joint = make(kJoints + name, {def});
        ASSERT_FALSE(joint.isNull()) << name;
        EXPECT_EQ(joint.object()->classInfo()->name, kJoints + name);
        EXPECT_EQ(call(joint, "getType").toInt(), 0) << name << ": the type is the definition's";
    }
    EXPECT_EQ(call(w.world, "getJointCount").toInt(), 2) << "only the gear's two revolute joints";
    const std::string weld = kJoints + std::string("P2WeldJoint");
    for (const std::vector<Value>& args : {std::vector<Value>{}, std::vector<Value>{Value()},
                                           std::vector<Value>{w.definition("P2DistanceJointDef")},
                                           std::vector<Value>{make(kJoints + std::string("P2WeldJointDef"))}}) {
        EXPECT_THROW(make(weld, args), std::exception) << (args.empty() ? "nothing" : args[0].toText());
    }
}

// A gear takes each joint as the class its type names: a distance joint whose type a script
// wrote as revolute, or a revolute one written as prismatic, is refused and nothing is linked.
TEST_F(JointsByNameTest, AGearRefusesAJointWhoseTypeWasRewritten) {
    JointWorld w;
    for (const auto& [name, type] : {std::pair{"P2DistanceJointDef", "e_revoluteJoint"},
                                     std::pair{"P2RevoluteJointDef", "e_prismaticJoint"}}) {
        Value other = call(w.world, "createJoint", {w.definition(name)});
        set(other, "m_type", Registry::getStatic(kJoints + std::string("P2Joint"), type));
        Value gear = w.definition("P2GearJointDef");
        set(gear, "joint1", other);
        const int before = call(w.world, "getJointCount").toInt();
        try {
            call(w.world, "createJoint", {gear});
            ADD_FAILURE() << name << " taken by a gear";
        } catch (const std::exception& e) {
            EXPECT_EQ(std::string(e.what()), "Invalid Cast") << name;
        }
        EXPECT_EQ(call(w.world, "getJointCount").toInt(), before) << name;
    }
}

// The revolute and mouse joints' work matrices and vectors are the joint's own (the position
// pass's solution a static of the class): they show what the last pass left, and nonsense
// written into them changes nothing, as every pass rewrites them before it reads them.
TEST_F(JointsByNameTest, WorkMembersShowTheLastPassAndAreRewrittenBeforeUse) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::string revoluteClass = kJoints + std::string("P2RevoluteJoint");
    auto run = [&](bool scribble) {
        JointWorld w;
        set(w.world, "m_gravity", vec(0, -10));
        Value def = w.definition("P2RevoluteJointDef");
        set(def, "enableLimit", Value(true));
        set(def, "lowerAngle", Value(-0.1));
        set(def, "upperAngle", Value(0.1));
        set(def, "bodyA", w.ground());
        Value revolute = call(w.world, "createJoint", {def});
        Value mouseDef = w.definition("P2MouseJointDef");
        Value mouse = call(w.world, "createJoint", {mouseDef});
        for (int i = 0; i < 20; ++i) {
            if (scribble) {
                for (const char* m : {"K", "K1", "K2", "K3"}) set(revolute, m, make("physics.common.math.P2Mat22", {vec(nan, nan), vec(nan, nan)}));
                for (const char* m : {"K", "K1", "K2"}) set(mouse, m, make("physics.common.math.P2Mat22", {vec(nan, nan), vec(nan, nan)}));
                set(revolute, "impulse3", make("physics.common.math.P2Vec3", {nan, nan, nan}));
                set(revolute, "impulse2", vec(nan, nan));
                set(revolute, "reduced", vec(nan, nan));
                Registry::setStatic(revoluteClass, "tImpulse", vec(nan, nan));
            }
            w.step();
        }
        // K is the sum of its three terms, as the last position pass left them.
        for (const char* col : {"col1", "col2"})
            for (const char* xy : {"x", "y"}) {
                double sum = 0.0;
                for (const char* k : {"K1", "K2", "K3"}) sum += get(get(get(revolute, k), col), xy).toFloat();
                EXPECT_DOUBLE_EQ(get(get(get(revolute, "K"), col), xy).toFloat(), sum) << col << xy;
            }
        EXPECT_EQ(get(get(revolute, "K"), "col1"), get(get(revolute, "K"), "col1")) << "the joint's own matrix";
        std::vector<double> where;
        for (const Value& joint : {revolute, mouse}) {
            const Value c = get(get(call(joint, "getBodyB"), "m_sweep"), "c");
            where.push_back(get(c, "x").toFloat());
            where.push_back(get(c, "y").toFloat());
        }
        return where;
    };
    EXPECT_EQ(run(true), run(false));
}

// A definition's `initialize` takes its anchors from its bodies' `getLocalPoint`, which hands out
// slots of the vector pool; it keeps copies of them. Kept as the pool's slots, a definition
// turned into a joint after the pool has handed them out again (the next step, or 500 pooled
// vectors later) would give the joint whatever the pool computed last.
TEST_F(JointsByNameTest, AnchorsFilledFromThePoolAreTheDefinitionsOwn) {
    JointWorld w;
    for (const char* name : {"P2RevoluteJoint", "P2PrismaticJoint", "P2LineJoint", "P2PulleyJoint"}) {
        Value def = w.definition(std::string(name) + "Def");
        const double a = get(get(def, "localAnchorA"), "x").toFloat();
        const double b = get(get(def, "localAnchorB"), "x").toFloat();
        for (int i = 0; i < 600; ++i)
            call(Registry::callStatic("physics.common.math.P2Vec2", "getFromPool", std::vector<Value>{}), "set",
                 {99.0, 99.0});
        w.step();
        EXPECT_EQ(get(get(def, "localAnchorA"), "x").toFloat(), a) << name;
        EXPECT_EQ(get(get(def, "localAnchorB"), "x").toFloat(), b) << name;
        Value joint = call(w.world, "createJoint", {def});
        EXPECT_EQ(get(get(joint, "m_localAnchor1"), "x").toFloat(), a) << name;
        EXPECT_EQ(get(get(joint, "m_localAnchor2"), "x").toFloat(), b) << name;
    }
}

// A line joint's limit switched off lets go of its limit impulse: kept, the warm start would go
// on pushing the bodies apart with a limit that is no longer there.
TEST_F(JointsByNameTest, ALineJointsLimitSwitchedOffLetsGoOfItsImpulse) {
    JointWorld w;
    Value def = w.definition("P2LineJointDef");
    set(def, "enableLimit", Value(true));
    set(def, "lowerTranslation", Value(0.0));
    set(def, "upperTranslation", Value(0.0));
    Value joint = call(w.world, "createJoint", {def});
    Value b = call(joint, "getBodyB");
    call(b, "setLinearVelocity", {vec(3, 0)});
    w.step();
    ASSERT_NE(get(get(joint, "m_impulse"), "y").toFloat(), 0.0) << "the limit held the body";
    call(joint, "enableLimit", {false});
    call(b, "setLinearVelocity", {vec(0, 0)});
    call(call(joint, "getBodyA"), "setLinearVelocity", {vec(0, 0)});
    w.step();
    EXPECT_EQ(get(get(joint, "m_impulse"), "y").toFloat(), 0.0);
    EXPECT_NEAR(get(call(b, "getLinearVelocity"), "x").toFloat(), 0.0, 1e-9) << "nothing pushes the body";
}

// A revolute joint's velocity pass by name takes its anchor offsets from the bodies as they are:
// body B turned a quarter after `initVelocityConstraints`, with velocities under which its anchor
// stands still, needs no impulse (the offsets of the earlier pose would see the anchor moving).
TEST_F(JointsByNameTest, ARevoluteVelocityPassTakesTheBodiesAsTheyAre) {
    JointWorld w;
    Value b = w.body(0, 0);
    Value def = make(std::string(kJoints) + "P2RevoluteJointDef");
    call(def, "initialize", {w.ground(), b, vec(1, 0)});
    Value joint = call(w.world, "createJoint", {def});
    Value step = make("physics.dynamics.P2TimeStep");
    set(step, "dt", Value(0.01));
    set(step, "inv_dt", Value(100.0));
    call(joint, "initVelocityConstraints", {step});
    call(b, "setPositionAndAngle", {vec(0, 0), 3.141592653589793 / 2});
    call(b, "setAngularVelocity", {1.0});
    call(b, "setLinearVelocity", {vec(1, 0)});
    call(joint, "solveVelocityConstraints", {step});
    EXPECT_NEAR(get(call(b, "getLinearVelocity"), "x").toFloat(), 1.0, 1e-12);
    EXPECT_NEAR(get(call(b, "getLinearVelocity"), "y").toFloat(), 0.0, 1e-12);
    EXPECT_NEAR(call(b, "getAngularVelocity").toFloat(), 1.0, 1e-12);
}

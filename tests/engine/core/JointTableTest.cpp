// The engine's joints: numbering and filing, the four creators, the scene's joint definitions,
// groups and global sleeping.
#include <cmath>

#include "core/Registry.h"
#include "engine/models/GameModel.h"
#include "engine/physics/PhysicsNatives.h"
#include "engine/models/actor/Group.h"
#include "physics/collision/shapes/P2CircleShape.h"
#include "physics/dynamics/P2Body.h"
#include "physics/dynamics/P2BodyDef.h"
#include "physics/dynamics/P2World.h"
#include "physics/dynamics/joints/P2DistanceJoint.h"
#include "physics/dynamics/joints/P2LineJoint.h"
#include "physics/dynamics/joints/P2PrismaticJoint.h"
#include "physics/dynamics/joints/P2RevoluteJoint.h"
#include "physics/dynamics/joints/P2WeldJoint.h"
#include "tests/engine/core/EngineFixture.h"

using namespace plindex;
using physics::P2Body;
using physics::P2Joint;
using physics::P2Vec2;

namespace {
class JointTableTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        start();
    }
    physics::P2World& world() { return *engine->physicsBridge.world; }
    JointTable& joints() { return engine->jointTable; }
    /// A body at (x, y) physics units; dynamic unless asked otherwise.
    P2Body* body(double x, double y, bool dynamic = true) {
        physics::P2BodyDef def;
        def.type = dynamic ? P2Body::p2_dynamicBody : P2Body::p2_staticBody;
        def.position.set(x, y);
        P2Body* b = world().createBody(def);
        b->createFixture2(physics::P2CircleShape(0.5), 1.0);
        return b;
    }
    /// A live actor of the scene with a body at (x, y), its box w x h pixels.
    core::Ref<Actor> actor(int ID, double x, double y, bool dynamic = true, double w = 40, double h = 20) {
        auto a = std::make_shared<Actor>();
        a->ID = ID;
        a->cacheWidth = w;
        a->cacheHeight = h;
        a->body = body(x, y, dynamic);
        a->body->setUserData(a.get());
        engine->actorTables.allActors->set(ID, a);
        return a;
    }
};

void expectNear(const P2Vec2& v, double x, double y) {
    EXPECT_NEAR(v.x, x, 1e-12);
    EXPECT_NEAR(v.y, y, 1e-12);
}
}  // namespace

TEST_F(JointTableTest, NumberingFilingAndDestroying) {
    P2Body* a = body(0, 0);
    P2Body* b = body(2, 0);
    EXPECT_EQ(joints().nextJointID(), 0);
    P2Joint* j0 = joints().createStickJoint(a, b, 0);
    joints().createStickJoint(a, b, 1);
    joints().createStickJoint(a, b, 4);
    EXPECT_EQ(joints().nextJointID(), 5);

    // addJoint always renumbers.
    physics::P2DistanceJointDef def;
    def.initialize(a, b, P2Vec2(0, 0), P2Vec2(2, 0));
    P2Joint* renumbered = world().createJoint(def);
    renumbered->ID = 2;
    joints().addJoint(renumbered);
    EXPECT_EQ(renumbered->ID, 5);
    EXPECT_EQ(joints().getJoint(5), renumbered);

    // A creator given a taken ID replaces the entry; the older joint stays in the world.
    P2Joint* newer = joints().createHingeJoint(a, b, nullptr, 0);
    EXPECT_EQ(joints().getJoint(0), newer);
    EXPECT_FALSE(j0->isDestroyed());
    EXPECT_EQ(world().getJointCount(), 5);

    joints().destroyJoint(newer);
    EXPECT_EQ(joints().getJoint(0), nullptr);
    EXPECT_TRUE(newer->isDestroyed());
    EXPECT_EQ(world().getJointCount(), 4);
    EXPECT_EQ(joints().createCustomStickJoint(a, 0, 0, b, 0, 0)->ID, 6);
}

TEST_F(JointTableTest, HingesTakeTheirPointInPixelsAndDefaultToTheGround) {
    P2Body* a = body(1, 1);
    a->setAngle(0.5);
    const P2Vec2 point(20, 10);
    auto* hinge = joints().createHingeJoint(a, nullptr, &point, -1, false, true, true, -0.5, 0.5, 30, 3);
    EXPECT_EQ(hinge->getBodyB(), world().getGroundBody());
    expectNear(hinge->m_localAnchor1, 2, 1);
    expectNear(hinge->getAnchorB(), hinge->getAnchorA().x, hinge->getAnchorA().y);
    EXPECT_EQ(point, P2Vec2(20, 10));  // the caller's point is left alone
    EXPECT_TRUE(hinge->isLimitEnabled());
    EXPECT_EQ(hinge->getLowerLimit(), -0.5);
    EXPECT_EQ(hinge->getMotorSpeed(), 3);
    EXPECT_EQ(hinge->getMotorTorque(), 30);

    // Without a point the hinge sits at body one's centre of mass, which is in physics units
    // already: it is not divided as a point in pixels is.
    P2Body* b = body(4, 0);
    physics::P2CircleShape offCentre(0.5);
    offCentre.m_p.set(2, 1);
    physics::P2BodyDef def;
    def.type = P2Body::p2_dynamicBody;
    def.position.set(1, 1);
    P2Body* c = world().createBody(def);
    c->createFixture2(offCentre, 1.0);
    ASSERT_EQ(c->getLocalCenter(), P2Vec2(2, 1));
    auto* centred = joints().createHingeJoint(c, b);
    expectNear(centred->m_localAnchor1, 2, 1);
    expectNear(centred->getAnchorA(), c->getWorldCenter().x, c->getWorldCenter().y);
    expectNear(centred->getAnchorB(), c->getWorldCenter().x, c->getWorldCenter().y);
}

TEST_F(JointTableTest, SlidesNormaliseTheirAxisAndConvertPixels) {
    P2Body* a = body(1, 2);
    auto* alongX = joints().createSlidingJoint(a);
    EXPECT_EQ(alongX->getBodyB(), world().getGroundBody());
    expectNear(alongX->m_localXAxis1, 1, 0);
    expectNear(alongX->getAnchorA(), 1, 2);

    P2Vec2 axis(0, 5);
    auto* j = joints().createSlidingJoint(a, nullptr, &axis, -1, false, true, true, -50, 50, 100, 30);
    expectNear(j->m_localXAxis1, 0, 1);
    EXPECT_EQ(axis, P2Vec2(0, 1)) << "the caller's axis is normalised in place";
    EXPECT_EQ(j->getLowerLimit(), -5);
    EXPECT_EQ(j->getUpperLimit(), 5);
    EXPECT_EQ(j->getMotorSpeed(), 3);
    EXPECT_EQ(j->getMaxMotorForce(), 100);

    // By name too: the vector the script handed over is the one normalised.
    const core::Value byName = core::box(std::make_shared<P2Vec2>(3, 4));
    const core::Value args[] = {core::box(a), core::Value(), byName};
    core::Registry::call(*engine, "createSlidingJoint", args);
    expectNear(*core::Conv<P2Vec2*>::from(byName), 0.6, 0.8);
}

TEST_F(JointTableTest, SticksJoinCentresOrTheMiddleOfAStaticActorsBox) {
    auto mover = actor(1, 0, 0);
    auto wall = actor(2, 10, 0, false, 40, 20);  // static: anchored at (2, 1) in its frame
    auto* stick = joints().createStickJoint(mover->body, wall->body, -1, true, 0.5, 4);
    expectNear(stick->getAnchorA(), 0, 0);
    expectNear(stick->getAnchorB(), 12, 1);
    EXPECT_NEAR(stick->getLength(), std::sqrt(145.0), 1e-12);
    EXPECT_EQ(stick->getFrequency(), 4);
    EXPECT_EQ(stick->getDampingRatio(), 0.5);
    EXPECT_TRUE(stick->m_collideConnected);
    expectNear(wall->body->getLocalCenter(), 0, 0);  // computed on a copy

    auto* custom = joints().createCustomStickJoint(mover->body, 10, 0, wall->body, 0, 20);
    expectNear(custom->getAnchorA(), 1, 0);
    expectNear(custom->getAnchorB(), 10, 2);
    EXPECT_EQ(custom->getFrequency(), 0);
}

TEST_F(JointTableTest, TheScenesJointDefinitionsBecomeJoints) {
    auto def = [](auto made, int ID, int actor1, int actor2) {
        made->ID = ID;
        made->actor1 = actor1;
        made->actor2 = actor2;
        made->anchorsUnset = physics::P2JointDef::kBothAnchorsUnset;
        return made;
    };
    auto records = std::make_shared<ObjectTable<physics::P2JointDef>>();
    auto stick = def(std::make_shared<physics::P2DistanceJointDef>(), 10, 1, 3);
    stick->frequencyHz = 4;  // the engine makes a scene's sticks rigid
    auto hinge = def(std::make_shared<physics::P2RevoluteJointDef>(), 11, 1, -1);
    hinge->enableMotor = true;
    hinge->motorSpeed = 2;
    hinge->maxMotorTorque = 50;
    auto slide = def(std::make_shared<physics::P2LineJointDef>(), 12, 2, -1);
    slide->localAxisA = P2Vec2(0, 2);
    slide->enableLimit = true;
    slide->lowerTranslation = -30;
    slide->upperTranslation = 30;
    // A prismatic definition is read as a line one: a slide.
    auto prismatic = def(std::make_shared<physics::P2PrismaticJointDef>(), 13, 3, -1);
    prismatic->localAxisA = P2Vec2(0, 1);
    // Types without a scene joint are skipped; a definition whose class is not its type's too.
    auto weld = def(std::make_shared<physics::P2WeldJointDef>(), 15, 1, 2);
    auto mislabelled = def(std::make_shared<physics::P2JointDef>(), 16, 1, 2);
    mislabelled->type = P2Joint::e_revoluteJoint;
    for (const std::shared_ptr<physics::P2JointDef>& j :
         std::initializer_list<std::shared_ptr<physics::P2JointDef>>{
             stick, hinge, slide, prismatic, def(std::make_shared<physics::P2DistanceJointDef>(), 14, 1, 9), weld, mislabelled})
        records->set(j->ID, j);
    scenes->scenes[2]->joints = records;
    const core::Value kept = core::Registry::get(*engine, "joints");
    kept.as<core::IntMap>()->table.set(99, core::Value(1));
    engine->switchScene(2, nullptr, nullptr);
    frame(10);
    ASSERT_EQ(engine->scene->ID, 2);
    // The load starts a new, empty table; the one a script kept from the last scene stays.
    EXPECT_NE(core::Registry::get(*engine, "joints"), kept);
    EXPECT_TRUE(joints().joints->table.empty());
    EXPECT_EQ(kept.as<core::IntMap>()->table.get(99), core::Value(1));
    EXPECT_EQ(world().getJointCount(), 0);  // the scene has no placed actors yet

    // As the scene's placed actors would be, then the joints as the load makes them.
    auto one = actor(1, 10, 10);
    auto two = actor(2, 13, 10);
    auto three = actor(3, 10, 13);
    core::LogCapture log;
    engine->loadJoints();
    EXPECT_EQ(world().getJointCount(), 4);
    EXPECT_EQ(static_cast<physics::P2DistanceJoint*>(joints().getJoint(10))->getFrequency(), 0);
    auto* h = static_cast<physics::P2RevoluteJoint*>(joints().getJoint(11));
    EXPECT_EQ(h->getBodyB(), world().getGroundBody());
    EXPECT_EQ(h->getMotorSpeed(), -2);  // a scene's hinge turns the other way
    expectNear(h->getAnchorA(), 10, 10);
    auto* s = static_cast<physics::P2LineJoint*>(joints().getJoint(12));
    expectNear(s->m_localXAxis1, 0, 1);
    EXPECT_EQ(s->getUpperLimit(), 3);
    auto* p = dynamic_cast<physics::P2LineJoint*>(joints().getJoint(13));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->getBodyB(), world().getGroundBody());
    EXPECT_EQ(joints().getJoint(14), nullptr);
    ASSERT_EQ(log.texts().size(), 1u);
    EXPECT_NE(log.texts()[0].find("Joint 14: actor 9 has no physics body"), std::string::npos) << log.texts()[0];

    // The scene steps with its joints: the stick holds the two bodies 3 apart as they fall.
    engine->gravityY = 10;
    world().setGravity(P2Vec2(0, 10));
    frame(500);
    EXPECT_GT(two->body->getPosition().y, 10.1);  // falling along its slide
    EXPECT_NEAR(two->body->getPosition().x, 13.0, 1e-9);
    EXPECT_NEAR((three->body->getWorldCenter() - one->body->getWorldCenter()).length(), 3.0, 0.01);
    EXPECT_NEAR(h->getJointSpeed(), -2.0, 1e-9);  // the hinge's motor
}

// Clean-up leaves a new empty joint table, which the joint operations by name find: none of the
// scene's joints (the world destroyed them) is filed there any more. A table a script kept stays
// as it was.
TEST_F(JointTableTest, CleanUpLeavesANewEmptyTable) {
    ASSERT_FALSE(core::Registry::call(*engine, "createStickJoint",
                                      std::vector<core::Value>{core::box(body(0, 0)), core::box(body(2, 0))})
                     .isNull());
    const core::Value kept = core::Registry::get(*engine, "joints");
    core::Registry::call(*engine, "cleanup", {});

    const core::Value table = core::Registry::get(*engine, "joints");
    ASSERT_EQ(table.kind(), core::Kind::IntMap);
    EXPECT_NE(table, kept);
    EXPECT_TRUE(table.as<core::IntMap>()->table.empty());
    EXPECT_EQ(core::Registry::call(*engine, "nextJointID", {}).toInt(), 0);
    const core::Value zero[] = {core::Value(0)};
    EXPECT_TRUE(core::Registry::call(*engine, "getJoint", zero).isNull());
    const core::Value none[] = {core::Value()};
    EXPECT_NO_THROW(core::Registry::call(*engine, "destroyJoint", none));
    EXPECT_EQ(kept.as<core::IntMap>()->table.size(), 1u);
    engine->loadScene(1);
}

TEST_F(JointTableTest, GroupsByIDAndNameAndGlobalSleeping) {
    engine->actorTables.groups->table.set(GameModel::ACTOR_ID,
                                          core::Value(std::make_shared<Group>(GameModel::ACTOR_ID, "Actors")));
    auto groupID = [](const core::Value& v) { return v.isNull() ? -99 : v.as<Group>()->ID; };
    EXPECT_EQ(groupID(engine->getGroupByName("Tiles")), 1);
    EXPECT_EQ(groupID(engine->getGroupByName("No such group")), GameModel::ACTOR_ID);
    auto a = std::make_shared<Actor>();
    a->groupID = 0;
    EXPECT_EQ(groupID(engine->getGroup(GameModel::INHERIT_ID, a)), 0);
    EXPECT_EQ(groupID(engine->getGroup(GameModel::INHERIT_ID)), -99);
    EXPECT_EQ(groupID(engine->getGroup(1)), 1);

    EXPECT_FALSE(world().m_allowSleep);
    engine->enableGlobalSleeping();
    EXPECT_TRUE(world().m_allowSleep);
    engine->disableGlobalSleeping();
    EXPECT_FALSE(world().m_allowSleep);
}

TEST_F(JointTableTest, TableWorldAndCreatorsByName) {
    P2Body* a = body(0, 0);
    P2Body* b = body(2, 0);
    core::Value bodyA = core::box(a), bodyB = core::box(b);
    core::Value stick = core::Registry::call(*engine, "createStickJoint", std::vector<core::Value>{bodyA, bodyB});
    core::Value hinge = core::Registry::call(*engine, "createHingeJoint", std::vector<core::Value>{bodyA});
    ASSERT_FALSE(stick.isNull());
    EXPECT_EQ(core::Conv<P2Joint*>::from(stick), joints().getJoint(0));
    EXPECT_EQ(core::Registry::get(*stick.object(), "m_bodyA"), bodyA);
    // The hinge's defaults: the world's ground body, a new ID, no limit or motor.
    auto* h = core::Conv<physics::P2RevoluteJoint*>::from(hinge);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->ID, 1);
    EXPECT_EQ(h->m_bodyB, world().m_groundBody);
    EXPECT_FALSE(h->m_enableLimit);

    // One shared table: a script's entry is seen by the engine and by the next read.
    core::Value table = core::Registry::get(*engine, "joints");
    EXPECT_EQ(table, core::Registry::get(*engine, "joints"));
    table.as<core::IntMap>()->table.set(7, stick);
    EXPECT_EQ(joints().getJoint(7), core::Conv<P2Joint*>::from(stick));
    // Numbering reads the joints' own IDs, not the keys they are filed under.
    EXPECT_EQ(core::Registry::call(*engine, "nextJointID", {}).toInt(), 2);

    // The world by name is the engine's world, the same handle the joint's body reaches.
    core::Value w = core::Registry::get(*engine, "world");
    EXPECT_EQ(core::Conv<physics::P2World*>::from(w), &world());
    EXPECT_EQ(core::Registry::get(*bodyA.object(), "m_world"), w);
    core::Registry::call(*engine, "destroyJoint", std::vector<core::Value>{hinge});
    EXPECT_TRUE(h->isDestroyed());
    EXPECT_EQ(joints().getJoint(1), nullptr);
}

// Writes by name: the joint table becomes the int-keyed map written, which the engine then files
// in, and anything else is refused; an actor's engine is the running one and stays so; an
// actor's current animation is stored.
TEST_F(JointTableTest, TheTableAnActorsEngineAndItsAnimationWrittenByName) {
    P2Body* a = body(0, 0);
    core::Value stick = core::Registry::call(*engine, "createStickJoint", std::vector<core::Value>{core::box(a), core::box(body(2, 0))});
    auto replacement = core::IntMap::make();
    replacement->table.set(4, stick);
    const core::Value before = core::Registry::get(*engine, "joints");
    core::Registry::set(*engine, "joints", core::Value(replacement));
    EXPECT_EQ(core::Registry::get(*engine, "joints"), core::Value(replacement)) << "the map itself";
    EXPECT_EQ(joints().getJoint(4), core::Conv<P2Joint*>::from(stick));
    EXPECT_EQ(joints().getJoint(0), nullptr);
    core::Value hinge = core::Registry::call(*engine, "createHingeJoint", std::vector<core::Value>{core::box(a)});
    EXPECT_EQ(replacement->table.get(1), hinge) << "filed in the written map, after the stick (ID 0) it holds";
    EXPECT_EQ(before.as<core::IntMap>()->table.size(), 1u) << "the table it replaced is left as it was";
    for (const core::Value& refused : {core::Value(), core::Value(3), core::Value(core::Array::make())})
        EXPECT_THROW(core::Registry::set(*engine, "joints", refused), core::ScriptError) << refused.toText();
    EXPECT_EQ(joints().getJoint(4), core::Conv<P2Joint*>::from(stick));

    auto actor = std::make_shared<Actor>();
    core::Registry::set(*actor, "engine", core::Registry::get(*actor, "engine"));
    EXPECT_EQ(core::Registry::get(*actor, "engine"), core::Value(engine));
    EXPECT_THROW(core::Registry::set(*actor, "engine", core::Value()), core::ScriptError);
    EXPECT_THROW(core::Registry::set(*actor, "engine", core::Value(actor)), core::ScriptError);
    EXPECT_EQ(core::Registry::get(*actor, "engine"), core::Value(engine));

    auto sprite = std::make_shared<platform::Sprite>();
    core::Registry::set(*actor, "currAnimation", core::Value(sprite));
    EXPECT_EQ(actor->currAnimation, sprite);
    EXPECT_EQ(core::Registry::get(*actor, "currAnimation"), core::Value(sprite));
    core::Registry::set(*actor, "currAnimation", core::Value());
    EXPECT_EQ(actor->currAnimation, nullptr);
}

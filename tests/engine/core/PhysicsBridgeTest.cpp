// The engine's physics bridge on its own: the world it makes, the screen bounds that follow the
// camera, and body release.
#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>

#include "core/Array.h"
#include "core/Native.h"
#include "core/Registry.h"
#include "engine/core/Engine.h"
#include "engine/physics/PhysicsNatives.h"
#include "engine/models/actor/Actor.h"
#include "physics/collision/P2AABB.h"
#include "physics/collision/shapes/P2PolygonShape.h"
#include "physics/dynamics/P2Body.h"
#include "physics/dynamics/P2BodyDef.h"
#include "physics/dynamics/P2ContactListener.h"
#include "physics/dynamics/P2DebugDraw.h"
#include "physics/dynamics/P2Fixture.h"
#include "physics/dynamics/P2FixtureDef.h"
#include "physics/dynamics/P2World.h"
#include "physics/dynamics/contacts/P2Contact.h"
#include "platform/display/Graphics.h"
#include "platform/display/Sprite.h"

using namespace plindex;

// Drives a PhysicsBridge with no Engine object made: the tests set the engine's statics by hand
// and check what the bridge does with them. In each test createWorld comes first, since the other
// bridge calls and withBody work on bridge.world. From there the tests either change statics,
// actors or the world's own fields, then call the bridge or step it and read the result back from
// the world. The statics are shared by the whole process, so they are reset before and after each
// test.
class PhysicsBridgeTest : public ::testing::Test {
protected:
    // Made anew for each test and destroyed after TearDown, so its world is still there when the
    // statics are reset.
    PhysicsBridge bridge;
    void SetUp() override {
        Engine::resetStatics();
        Engine::screenWidth = 480;
        Engine::screenHeight = 320;
    }
    void TearDown() override { Engine::resetStatics(); }
    // Links actor and body both ways, as release expects: the actor's body field and the body's
    // user data. The actor is filed in no engine table, so the body's user data is the way from
    // the world back to it. Needs a world already made.
    core::Ref<Actor> withBody() {
        auto a = std::make_shared<Actor>();
        physics::P2BodyDef def;
        def.type = physics::P2Body::p2_dynamicBody;
        a->body = bridge.world->createBody(def);
        a->body->setUserData(a.get());
        return a;
    }
};

TEST_F(PhysicsBridgeTest, TheWorldDrawsAtTenTimesTheImageScaleAndItsBoundsFollowTheCamera) {
    Engine::SCALE = 2;
    Engine::physicsScale = 20;
    bridge.createWorld(0, 9.8, std::make_shared<platform::Sprite>());
    ASSERT_TRUE(bridge.world);
    EXPECT_DOUBLE_EQ(bridge.world->getGravity().y, 9.8);
    ASSERT_TRUE(Engine::debugDrawer);
    EXPECT_DOUBLE_EQ(Engine::debugDrawer->getDrawScale(), 20) << "10 times SCALE, whatever physicsScale is";
    EXPECT_TRUE(Engine::debugDrawer->getSprite());
    // Held by reference across followCamera, so the later checks also require that the bounds are
    // changed in place, not replaced by a new box.
    physics::P2AABB& box = *bridge.world->getScreenBounds();
    // 480 / 20 = 24 and 320 / 20 = 16: the screen size is divided by physicsScale, not by the draw
    // scale's 10 * SCALE, which happens to be 20 here too.
    EXPECT_DOUBLE_EQ(box.upperBound.x, 24);
    EXPECT_DOUBLE_EQ(box.upperBound.y, 16);

    // Now differs from 10 * SCALE, so a mix-up of the two scales would show in the bounds.
    Engine::physicsScale = 10;
    Engine::cameraX = -400;  // view corner (200, 100) in game pixels at SCALE 2
    Engine::cameraY = -200;
    Engine::paddingLeft = 1;
    Engine::paddingTop = 2;
    Engine::paddingRight = 3;
    Engine::paddingBottom = 4;
    bridge.followCamera();
    // The corner is -(-400) / 2 = 200 game pixels, less the left padding of 1, over 10: 19.9. For
    // y, (100 - 2) / 10 = 9.8.
    EXPECT_DOUBLE_EQ(box.lowerBound.x, 19.9);
    EXPECT_DOUBLE_EQ(box.lowerBound.y, 9.8);
    // The width takes in both side paddings and is not divided by SCALE: (480 + 1 + 3) / 10 =
    // 48.4. The height is (320 + 2 + 4) / 10 = 32.6.
    EXPECT_DOUBLE_EQ(box.upperBound.x, 19.9 + 48.4);
    EXPECT_DOUBLE_EQ(box.upperBound.y, 9.8 + 32.6);
}

TEST_F(PhysicsBridgeTest, ABodyReleasedWhileTheWorldStepsIsUnlinkedAndGoesAfterTheStep) {
    bridge.createWorld(0, 0, nullptr);
    auto a = withBody();
    physics::P2Body* body = a->body;
    const int bodies = bridge.world->getBodyCount();
    // Setting the flag by hand puts the world in the state it has in mid-step, without needing a
    // callback to release from. It must be cleared again before step() below.
    bridge.world->m_flags |= physics::P2World::e_locked;
    bridge.releaseBody(*a);
    bridge.world->m_flags &= ~physics::P2World::e_locked;
    EXPECT_EQ(a->body, nullptr);
    EXPECT_EQ(body->getUserData(), nullptr) << "no body points at an actor that may be freed";
    EXPECT_EQ(bridge.world->getBodyCount(), bodies) << "the world keeps it through its step";
    bridge.step();
    EXPECT_TRUE(body->isDestroyed()) << "no body of nobody's stays in the world";
    EXPECT_EQ(bridge.world->getBodyCount(), bodies - 1);

    // With the world unlocked there is nothing to wait for: the count rises by one and is back at
    // once, with no step between.
    auto b = withBody();
    bridge.releaseBody(*b);
    EXPECT_EQ(b->body, nullptr);
    EXPECT_EQ(bridge.world->getBodyCount(), bodies - 1);
}

TEST_F(PhysicsBridgeTest, DestroyingTheContentsMakesEveryActorForgetItsBody) {
    bridge.createWorld(0, 0, nullptr);
    auto a = withBody(), b = withBody();
    bridge.destroyContents();
    EXPECT_EQ(a->body, nullptr);
    EXPECT_EQ(b->body, nullptr);
    EXPECT_EQ(bridge.world->getBodyCount(), 0);
    bridge.dropWorld();
    bridge.destroyContents();  // without a world: nothing to do
    EXPECT_FALSE(bridge.world);
}

// The engine's step takes in what a script wrote in place in the physics' lists it holds, as a
// step by name does: a proxy pushed into the move buffer is queried at the step's pair update.
TEST_F(PhysicsBridgeTest, TheStepTakesInWhatAScriptWroteInPlaceInThePhysicsLists) {
    using core::Registry;
    using core::Value;
    bridge.createWorld(0, 0, nullptr);
    physics::P2PolygonShape box;
    box.setAsBox(0.5, 0.5);
    physics::P2BodyDef def;  // inside the screen bounds
    def.position.set(5, 5);
    bridge.world->createBody(def)->createFixture2(box);
    def.type = physics::P2Body::p2_dynamicBody;
    def.position.set(5.5, 5);
    physics::P2FixtureDef sensor;  // never pushed apart: its proxy stays where it is
    sensor.shape = &box;
    sensor.isSensor = true;
    physics::P2Body* b = bridge.world->createBody(def);
    b->createFixture(sensor);
    // The boxes span x 4.5 to 5.5 and 5 to 6, so they overlap, and the new proxies' first pair
    // update makes the contact.
    bridge.step();
    ASSERT_EQ(bridge.world->getContactCount(), 1);
    // Removes the contact but leaves the proxies alone. The empty step after it is the control:
    // without it, a contact at the end would not prove that the push caused it.
    bridge.world->m_contactManager.destroy(bridge.world->getContactList());
    bridge.step();
    ASSERT_EQ(bridge.world->getContactCount(), 0) << "nothing moved: the pair is not met again";

    const Value world = core::box(bridge.world);
    const Value broadPhase = Registry::get(*Registry::get(*world.object(), "m_contactManager").object(), "m_broadPhase");
    const Value buffer = Registry::get(*broadPhase.object(), "m_moveBuffer");
    const Value fixture = core::box(b->getFixtureList());
    // Changes the array alone. No call by name follows, so step() itself has to carry the entry
    // into the native buffer before pairs are updated.
    buffer.array()->push(Registry::get(*fixture.object(), "m_proxy"));
    bridge.step();
    EXPECT_EQ(bridge.world->getContactCount(), 1) << "the pushed proxy was queried";
}

TEST_F(PhysicsBridgeTest, ABodyStoppedForAPlaceThatIsNoNumberLeavesItsContactsWhenTheirListenerFails) {
    // The engine's listener fails on a fixture whose user data a script replaced with no actor.
    static struct Failing : physics::P2ContactListener {
        void endContact(physics::P2Contact*) override {
            if (fails) throw std::logic_error("Invalid Cast");
        }
        bool fails = true;
    } failing;
    // Set again because the static keeps the false left at the end when the test is repeated in
    // one process.
    failing.fails = true;
    bridge.createWorld(0, 0, nullptr);
    bridge.world->setContactListener(&failing);
    physics::P2PolygonShape box;
    box.setAsBox(0.5, 0.5);
    physics::P2BodyDef def;
    def.position.set(5, 5);
    bridge.world->createBody(def)->createFixture2(box);
    def.type = physics::P2Body::p2_dynamicBody;
    def.position.set(5.5, 5);
    physics::P2Body* b = bridge.world->createBody(def);
    b->createFixture2(box, 1);
    bridge.step();
    ASSERT_EQ(bridge.world->getContactCount(), 1);
    // The contact must be touching, or its removal would have no end to report and the listener
    // would not be called.
    ASSERT_TRUE(bridge.world->getContactList()->isTouching());

    // Both the transform and the sweep's centre hold the place, so both are spoiled. The step then
    // has to stop the body, which ends its contact and makes the listener throw.
    b->m_xf.position.x = b->m_sweep.c.x = std::numeric_limits<double>::quiet_NaN();
    EXPECT_NO_THROW(bridge.step());
    EXPECT_FALSE(b->isActive());
    EXPECT_EQ(bridge.world->getContactCount(), 0);
    // A second step would trip over a contact left half removed by the exception.
    EXPECT_NO_THROW(bridge.step());
    // Lets the world be torn down without the listener throwing out of it.
    failing.fails = false;
}

TEST_F(PhysicsBridgeTest, ADebugDrawerKeptPastItsWorldStillDrawsIntoItsOwnLayer) {
    auto first = std::make_shared<platform::Sprite>();
    bridge.createWorld(0, 0, first);
    const core::Ref<physics::P2DebugDraw> kept = Engine::debugDrawer;  // as a script may keep it
    bridge.createWorld(0, 0, std::make_shared<platform::Sprite>());
    // The second world gets a drawer of its own; the first one is not pointed at the new layer.
    ASSERT_NE(Engine::debugDrawer, kept);
    ASSERT_TRUE(kept->getSprite());
    kept->getSprite()->lineStyle(1, 0, 1);
    kept->getSprite()->moveTo(0, 0);
    kept->getSprite()->lineTo(1, 1);
    EXPECT_FALSE(first->graphics().empty()) << "the first layer is still the one drawn into";
    // Clearing through the drawer empties the first sprite as well, so both reach the same
    // graphics and not a copy.
    kept->getSprite()->clear();
    EXPECT_TRUE(first->graphics().empty());
}

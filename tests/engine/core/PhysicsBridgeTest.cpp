// The engine's physics bridge on its own: the world it makes, the screen bounds that follow the
// camera, and body release.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/models/actor/Actor.h"
#include "physics/collision/P2AABB.h"
#include "physics/dynamics/P2Body.h"
#include "physics/dynamics/P2BodyDef.h"
#include "physics/dynamics/P2DebugDraw.h"
#include "physics/dynamics/P2World.h"
#include "platform/display/Sprite.h"

using namespace plindex;

class PhysicsBridgeTest : public ::testing::Test {
protected:
    PhysicsBridge bridge;
    void SetUp() override {
        Engine::resetStatics();
        Engine::screenWidth = 480;
        Engine::screenHeight = 320;
    }
    void TearDown() override { Engine::resetStatics(); }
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
    physics::P2AABB& box = *bridge.world->getScreenBounds();
    EXPECT_DOUBLE_EQ(box.upperBound.x, 24);
    EXPECT_DOUBLE_EQ(box.upperBound.y, 16);

    Engine::physicsScale = 10;
    Engine::cameraX = -400;  // view corner (200, 100) in game pixels at SCALE 2
    Engine::cameraY = -200;
    Engine::paddingLeft = 1;
    Engine::paddingTop = 2;
    Engine::paddingRight = 3;
    Engine::paddingBottom = 4;
    bridge.followCamera();
    EXPECT_DOUBLE_EQ(box.lowerBound.x, 19.9);
    EXPECT_DOUBLE_EQ(box.lowerBound.y, 9.8);
    EXPECT_DOUBLE_EQ(box.upperBound.x, 19.9 + 48.4);
    EXPECT_DOUBLE_EQ(box.upperBound.y, 9.8 + 32.6);
}

TEST_F(PhysicsBridgeTest, ABodyReleasedWhileTheWorldStepsIsUnlinkedAndGoesAfterTheStep) {
    bridge.createWorld(0, 0, nullptr);
    auto a = withBody();
    physics::P2Body* body = a->body;
    const int bodies = bridge.world->getBodyCount();
    bridge.world->m_flags |= physics::P2World::e_locked;
    bridge.releaseBody(*a);
    bridge.world->m_flags &= ~physics::P2World::e_locked;
    EXPECT_EQ(a->body, nullptr);
    EXPECT_EQ(body->getUserData(), nullptr) << "no body points at an actor that may be freed";
    EXPECT_EQ(bridge.world->getBodyCount(), bodies) << "the world keeps it through its step";
    bridge.step();
    EXPECT_TRUE(body->isDestroyed()) << "no body of nobody's stays in the world";
    EXPECT_EQ(bridge.world->getBodyCount(), bodies - 1);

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

/*
 * Checks what a world step does to velocities and positions, how pausing keeps a body still, how
 * solved impulses reach a listener, and how a lone edge meets a box from both sides. The first
 * three tests work through a world fixture and read the bodies or the listener afterwards; the
 * last calls the collision routine directly with hand-made transforms. The y axis points down, so
 * falling raises y and "above" means a smaller y.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "physics/WorldFixture.h"
#include "physics/collision/P2Manifold.h"
#include "physics/collision/shapes/P2EdgeShape.h"
#include "physics/dynamics/P2ContactImpulse.h"
#include "physics/dynamics/P2ContactListener.h"
#include "physics/dynamics/contacts/P2Contact.h"
#include "physics/dynamics/contacts/P2PolyAndEdgeContact.h"

using namespace physics;
using physics_test::WorldFixture;

TEST(P2Island, DampingTranslationLimitAndKinematicBodies) {
    WorldFixture f(10.0);
    P2Body* damped = f.createBox(0, 0);
    damped->setIgnoreGravity(true);
    damped->setLinearVelocity(P2Vec2(3, 0));
    damped->setLinearDamping(200.0);  // dt * d >= 1: stopped in one step
    P2Body* fast = f.createBox(50, 0);
    fast->setIgnoreGravity(true);
    // Speed 500 would cover 5 units in a step of 0.01 s; the limit of 2 scales the vector to speed
    // 200 and keeps its direction.
    fast->setLinearVelocity(P2Vec2(300, 400));
    fast->setAngularVelocity(-500.0);
    P2BodyDef kd;
    kd.type = P2Body::p2_kinematicBody;
    kd.position.set(-50, 0);
    P2Body* kinematic = f.world->createBody(kd);
    kinematic->setLinearVelocity(P2Vec2(1, 0));
    f.world->step(WorldFixture::kDt, 3, 3);
    EXPECT_EQ(damped->getLinearVelocity(), P2Vec2(0, 0));
    EXPECT_NEAR(fast->getLinearVelocity().x, 0.6 * 200.0, 1e-9);  // exactly 2 per step along (0.6, 0.8)
    EXPECT_NEAR(fast->getLinearVelocity().y, 0.8 * 200.0, 1e-9);
    EXPECT_EQ(fast->getAngularVelocity(), -P2Settings::p2_maxRotation * 100.0);
    EXPECT_EQ(kinematic->getLinearVelocity(), P2Vec2(1, 0));  // no gravity
    EXPECT_NEAR(kinematic->getPosition().x, -49.99, 1e-12);
}

TEST(P2Island, PausedBodiesDoNotSeedIslands) {
    WorldFixture f(10.0);
    P2Body* paused = f.createBox(0, 0);
    paused->setPaused(true);
    f.stepFor(100);
    EXPECT_EQ(paused->getPosition().y, 0.0);
    paused->setPaused(false);
    f.stepFor(100);
    EXPECT_GT(paused->getPosition().y, 0.0);
}

TEST(P2Island, PostSolveReportsImpulses) {
    // The listener is declared before the world, so it is destroyed after it and the pointer the
    // world was given stays valid throughout.
    class Listener : public P2ContactListener {
    public:
        void postSolve(P2Contact*, const P2ContactImpulse& impulse) override {
            ++calls;
            last = impulse.normalImpulses[0];
        }
        int calls = 0;
        double last = 0.0;
    } listener;
    WorldFixture f(10.0);
    f.world->setContactListener(&listener);
    f.createFloor(0.0);
    P2Body* b = f.createBox(0.0, -0.5);
    f.stepFor(500);
    EXPECT_GT(listener.calls, 0);
    EXPECT_GT(listener.last, 0.0);
    (void)b;
}

TEST(P2PolyAndEdgeContact, LoneEdgeIsTwoSided) {
    P2EdgeShape edge(P2Vec2(-2, 0), P2Vec2(2, 0));
    P2PolygonShape box;
    box.setAsBox(0.5, 0.5);
    P2Transform xfA;
    xfA.setIdentity();
    P2PolyAndEdgeContact contact;
    P2Manifold m;
    // At y = -0.49 the box spans -0.99 to 0.01 and overlaps the edge by 0.01; 0.49 mirrors that
    // from below, so the normal must flip.
    for (double y : {-0.49, 0.49}) {  // above (normal side) and below
        P2Transform xfB;
        xfB.setIdentity();
        xfB.position.set(0.0, y);
        contact.p2CollidePolyAndEdge(m, edge, xfA, box, xfB);
        ASSERT_EQ(m.m_pointCount, 2) << y;
        EXPECT_EQ(m.m_type, P2Manifold::e_faceA);
        EXPECT_EQ(m.m_localPlaneNormal.y, y < 0 ? -1.0 : 1.0);
        EXPECT_EQ(m.m_points[0].m_id.get_key(), 0);
        EXPECT_EQ(contact.m_front, y < 0);
    }
    P2Transform far;
    far.setIdentity();
    far.position.set(0.0, -0.53);  // more than 0.02 away
    // The gap is 0.03 here. m still holds two points from the loop, so the call itself must reset
    // the count.
    contact.p2CollidePolyAndEdge(m, edge, xfA, box, far);
    EXPECT_EQ(m.m_pointCount, 0);
}

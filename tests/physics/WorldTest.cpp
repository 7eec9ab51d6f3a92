/*
 * Plays small scenes through the world and checks what comes out: motion, resting, friction,
 * sensors, filtering, contact keys, continuous collision, locking, screen bounds, controllers and
 * allocation. A typical test builds a WorldFixture, places bodies with y growing downwards, steps
 * it by 10 ms at a time and reads the bodies back. The group rule, the contact key counter, the
 * continuous collision flag and the locked-change hook are static and outlive a world. Tests that
 * replace the rule, the flag or the hook therefore set them back, and the key test relies on a
 * counter that starts at 0.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <stdexcept>
#include <vector>

#include "physics/AllocationCounter.h"
#include "physics/WorldFixture.h"
#include "physics/collision/shapes/P2EdgeShape.h"
#include "physics/dynamics/P2ContactFilter.h"
#include "physics/dynamics/P2ContactListener.h"
#include "physics/dynamics/contacts/P2Contact.h"
#include "physics/dynamics/controllers/P2Controller.h"
#include "physics/dynamics/controllers/P2ControllerEdge.h"
#include "physics/dynamics/joints/P2RevoluteJoint.h"

using namespace physics;
using physics_test::WorldFixture;

namespace {
/// Counts listener calls and forwards to the engine's bookkeeping.
class CountingListener : public P2ContactListener {
public:
    // The base call keeps the engine's own begin handling running, which an override would
    // otherwise replace.
    void beginContact(P2Contact* c) override {
        ++begins;
        P2ContactListener::beginContact(c);
    }
    void endContact(P2Contact* c) override {
        ++ends;
        P2ContactListener::endContact(c);
    }
    // Counts sensor contacts apart, so a test can show that they were skipped even when other
    // contacts were solved. Unlike begin and end, this one does not call the base class.
    void preSolve(P2Contact* c, const P2Manifold&) override {
        ++preSolves;
        if (c->isSensor()) ++sensorPreSolves;
    }
    int begins = 0, ends = 0, preSolves = 0, sensorPreSolves = 0;
};
}  // namespace

TEST(P2World, FreeFallIntegratesExactly) {
    WorldFixture f(10.0);
    P2Body* b = f.createBox(0.0, 0.0);
    // A model of the integrator, in the same order: velocity first, then position from the new
    // velocity. The first step gives v = 0.1 and y = 0.001. The comparison is exact, so swapping
    // the two updates or regrouping the arithmetic breaks it.
    double v = 0.0, y = 0.0;
    for (int i = 0; i < 100; ++i) {
        f.world->step(WorldFixture::kDt, 3, 3);
        v += WorldFixture::kDt * 10.0;
        y += WorldFixture::kDt * v;
    }
    EXPECT_EQ(b->getLinearVelocity().y, v);
    EXPECT_EQ(b->getPosition().y, y);
    EXPECT_EQ(b->getPosition().x, 0.0);

    // Ignoring gravity keeps the velocity.
    b->setIgnoreGravity(true);
    f.stepFor(100);
    EXPECT_EQ(b->getLinearVelocity().y, v);
}

TEST(P2World, BoxRestsOnFloorAndSleepsWhenAllowed) {
    for (bool allowSleep : {false, true}) {
        WorldFixture f(10.0, allowSleep);
        f.createFloor(0.0);
        P2Body* b = f.createBox(0.0, -0.5);  // bottom face on the floor's top
        f.stepFor(10000);
        // A resting body may settle by about the linear slop, so the height is checked with that
        // much room and a little more.
        EXPECT_NEAR(b->getPosition().y, -0.5, P2Settings::p2_linearSlop + 0.005);
        EXPECT_NEAR(b->getPosition().x, 0.0, 1e-6);
        EXPECT_NEAR(b->getAngle(), 0.0, 1e-6);
        EXPECT_EQ(b->isAwake(), !allowSleep);
    }
}

TEST(P2World, PyramidOfTenRowsStands) {
    WorldFixture f;
    f.createFloor(0.0);
    std::vector<P2Body*> boxes;
    const int rows = 10;
    for (int row = 0; row < rows; ++row) {
        const int count = rows - row;
        for (int i = 0; i < count; ++i) {
            // Centres each row on x = 0 with gaps of 0.05 between unit boxes: the bottom row of
            // ten runs from -4.725 to 4.725. Rows touch vertically and rise towards negative y.
            const double x = (i - (count - 1) * 0.5) * 1.05;
            boxes.push_back(f.createBox(x, -0.5 - row * 1.0, 0.5));
        }
    }
    std::vector<P2Vec2> start;
    // Stores the positions by value, since the bodies go on moving during the run.
    for (P2Body* b : boxes) start.push_back(b->getPosition());
    f.stepFor(10000);
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        EXPECT_NEAR(boxes[i]->getPosition().x, start[i].x, 0.1) << "box " << i;
        EXPECT_NEAR(boxes[i]->getPosition().y, start[i].y, 0.1) << "box " << i;
        EXPECT_NEAR(boxes[i]->getAngle(), 0.0, 0.05) << "box " << i;
    }
}

TEST(P2World, RestitutionOnlyAboveVelocityThreshold) {
    struct Case {
        double speed;
        bool bounces;
    };
    // Without gravity a contact is all that can change the speed. The gap to the floor is 0.5, so
    // even the slow ball arrives after about 0.56 s of the one second. At 5.0 it must come back
    // with at least nine tenths of its speed; at 0.9 it is below the threshold and stops despite a
    // restitution of 1.
    for (const Case c : {Case{5.0, true}, Case{0.9, false}}) {
        WorldFixture f(0.0);
        f.createFloor(0.0);
        P2Body* ball = f.createBall(0.0, -1.0, 0.5, 1.0);
        ball->setLinearVelocity(P2Vec2(0.0, c.speed));
        f.stepFor(1000);
        if (c.bounces) {
            EXPECT_LT(ball->getLinearVelocity().y, -0.9 * c.speed);
        } else {
            EXPECT_NEAR(ball->getLinearVelocity().y, 0.0, 1e-9);
        }
    }
}

TEST(P2World, FrictionStopsASlide) {
    for (double friction : {0.0, 0.5}) {
        WorldFixture f;
        // The floor is wide enough for the frictionless box, which covers 15 units in three
        // seconds.
        f.createFloor(0.0, 200.0, friction);
        P2Body* b = f.createBox(0.0, -0.5, 0.5, 1.0, friction);
        b->setLinearVelocity(P2Vec2(5.0, 0.0));
        f.stepFor(3000);
        if (friction > 0.0) {
            EXPECT_NEAR(b->getLinearVelocity().x, 0.0, 1e-6);
            // Friction 0.5 under gravity 10 slows the box by 5 per second, so it stops after about
            // 1 s and 2.5 units, well inside the limit.
            EXPECT_LT(b->getPosition().x, 5.0);
        } else {
            EXPECT_NEAR(b->getLinearVelocity().x, 5.0, 1e-6);
        }
    }
}

TEST(P2World, SensorsGetBeginAndEndWithoutPreSolve) {
    WorldFixture f(0.0);
    CountingListener listener;
    f.world->setContactListener(&listener);
    P2BodyDef bd;
    P2Body* region = f.world->createBody(bd);
    P2PolygonShape box;
    box.setAsBox(1, 1);
    P2FixtureDef fd;
    fd.shape = &box;
    fd.isSensor = true;
    region->createFixture(fd);
    P2Body* mover = f.createBall(-3.0, 0.0, 0.25);
    mover->setLinearVelocity(P2Vec2(4.0, 0.0));
    // The ball travels from -3 to 5 and so crosses the whole region from -1 to 1, which gives one
    // begin and one end.
    f.stepFor(2000);
    EXPECT_EQ(listener.begins, 1);
    EXPECT_EQ(listener.ends, 1);
    EXPECT_EQ(listener.sensorPreSolves, 0);
    EXPECT_NEAR(mover->getLinearVelocity().x, 4.0, 1e-12);  // no response
}

TEST(P2ContactFilter, GroupsDecideCollisions) {
    // Groups 1 and 3 meet, and 3 meets itself.
    P2ContactFilter::groupsCollide = [](int gA, int gB) {
        return (gA == 1 && gB == 3) || (gA == 3 && (gB == 1 || gB == 3));
    };
    WorldFixture f;
    P2BodyDef bd;
    bd.groupID = 3;
    P2Body* body = f.world->createBody(bd);
    P2Body* other = f.world->createBody(bd);
    P2CircleShape c(1.0);
    // Adds another fixture on each call, and they pile up on the two bodies. No step runs in this
    // test, so they form no contacts and just the filter is asked.
    auto fixture = [&](P2Body* b, int group) {
        P2FixtureDef fd;
        fd.shape = &c;
        fd.groupID = group;
        return b->createFixture(fd);
    };
    struct Case {
        int gA, gB;
        bool collide;
    };
    // A -1 on either side refuses the pair. A -2 meets 0, 3 and another -2, but not 1, in either
    // order. Pairs such as 1 with 1 or 3 with 2 are refused because the rule above does not name
    // them, while -1000 meets 3 although the rule names no such pair.
    const Case cases[] = {{-1, 3, false}, {3, -1, false}, {-1, -2, false},  {-2, 1, false}, {1, -2, false},
                          {-2, -2, true}, {-2, 3, true},  {0, -2, true},    {3, 3, true},   {3, 1, true},
                          {1, 1, false},  {3, 2, false},  {-1000, 3, true}, {3, 7, false},  {9, 3, false}};
    const P2ContactFilter& filter = P2ContactFilter::p2_defaultFilter;
    for (const Case& k : cases) {
        P2Fixture* a = fixture(body, k.gA);
        P2Fixture* b = fixture(other, k.gB);
        EXPECT_EQ(filter.shouldCollide(a, b), k.collide) << k.gA << " vs " << k.gB;
    }
    // The rule is static and would otherwise stay in force for tests that run later in the
    // process.
    P2ContactFilter::groupsCollide = nullptr;
}

TEST(P2ContactListener, KeysRunByTheCounterAndPassOverKeysOfTouchingContacts) {
    // The expected keys below count up from 0, so contacts begun earlier in the process must not
    // have moved the counter without a reset.
    ASSERT_EQ(P2ContactListener::KEY_LOCK, 0);
    P2Contact passing;
    // Takes a key and gives it back at once, so it moves the counter on without holding anything.
    // The number can still be read from the contact after the release.
    auto begin = [&passing] {
        P2ContactListener::assignKey(&passing);
        P2ContactListener::releaseKey(&passing);  // its touching ends at once
        return passing.key;
    };
    EXPECT_EQ(begin(), 0);
    // These 4999 calls use keys 1 to 4999, so the next one gets 5000, the last key. The counter
    // then stands at 5001 and wraps, and key 0 is given out again.
    for (int i = 2; i < 5001; ++i) begin();
    EXPECT_EQ(begin(), 5000) << "the 5001st";
    EXPECT_EQ(P2ContactListener::KEY_LOCK, 5001);
    EXPECT_EQ(begin(), 0) << "the 5002nd";
    EXPECT_EQ(P2ContactListener::KEY_LOCK, 1);

    // A contact that still touches keeps its key to itself: the counter passes over it.
    P2Contact lasting;
    // The counter stands at 1, so this contact takes key 1 and keeps it while the loop below runs
    // through the rest of the range.
    P2ContactListener::assignKey(&lasting);
    EXPECT_EQ(lasting.key, 1);
    while (P2ContactListener::KEY_LOCK != 5001) begin();
    EXPECT_EQ(begin(), 0);
    // Looks ahead past the held key 1 without taking the result: the begin that follows still gets
    // 2.
    EXPECT_EQ(P2ContactListener::nextKey(), 2);
    EXPECT_EQ(begin(), 2) << "key 1 is held";
    EXPECT_EQ(P2ContactListener::KEY_LOCK, 3);
    EXPECT_EQ(P2ContactListener::heldKeyCount(), 1);
    // Ending gives the key back once, however often the end is reported; a contact that goes
    // lets go of its key too.
    P2ContactListener::releaseKey(&lasting);
    // The second release must not lower the count again or free a key that has since gone to
    // another contact.
    P2ContactListener::releaseKey(&lasting);
    EXPECT_EQ(P2ContactListener::heldKeyCount(), 0);
    {
        P2Contact gone;
        P2ContactListener::assignKey(&gone);
        EXPECT_EQ(P2ContactListener::heldKeyCount(), 1);
    }
    EXPECT_EQ(P2ContactListener::heldKeyCount(), 0);
    // A counter written past the keys starts again at 0.
    P2ContactListener::KEY_LOCK = 9000;
    EXPECT_EQ(begin(), 0);
    EXPECT_EQ(P2ContactListener::KEY_LOCK, 1);
}

TEST(P2World, BoxSlidesAlongEdgeChainWithoutCatching) {
    WorldFixture f(10.0);
    P2BodyDef bd;
    P2Body* ground = f.world->createBody(bd);
    const int n = 20;
    std::vector<P2Vec2> pts;
    // 21 points, 2 apart, from -10 to 30, make 20 edges.
    for (int i = 0; i <= n; ++i) pts.emplace_back(-10.0 + i * 2.0, 0.0);
    for (int i = 0; i < n; ++i) {
        P2EdgeShape e(pts[static_cast<std::size_t>(i)], pts[static_cast<std::size_t>(i) + 1]);
        if (i > 0) {
            // Each edge is told the point before it and the point after it, so that the solver can
            // tell an inner joint from a real corner. The first edge has no point before and the
            // last none after, so those flags stay unset.
            e.m_hasVertex0 = true;
            *e.m_v0 = pts[static_cast<std::size_t>(i) - 1];
        }
        if (i + 1 < n) {
            e.m_hasVertex3 = true;
            *e.m_v3 = pts[static_cast<std::size_t>(i) + 2];
        }
        P2FixtureDef fd;
        fd.shape = &e;
        fd.friction = 0.0;
        ground->createFixture(fd);
    }
    P2Body* box = f.createBox(-8.0, -0.5, 0.5, 1.0, 0.0);
    // Lets the box settle first, so that landing does not disturb the speeds measured below.
    f.stepFor(200);
    box->setLinearVelocity(P2Vec2(5.0, 0.0));
    double minVx = 5.0;
    for (int i = 0; i < 300; ++i) {
        f.world->step(WorldFixture::kDt, 3, 3);
        // Keeps the slowest moment, since a catch at a joint from which the box recovers would not
        // show in the final speed. From about -8 at 5 per second for 3 s, the box passes seven
        // joints, the last at x = 6.
        minVx = std::min(minVx, box->getLinearVelocity().x);
        EXPECT_NEAR(box->getAngle(), 0.0, 0.02);
        EXPECT_LT(std::abs(box->getLinearVelocity().y), 0.2);
    }
    EXPECT_GT(minVx, 4.9);
    EXPECT_GT(box->getPosition().x, 5.0);
}

TEST(P2World, FastBulletStopsAtThinWallOnlyWithContinuousCollision) {
    for (bool continuous : {false, true}) {
        WorldFixture f(0.0);
        P2BodyDef wallDef;
        wallDef.position.set(5.0, 0.0);
        P2Body* wall = f.world->createBody(wallDef);
        P2PolygonShape thin;
        thin.setAsBox(0.05, 3.0);
        P2FixtureDef fd;
        fd.shape = &thin;
        wall->createFixture(fd);
        P2Body* bullet = f.createBox(0.0, 0.0, 0.1);
        bullet->setBullet(true);
        // 1.9 units per step: the bullet goes from 3.8 to 5.7 and clears the wall, which spans
        // 4.95 to 5.05, without overlapping it at the end of any step. Only a test of the path in
        // between can stop it.
        bullet->setLinearVelocity(P2Vec2(190.0, 0.0));
        f.world->setContinuousPhysics(continuous);
        f.stepFor(200);
        if (continuous) {
            EXPECT_LT(bullet->getPosition().x, 5.0);
        } else {
            EXPECT_GT(bullet->getPosition().x, 5.0);
        }
    }
    // Set through a world above but shared by all of them, so it has to be switched off again for
    // later tests.
    P2World::m_continuousPhysics = false;
}

TEST(P2World, SameSceneTwiceGivesSameStateHash) {
    auto run = [] {
        WorldFixture f;
        f.createFloor(0.0);
        // Five rows of eight boxes with gaps on both axes, so they fall and collide before they
        // come to rest.
        for (int i = 0; i < 40; ++i) f.createBox((i % 8) * 1.1 - 4.0, -1.0 - (i / 8) * 1.2, 0.5);
        for (int i = 0; i < 10; ++i) f.createBall(i * 0.9 - 4.0, -9.0, 0.4, 0.3);
        f.stepFor(3000);
        return f.stateHash();
    };
    // The hash mixes the bits of each position, angle and velocity, so a difference in the last
    // digit counts. Both runs share one process, so static state carried over from the first would
    // show as well.
    EXPECT_EQ(run(), run());
}

TEST(P2World, ExceptionInStepDoesNotLeaveWorldLocked) {
    class Throwing : public P2ContactListener {
    public:
        // Runs from inside the step, at a time when the world is locked, so the exception has to
        // pass through the locked section.
        void beginContact(P2Contact*) override { throw std::runtime_error("boom"); }
    } throwing;
    WorldFixture f;
    f.world->setContactListener(&throwing);
    f.createFloor(0.0);
    f.createBox(0.0, -0.5);
    EXPECT_THROW(f.stepFor(100), std::runtime_error);
    EXPECT_FALSE(f.world->isLocked());
    // A world still marked as locked would refuse this and return null, as the next test shows.
    EXPECT_NE(f.world->createBody(P2BodyDef()), nullptr);
}

TEST(P2World, ChangesWhileLockedAreRefusedLoudly) {
    // The hook is a lambda without captures, so the counter it raises must be static. It keeps its
    // value between runs of the test and is therefore cleared below.
    static int refused = 0;
    refused = 0;
    auto savedHook = P2World::s_lockedChangeHook;
    P2World::s_lockedChangeHook = [](const char*) { ++refused; };
    class Destroyer : public P2ContactListener {
    public:
        // Tries three changes from inside a step: merging the bodies, destroying one and creating
        // another. Each must be refused and reported through the hook, because the step is still
        // walking the lists they would alter.
        void beginContact(P2Contact* c) override {
            P2Body* b = c->getFixtureB()->getBody();
            c->getFixtureA()->getBody()->merge(b);
            world->destroyBody(b);
            created = world->createBody(P2BodyDef());
        }
        P2World* world = nullptr;
        // A non-null marker: nullptr after the step shows that createBody was called and refused,
        // not that the callback never ran.
        P2Body* created = reinterpret_cast<P2Body*>(1);
    } destroyer;
    WorldFixture f;
    destroyer.world = f.world.get();
    f.world->setContactListener(&destroyer);
    P2Body* floor = f.createFloor(0.0);
    P2Body* box = f.createBox(0.0, -0.5);
    const int bodies = f.world->getBodyCount();
    f.stepFor(50);
    // One report for each attempted change, which also means that the contact began just once in
    // the five steps.
    EXPECT_EQ(refused, 3);
    EXPECT_EQ(destroyer.created, nullptr);
    EXPECT_EQ(f.world->getBodyCount(), bodies);
    EXPECT_NE(box->getFixtureList(), nullptr);
    // The merge moved no fixture: each body keeps its own.
    EXPECT_EQ(floor->m_fixtureCount, 1);
    EXPECT_EQ(box->m_fixtureCount, 1);
    // After the step the same change goes through, and the body object stays safe to read.
    f.world->setContactListener(&P2ContactListener::p2_defaultListener);
    f.world->destroyBody(box);
    EXPECT_EQ(f.world->getBodyCount(), bodies - 1);
    // Destroying strips and deactivates the body but leaves the object readable, so a pointer kept
    // by a caller can be tested with isDestroyed.
    EXPECT_EQ(box->getFixtureList(), nullptr);
    EXPECT_FALSE(box->isActive());
    EXPECT_TRUE(box->isDestroyed());
    f.world->destroyBody(box);  // a second destroy changes nothing
    EXPECT_EQ(f.world->getBodyCount(), bodies - 1);
    // A destroyed body takes no new fixtures and answers with null.
    EXPECT_EQ(box->createFixture2(P2CircleShape(1.0)), nullptr);
    f.stepFor(50);
    P2World::s_lockedChangeHook = savedHook;
}

TEST(P2World, EdgeAgainstEdgeMakesNoContact) {
    WorldFixture f(0.0);
    P2BodyDef bd;
    bd.type = P2Body::p2_dynamicBody;
    P2Body* a = f.world->createBody(bd);
    P2Body* b = f.world->createBody(bd);
    // The two edges cross at the origin, so the missing contact is due to the pair of shape kinds
    // and not to distance.
    P2EdgeShape e1(P2Vec2(-1, 0), P2Vec2(1, 0));
    P2EdgeShape e2(P2Vec2(0, -1), P2Vec2(0, 1));
    a->createFixture2(e1);
    b->createFixture2(e2);
    f.stepFor(30);
    EXPECT_EQ(f.world->getContactCount(), 0);
}

TEST(P2World, ScreenBoundsDeactivateAndReactivate) {
    WorldFixture f(0.0);
    P2AABB bounds(P2Vec2(0, 0), P2Vec2(10, 10));
    // The world reads the bounds through this pointer on later steps, so the box must outlive
    // them.
    f.world->setScreenBounds(&bounds);
    P2Body* b = f.createBox(-5.0, 5.0);
    // Together with the size, this describes the unit box about the body's position: x from -5.5
    // to -4.5, left of the bounds.
    b->origin.set(-0.5, -0.5);
    b->size.set(1.0, 1.0);
    // Even further out, but exempt from the bounds, so it must go on moving.
    P2Body* always = f.createBox(-20.0, 5.0);
    always->setAlwaysActive(true);
    always->setLinearVelocity(P2Vec2(1.0, 0.0));
    f.world->step(WorldFixture::kDt, 3, 3);
    EXPECT_FALSE(b->isActive());
    EXPECT_FALSE(b->isAwake());
    EXPECT_TRUE(always->isActive());
    EXPECT_GT(always->getPosition().x, -20.0);
    bounds.lowerBound.x = -5.0;  // the world sees the box change
    // The left bound now cuts through the box at -5, so a partial overlap is enough to activate
    // and wake it.
    f.world->step(WorldFixture::kDt, 3, 3);
    EXPECT_TRUE(b->isActive());
    EXPECT_TRUE(b->isAwake());
}

TEST(P2Controller, ListBookkeeping) {
    WorldFixture f;
    P2Body* a = f.createBox(0, 0);
    P2Body* b = f.createBox(3, 0);
    P2Controller c1, c2;
    f.world->createController(&c1);
    f.world->addController(&c2);
    c1.addBody(a);
    c1.addBody(b);
    c2.addBody(b);
    // A newly added body goes to the head of the list, so b comes before a.
    EXPECT_EQ(c1.getBodyList()->body, b);
    EXPECT_EQ(b->m_controllerCount, 2);
    c1.removeBody(b);
    EXPECT_EQ(c1.getBodyList()->body, a);
    EXPECT_EQ(b->m_controllerCount, 1);
    EXPECT_EQ(b->getControllerList()->controller, &c2);
    // Empties the controller and takes it off its bodies, but the object still belongs to the
    // test, which reads it next.
    f.world->destroyController(&c1);
    EXPECT_EQ(c1.m_bodyCount, 0);
    EXPECT_EQ(a->m_controllerCount, 0);
    P2World other(P2Vec2(), false);
    // c2 already belongs to the first world, and a second one must not take it over.
    EXPECT_THROW(other.createController(&c2), std::logic_error);
    f.world->destroyBody(b);  // takes b from c2
    EXPECT_EQ(c2.m_bodyCount, 0);
}

// Whichever ends first, a controller and its world never point at each other afterwards.
TEST(P2Controller, LeavesItsWorldWhenEitherEnds) {
    WorldFixture f;
    P2Body* a = f.createBox(0, 0);
    {
        P2Controller gone;
        f.world->addController(&gone);
        gone.addBody(a);
    }
    // The destructor has to unlink the controller from both its world and its bodies, or they
    // would keep pointers to a dead object.
    EXPECT_EQ(f.world->m_controllerList, nullptr);
    EXPECT_EQ(f.world->m_controllerCount, 0);
    EXPECT_EQ(a->m_controllerCount, 0);

    P2Controller removed, kept;
    f.world->addController(&removed);
    f.world->removeController(&removed);
    EXPECT_EQ(removed.m_world, f.world.get()) << "it names its world while the world lives";
    EXPECT_EQ(f.world->m_controllerCount, 0);
    P2World other(P2Vec2(), false);
    // Removal alone does not free the controller for createController, because it still names its
    // old world. addController accepts it and changes that world.
    EXPECT_THROW(other.createController(&removed), std::logic_error);
    other.addController(&removed);
    EXPECT_EQ(removed.m_world, &other);
    other.removeController(&kept);  // not one of its own: nothing changes
    EXPECT_EQ(other.m_controllerCount, 1);
    {
        auto world = std::make_unique<P2World>(P2Vec2(), false);
        world->addController(&kept);
        // The ground body ends with its world while the controller still lists it.
        kept.addBody(world->getGroundBody());
        world->removeController(&kept);  // removed, it still names the world as it ends
    }
    // The dying world must clear this pointer and the body list even in a controller it has
    // already removed, since both would dangle otherwise.
    EXPECT_EQ(kept.m_world, nullptr);
    EXPECT_EQ(kept.m_bodyCount, 0);
    other.createController(&kept);  // free to join another world
    EXPECT_EQ(kept.m_world, &other);
}

TEST(P2World, SteadyStepsAllocateNothing) {
    // A stack of boxes; a chain of revolute joints hanging at rest.
    for (int scene = 0; scene < 2; ++scene) {
        WorldFixture f;
        if (scene == 0) {
            f.createFloor(0.0);
            for (int i = 0; i < 30; ++i) f.createBox((i % 6) * 1.05 - 3.0, -0.5 - (i / 6) * 1.0);
        } else {
            P2Body* previous = f.world->getGroundBody();
            for (int i = 0; i < 20; ++i) {
                P2Body* link = f.createBox(0.0, 0.5 + i, 0.25);
                P2RevoluteJointDef jd;
                // The anchor (0, i) lies halfway between link i - 1 at i - 0.5 and link i at i +
                // 0.5; the first joint ties the chain to the ground body. As y grows downwards,
                // the chain starts out hanging straight.
                jd.initialize(previous, link, P2Vec2(0.0, i));
                f.world->createJoint(jd);
                previous = link;
            }
        }
        // Two seconds of warm-up let the scene settle and its buffers grow. The counter is created
        // after that, so it sees just the 50 steady steps that follow.
        f.stepFor(2000);
        physics_test::AllocationCounter counter;
        f.stepFor(500);
        EXPECT_EQ(counter.count(), 0u) << "scene " << scene;
    }
}

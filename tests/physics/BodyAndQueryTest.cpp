/*
 * Exercises bodies, fixtures, queries, contacts, joints and debug drawing of the physics world on
 * small scenes whose expected numbers can mostly be worked out by hand. A test usually builds a
 * WorldFixture, adds boxes or balls and calls step, since a newly placed or activated body meets
 * its neighbours there. Several later tests let callbacks and listeners ask for changes while the
 * world is locked: RefusalCounter counts the refusals through a static hook, and contactListsFault
 * reports damaged contact lists as a non-empty string. Creation order matters, as the newest
 * fixture, joint or body heads its list.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "physics/WorldFixture.h"
#include "physics/collision/P2DynamicTreeBroadPhase.h"
#include "physics/collision/shapes/P2EdgeShape.h"
#include "physics/collision/shapes/P2MassData.h"
#include "physics/common/P2Color.h"
#include "physics/common/P2UserData.h"
#include "physics/dynamics/P2ContactListener.h"
#include "physics/dynamics/P2DebugDraw.h"
#include "physics/dynamics/P2DestructionListener.h"
#include "physics/dynamics/contacts/P2Contact.h"
#include "physics/dynamics/joints/P2DistanceJoint.h"
#include "physics/dynamics/joints/P2Joint.h"
#include "physics/dynamics/joints/P2JointDef.h"

using namespace physics;
using physics_test::WorldFixture;

// Follows bodies through their mass changes: mass comes from the fixtures that have a density,
// until setMassData or setType replaces it.
TEST(P2Body, MassData) {
    WorldFixture f;
    P2BodyDef bd;
    bd.type = P2Body::p2_dynamicBody;
    P2Body* b = f.world->createBody(bd);
    // A dynamic body without a massive fixture falls back to mass 1 and inertia 0, so its inverse
    // mass stays finite.
    EXPECT_EQ(b->getMass(), 1.0);
    EXPECT_EQ(b->m_invMass, 1.0);
    EXPECT_EQ(b->getInertia(), 0.0);
    P2PolygonShape box;
    box.setAsBox(1, 2);
    b->createFixture2(box, 0.0);  // density 0: unchanged
    EXPECT_EQ(b->getMass(), 1.0);
    // Half sizes 1 and 2 make a 2 by 4 box: mass 2 * 4 * 1.0 = 8, inertia 8 * (2 * 2 + 4 * 4) / 12
    // = 13.33. The fallback mass of 1 is replaced, not added to.
    b->createFixture2(box, 1.0);
    EXPECT_EQ(b->getMass(), 8.0);
    EXPECT_EQ(b->getInertia(), 13.333333333333332);
    // Fixed rotation is held as zero inertia and zero inverse inertia, so clearing it has to work
    // the inertia out again from the fixtures.
    b->setFixedRotation(true);
    EXPECT_EQ(b->getInertia(), 0.0);
    EXPECT_EQ(b->m_invI, 0.0);
    b->setFixedRotation(false);
    EXPECT_EQ(b->getInertia(), 13.333333333333332);
    // A scale of 0 would leave a body that may rotate without inertia; resetMassData throws
    // instead of accepting that.
    b->m_inertiaScale = 0.0;
    EXPECT_THROW(b->resetMassData(), P2AssertionError);

    // A static body keeps mass 0 whatever its fixtures weigh, and a velocity or force given to it
    // is dropped, not stored.
    P2Body* s = f.world->createBody(P2BodyDef());
    s->createFixture2(box, 1.0);
    EXPECT_EQ(s->getMass(), 0.0);
    s->setLinearVelocity(P2Vec2(1, 1));
    EXPECT_EQ(s->getLinearVelocity(), P2Vec2(0, 0));
    s->applyForce(P2Vec2(5, 0), P2Vec2(0, 0));
    EXPECT_EQ(s->m_force, P2Vec2(0, 0));

    P2MassData md;
    md.mass = 2.0;
    md.I = 3.0;
    P2Body* d = f.createBox(0, 0);
    d->setMassData(md);
    EXPECT_EQ(d->getMass(), 2.0);
    EXPECT_EQ(d->getInertia(), 3.0);
    // The impulse wakes the sleeping body, and the velocity it gives is 2 / mass 2 = 1.0. Applied
    // at the world centre, it has no lever arm and adds no spin.
    d->setAwake(false);
    d->applyImpulse(P2Vec2(2, 0), d->getWorldCenter());
    EXPECT_TRUE(d->isAwake());
    EXPECT_EQ(d->getLinearVelocity().x, 1.0);
    // Falling asleep clears the velocity, so a body woken later does not resume its old motion.
    d->setAwake(false);
    EXPECT_EQ(d->getLinearVelocity(), P2Vec2(0, 0));
    d->setType(P2Body::p2_staticBody);
    EXPECT_EQ(d->getMass(), 0.0);
}

// A fixture's shape names its fixture from `create` on, so its world is found without a search;
// the shape it was made from, a copy of it and a shape assigned from it name none.
TEST(P2Fixture, ItsShapeNamesItAndACopyNamesNone) {
    WorldFixture f;
    P2Body* b = f.world->createBody(P2BodyDef());
    P2PolygonShape box;
    box.setAsBox(1, 1);
    P2Fixture* fixture = b->createFixture2(box, 1.0);
    P2Shape* own = fixture->getShape();
    EXPECT_EQ(own->m_fixture.fixture, fixture);
    EXPECT_EQ(box.m_fixture.fixture, nullptr) << "the shape it was made from";
    EXPECT_EQ(own->copy()->m_fixture.fixture, nullptr) << "a copy";
    // Assignment leaves the target's link as it was: a free shape stays free, and a fixture's own
    // shape keeps its fixture.
    P2PolygonShape assigned;
    assigned = static_cast<const P2PolygonShape&>(*own);
    EXPECT_EQ(assigned.m_fixture.fixture, nullptr) << "assigned from it";
    static_cast<P2PolygonShape&>(*own) = box;
    EXPECT_EQ(own->m_fixture.fixture, fixture) << "assigned to: still its fixture's";
    // The new fixture gets a shape of its own, so linking that one must not redirect the shape it
    // was made from.
    P2Fixture* other = b->createFixture2(*own, 1.0);
    EXPECT_EQ(other->getShape()->m_fixture.fixture, other) << "a fixture made from another's shape";
    EXPECT_EQ(own->m_fixture.fixture, fixture);
}

// Deactivation takes away a body's contacts and proxies. Activation gives the proxies back at
// once, but contacts only at the next step.
TEST(P2Body, ActivationAndPlacement) {
    WorldFixture f(0.0);
    P2Body* floor = f.createFloor(0.0);
    P2Body* b = f.createBox(0.0, -0.5);
    f.world->step(WorldFixture::kDt, 3, 3);
    EXPECT_GT(f.world->getContactCount(), 0);
    b->setActive(false);
    EXPECT_EQ(b->getContactList(), nullptr);
    EXPECT_EQ(b->getFixtureList()->m_proxy, nullptr);
    const int proxies = f.world->getProxyCount();
    b->setActive(true);
    EXPECT_EQ(f.world->getProxyCount(), proxies + 1);
    EXPECT_EQ(b->getContactList(), nullptr);
    f.world->step(WorldFixture::kDt, 3, 3);
    EXPECT_NE(b->getContactList(), nullptr);

    const P2AABB before = b->getFixtureList()->getAABB();
    // setPositionFast moves the body and leaves the fixture's box where it was; setPosition brings
    // the box along without a step.
    b->setPositionFast(P2Vec2(20.0, -5.0));
    EXPECT_EQ(b->getPosition(), P2Vec2(20.0, -5.0));
    EXPECT_EQ(b->getFixtureList()->getAABB().lowerBound, before.lowerBound);
    b->setPosition(P2Vec2(0.0, -0.5));
    // Half size 0.5 plus a margin of 0.005 puts the left side at 0 - 0.505.
    EXPECT_NEAR(b->getFixtureList()->getAABB().lowerBound.x, -0.505, 1e-12);
    (void)floor;
}

// A body's flags written from outside (as a script writes m_flags by name) leave each fixture
// with the proxy it has: a destroyed fixture releases its own, and activation makes one only for
// a fixture without. The broad phase then holds exactly the proxies of living fixtures, and the
// world steps on.
TEST(P2Body, AFixturesProxyIsItsOwnWhateverTheBodysFlagsSay) {
    // Each change sets flags and proxies at odds in its own way: a body marked inactive that still
    // has a proxy, a body activated while its proxy is still there, and a body marked active whose
    // fixture has none.
    const struct {
        const char* name;
        void (*change)(P2Body& b);
    } cases[] = {
        {"flags cleared", [](P2Body& b) { b.m_flags = 0; }},
        {"flags cleared, then activated", [](P2Body& b) {
             b.m_flags = 0;
             b.setActive(true);
         }},
        {"deactivated, then the active flag set", [](P2Body& b) {
             b.setActive(false);
             b.m_flags |= P2Body::e_activeFlag;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WorldFixture f(0.0);
        P2Body* a = f.createBox(0.0, 0.0);
        P2Body* b = f.createBox(0.5, 0.0);
        f.world->step(WorldFixture::kDt, 6, 5);
        c.change(*b);
        // The release has to go by the fixture's m_proxy and not by the active flag. Skipped for a
        // body with cleared flags, it would leave a proxy in the broad phase for a destroyed
        // fixture.
        b->DestroyFixture(b->getFixtureList());
        P2PolygonShape box;
        box.setAsBox(0.5, 0.5);
        b->createFixture2(box, 1.0);
        a->setPosition(P2Vec2(1.0, 0.0));  // meets again what stands where the fixture was
        f.world->step(WorldFixture::kDt, 6, 5);
        // Activation may only fill in missing proxies: a second one for the same fixture would
        // push the world's count above the number taken from the fixtures below.
        b->setActive(true);
        int withProxies = 0;
        for (P2Body* body : {a, b})
            for (P2Fixture* fixture = body->getFixtureList(); fixture; fixture = fixture->getNext())
                withProxies += fixture->m_proxy != nullptr;
        EXPECT_EQ(f.world->getProxyCount(), withProxies);
        f.world->step(WorldFixture::kDt, 6, 5);
    }
}

TEST(P2Body, SplitAndConnectEdges) {
    WorldFixture f(0.0);
    P2Body* b = f.createBox(0, 0);
    // split makes its new body even when the callback takes nothing; that body then has the
    // fallback mass 1 of a dynamic body without fixtures.
    P2Body* none = b->split([](P2Fixture*) { return false; });
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->getFixtureList(), nullptr);
    EXPECT_EQ(none->getMass(), 1.0);
    EXPECT_NE(b->getFixtureList(), nullptr);

    // Both edges lie on one line and share the vertex (1, 0), so the turn between them is 0 and
    // the corner does not count as convex.
    P2EdgeShape e1(P2Vec2(0, 0), P2Vec2(1, 0));
    P2EdgeShape e2(P2Vec2(1, 0), P2Vec2(2, 0));
    const double angle = P2Body::connectEdges(e1, e2, 0.0);
    EXPECT_EQ(angle, 0.0);
    EXPECT_FALSE(e1.m_cornerConvex2);
    EXPECT_EQ(e1.getNextEdge(), &e2);
    EXPECT_EQ(e2.getPrevEdge(), &e1);
    // The corner's core point is set off from the vertex (1, 0) by 0.04 along y alone, as a
    // straight corner has no sideways part.
    EXPECT_NEAR(e2.m_coreV1->x, 1.0, 1e-15);
    EXPECT_NEAR(e2.m_coreV1->y, 0.04, 1e-15);
    EXPECT_EQ(e1.m_coreV2, e2.m_coreV1) << "the corner's core point is one object";
    EXPECT_EQ(e1.m_cornerDir2, e2.m_cornerDir1);
}

// Fixtures that change bodies (merge, split) leave no contact behind in the body they left: a
// contact retired from there would go back to the pool still linked, and the next contact made
// from it would link its edge in front of itself (the next step would never return).
TEST(P2Body, MergeLeavesNoContactInTheBodyItEmptied) {
    WorldFixture f(0.0);
    P2Body* a = f.createBox(0, 0);
    // Boxes 1 wide at 0 and 0.9 overlap by 0.1, which gives the one contact that merge has to deal
    // with.
    P2Body* b = f.createBox(0.9, 0);
    f.world->step(WorldFixture::kDt, 3, 3);
    ASSERT_EQ(f.world->getContactCount(), 1);
    a->merge(b);
    EXPECT_EQ(f.contactListsFault(), "");
    // The fixture list runs newest first and the moved fixture was added last, so it stands at the
    // head.
    a->DestroyFixture(a->getFixtureList());  // the moved one
    EXPECT_EQ(f.contactListsFault(), "");
    P2PolygonShape box;
    box.setAsBox(0.5, 0.5);
    // Both new boxes overlap the one left in `a`, so contacts are needed again and a link left
    // over from the merge would come to light.
    b->createFixture2(box, 1.0);
    b->createFixture2(box, 1.0);
    ASSERT_EQ(f.contactListsFault(), "") << "the step would never return";
    f.world->step(WorldFixture::kDt, 3, 3);
    EXPECT_EQ(f.contactListsFault(), "");
}

// The moved fixtures meet their neighbours again at the next step: both boxes of the merged body
// rest on the floor, and each half of a split body does.
TEST(P2Body, MovedFixturesMeetTheirNeighboursAgain) {
    for (const bool merging : {true, false}) {
        SCOPED_TRACE(merging ? "merge" : "split");
        WorldFixture f(0.0);
        f.createFloor(0.0);
        P2BodyDef bd;
        bd.type = P2Body::p2_dynamicBody;
        // Half height 0.5 puts the boxes' edge at -0.45 + 0.5 = 0.05, past the floor's level 0, so
        // both touch it. The offsets -2 and 2 keep them clear of one another.
        bd.position.set(0, -0.45);
        P2Body* a = f.world->createBody(bd);
        P2PolygonShape left, right;
        left.setAsOrientedBox(0.5, 0.5, P2Vec2(-2, 0));
        right.setAsOrientedBox(0.5, 0.5, P2Vec2(2, 0));
        a->createFixture2(left, 1.0);
        // For a merge the second box gets a body of its own at the same place; for a split both
        // boxes start on one body. The geometry is the same either way.
        P2Body* b = merging ? f.world->createBody(bd) : a;
        b->createFixture2(right, 1.0);
        f.world->step(WorldFixture::kDt, 3, 3);
        ASSERT_EQ(f.world->getContactCount(), 2);
        P2Body* moved = b;
        if (merging) {
            a->merge(b);
            moved = a;
        } else {
            // The head of the list is the box created last, the right one.
            P2Fixture* second = a->getFixtureList();
            moved = a->split([second](P2Fixture* fx) { return fx == second; });
            ASSERT_NE(moved, nullptr);
        }
        EXPECT_EQ(f.contactListsFault(), "");
        f.world->step(WorldFixture::kDt, 3, 3);
        EXPECT_EQ(f.contactListsFault(), "");
        EXPECT_EQ(f.world->getContactCount(), 2);
        int touching = 0;
        // The merged body holds both contacts; after a split the new body holds one and the other
        // stays with `a`.
        for (P2ContactEdge* e = moved->m_contactList; e; e = e->next) touching += e->contact->isTouching();
        EXPECT_EQ(touching, merging ? 2 : 1);
    }
}

// Checks which fixtures the queries report and how a callback's return value steers the walk, on
// three boxes centred at x = 0, 3 and 6.
TEST(P2World, QueriesAndRayCasts) {
    WorldFixture f(0.0);
    P2Body* ground = f.world->createBody(P2BodyDef());
    std::vector<P2Fixture*> boxes;
    for (int i = 0; i < 3; ++i) {
        P2PolygonShape box;
        box.setAsOrientedBox(0.5, 0.5, P2Vec2(i * 3.0, 0.0));
        boxes.push_back(ground->createFixture2(box));
    }
    f.world->step(0.0, 3, 3);
    int visits = 0;
    // The area covers all three boxes; returning false at the first ends the query, hence a single
    // visit.
    f.world->queryAABB(
        [&](P2Fixture*) {
            ++visits;
            return false;
        },
        P2AABB(P2Vec2(-10, -10), P2Vec2(10, 10)));
    EXPECT_EQ(visits, 1);
    std::vector<P2Fixture*> found;
    // The second box spans x from 2.5 to 3.5, so the point lies in it and in no other.
    f.world->queryPoint(
        [&](P2Fixture* fx) {
            found.push_back(fx);
            return true;
        },
        P2Vec2(3.2, 0.1));
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0], boxes[1]);
    found.clear();
    // The box ends at x = 3.5 and the point misses it by 0.003. The shape itself has to be tested,
    // since the fat box alone would report a hit.
    f.world->queryPoint(
        [&](P2Fixture* fx) {
            found.push_back(fx);
            return true;
        },
        P2Vec2(3.503, 0.0));  // within the fat box, outside the shape
    EXPECT_TRUE(found.empty());
    P2CircleShape probe(0.2);
    found.clear();
    f.world->queryShape(
        [&](P2Fixture* fx) {
            found.push_back(fx);
            return true;
        },
        probe);  // null transform: at the origin
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0], boxes[0]);

    EXPECT_EQ(f.world->rayCastAll(P2Vec2(-5, 0), P2Vec2(10, 0)).size(), 3u);
    EXPECT_NE(f.world->rayCastOne(P2Vec2(-5, 0), P2Vec2(10, 0)), nullptr);
    int hits = 0;
    // The reported point lies at fraction fr of a ray 15 long that starts at x = -5. Returning 0
    // cuts the ray to nothing, so the cast ends after one hit where rayCastAll found three.
    f.world->rayCast(
        [&](P2Fixture*, const P2Vec2& p, const P2Vec2& n, double fr) {
            ++hits;
            EXPECT_NEAR(p.x, -5.0 + fr * 15.0, 1e-12);
            EXPECT_EQ(std::abs(n.x), 1.0);
            return 0.0;
        },
        P2Vec2(-5, 0), P2Vec2(10, 0));
    EXPECT_EQ(hits, 1);
}

namespace {
// Stands in for the drawing surface and writes each drawing call down as one line of text, so a
// test can compare order and arguments. clear empties the log, so an entry that survives shows
// that no clearing took place.
class RecordingGraphics : public P2DebugGraphics {
public:
    void clear() override { log.clear(); }
    void lineStyle(double t, int c, double a) override {
        log.push_back("style " + fmt(t) + " " + std::to_string(c) + " " + fmt(a));
    }
    void moveTo(double x, double y) override { log.push_back("move " + fmt(x) + " " + fmt(y)); }
    void lineTo(double x, double y) override { log.push_back("line " + fmt(x) + " " + fmt(y)); }
    void drawCircle(double x, double y, double r) override {
        log.push_back("circle " + fmt(x) + " " + fmt(y) + " " + fmt(r));
    }
    void beginFill(int c, double a) override { log.push_back("fill " + std::to_string(c) + " " + fmt(a)); }
    void endFill() override { log.push_back("endfill"); }
    static std::string fmt(double v) {
        char buf[32];
        // %g drops trailing zeros (10, not 10.000000), which keeps the expected strings short.
        std::snprintf(buf, sizeof buf, "%g", v);
        return buf;
    }
    std::vector<std::string> log;
};
}  // namespace

// A world whose drawer ends draws nothing from then on (it named the drawer by pointer); a world
// that ends first leaves the drawer be.
TEST(P2DebugDraw, AWorldOutlivingItsDrawerDrawsNothing) {
    WorldFixture f(0.0);
    f.createBox(0, 0);
    auto draw = std::make_unique<P2DebugDraw>();
    draw->setFlags(P2DebugDraw::e_shapeBit);
    f.world->setDebugDraw(draw.get());
    {
        // This world ends before the drawer, which must then forget it: ending the drawer later
        // may not reach into a world that is gone.
        WorldFixture first(0.0);
        first.world->setDebugDraw(draw.get());
    }
    const P2DebugDraw copy(*draw);
    draw.reset();
    EXPECT_EQ(f.world->m_debugDraw, nullptr);
    f.world->drawDebugData();
    f.world->setDebugDraw(const_cast<P2DebugDraw*>(&copy));
    // Ends the world before the drawer it names. Left to the scope, `copy`, declared after `f`,
    // would go first.
    f.world.reset();
}

TEST(P2DebugDraw, DrawsScaledThroughTheGraphics) {
    RecordingGraphics g;
    P2DebugDraw dd;
    dd.setSprite(&g);
    dd.setDrawScale(10.0);
    // The flags are a bit mask: 3 with the box bit 4 added is 7, and taking out the joint bit 2
    // leaves 5.
    dd.setFlags(3);
    dd.appendFlags(P2DebugDraw::e_aabbBit);
    EXPECT_EQ(dd.getFlags(), 7);
    dd.clearFlags(P2DebugDraw::e_jointBit);
    EXPECT_EQ(dd.getFlags(), 5);
    P2Transform xf;
    xf.setIdentity();
    xf.position.set(1, 2);
    dd.drawTransform(xf);
    // Scale 10 turns the position (1, 2) into (10, 20). The x axis, one unit long, runs to (20,
    // 20) in red (16711680 = 0xFF0000), the y axis to (10, 30) in green (65280 = 0x00FF00).
    const std::vector<std::string> expected = {"style 1 16711680 1", "move 10 20", "line 20 20",
                                               "style 1 65280 1",    "move 10 20", "line 10 30"};
    EXPECT_EQ(g.log, expected);
    g.log.clear();
    dd.drawSolidCircle(P2Vec2(1, 1), 0.5, P2Vec2(1, 0), P2Color(1, 0, 0));
    ASSERT_GE(g.log.size(), 3u);
    EXPECT_EQ(g.log[1], "move 0 0");

    // With only the box flag the world draws the fat boxes in black.
    WorldFixture f(0.0);
    f.createBox(0, 0);
    f.world->step(0.0, 3, 3);
    dd.setFlags(P2DebugDraw::e_aabbBit);
    f.world->setDebugDraw(&dd);
    // drawDebugData clears the surface before drawing, so the old entry is gone and index 0 holds
    // the first line style: thickness 1, colour 0, alpha 1.
    g.log = {"old"};
    f.world->drawDebugData();
    ASSERT_FALSE(g.log.empty());
    EXPECT_EQ(g.log[0], "style 1 0 1");
}

namespace {
class GoodbyeCounter : public P2DestructionListener {
public:
    void sayGoodbyeJoint(P2Joint*) override { ++joints; }
    void sayGoodbyeFixture(P2Fixture*) override { ++fixtures; }
    int joints = 0, fixtures = 0;
};
}  // namespace

// Follows a joint through its life: it stops its two bodies from colliding, unusable definitions
// are turned down, and destroying one body also takes the joint off the other body's list.
TEST(P2World, JointsFilterContactsAndGoWithTheirBodies) {
    WorldFixture f(0.0);
    // Radius 1 and centres 1 apart make the balls overlap, so there is a contact for the joint to
    // end.
    P2Body* a = f.createBall(0, 0, 1);
    P2Body* b = f.createBall(1, 0, 1);
    f.world->step(WorldFixture::kDt, 3, 3);
    EXPECT_EQ(f.world->getContactCount(), 1);
    P2DistanceJointDef jd;
    jd.bodyA = a;
    jd.bodyB = b;
    P2Joint* j = f.world->createJoint(jd);
    ASSERT_NE(j, nullptr);
    EXPECT_EQ(a->getJointList()->other, b);
    EXPECT_FALSE(b->shouldCollide(a));
    f.world->step(WorldFixture::kDt, 3, 3);
    EXPECT_EQ(f.world->getContactCount(), 0);  // flagged and filtered out
    // The two bad definitions fail differently: an unusable type gives null, while joining a body
    // to itself throws.
    jd.type = 0;
    EXPECT_EQ(f.world->createJoint(jd), nullptr);
    jd.type = P2Joint::e_distanceJoint;
    jd.bodyB = a;
    EXPECT_THROW(f.world->createJoint(jd), P2AssertionError);

    GoodbyeCounter goodbye;
    f.world->setDestructionListener(&goodbye);
    P2UserData owner;
    a->setUserData(&owner);
    f.world->destroyBody(a);
    EXPECT_EQ(a->getUserData(), nullptr) << "a destroyed body names no owner, which may end first";
    EXPECT_EQ(goodbye.joints, 1);
    EXPECT_EQ(goodbye.fixtures, 1);
    EXPECT_EQ(f.world->getJointCount(), 0);
    EXPECT_EQ(b->getJointList(), nullptr);
}

// A contact is a sensor contact while either of its fixtures is a sensor, and it follows changes
// to them without a step in between.
TEST(P2Fixture, SensorAndFilterChangesReachTheContacts) {
    WorldFixture f(0.0);
    P2Body* a = f.createBall(0, 0, 1);
    P2Body* b = f.createBall(1, 0, 1);
    f.world->step(WorldFixture::kDt, 3, 3);
    P2Contact* c = f.world->getContactList();
    ASSERT_NE(c, nullptr);
    EXPECT_FALSE(c->isSensor());
    a->getFixtureList()->setSensor(true);
    EXPECT_TRUE(c->isSensor());
    b->getFixtureList()->setSensor(true);
    a->getFixtureList()->setSensor(false);
    EXPECT_TRUE(c->isSensor());  // the other fixture is still a sensor
    b->getFixtureList()->setSensor(false);
    EXPECT_FALSE(c->isSensor());
    P2FilterData filter = a->getFixtureList()->getFilterData();
    filter.groupIndex = -3;
    EXPECT_EQ(a->getFixtureList()->getFilterData().groupIndex, 0);  // a copy
    // Only handing the edited copy back takes effect. The existing contact is flagged for
    // filtering and not dropped on the spot, so `c` can still be read.
    a->getFixtureList()->setFilterData(filter);
    EXPECT_NE(c->m_flags & P2Contact::e_filterFlag, 0);
}

TEST(P2ContactManager, ContactsLiveWhileFatBoxesOverlap) {
    WorldFixture f(0.0);
    // Radii 0.5 + 0.5 equal the distance 1.0, so the balls just touch. At 1.1 there is a gap of
    // 0.1: the contact stays but no longer touches. At 5.0 it goes.
    P2Body* a = f.createBall(0, 0, 0.5);
    P2Body* b = f.createBall(1.0, 0, 0.5);
    f.world->step(WorldFixture::kDt, 3, 3);
    ASSERT_EQ(f.world->getContactCount(), 1);
    EXPECT_TRUE(f.world->getContactList()->isTouching());
    b->setPosition(P2Vec2(1.1, 0));  // shapes apart, fat boxes still overlap
    f.world->step(WorldFixture::kDt, 3, 3);
    EXPECT_EQ(f.world->getContactCount(), 1);
    EXPECT_FALSE(f.world->getContactList()->isTouching());
    b->setPosition(P2Vec2(5.0, 0));
    f.world->step(WorldFixture::kDt, 3, 3);
    EXPECT_EQ(f.world->getContactCount(), 0);
    (void)a;
}

TEST(P2World, SetBroadPhaseMovesEveryProxy) {
    WorldFixture f(0.0);
    f.createBall(0, 0, 0.5);
    f.createBall(0.8, 0, 0.5);
    // Both proxies have to be made anew in the new broad phase. A lost one would leave the balls,
    // 0.8 apart with radii adding up to 1.0, without their contact.
    f.world->setBroadPhase(std::make_unique<P2DynamicTreeBroadPhase>());
    EXPECT_EQ(f.world->getProxyCount(), 2);
    f.world->step(WorldFixture::kDt, 3, 3);
    EXPECT_EQ(f.world->getContactCount(), 1);
}

namespace {
/// Counts the changes a locked world refuses while it lives.
class RefusalCounter {
public:
    // The hook is a plain function pointer and cannot capture this object, so the count is static.
    // A second counter made while one lives would set the first one's count back to 0.
    RefusalCounter() : m_saved(P2World::s_lockedChangeHook) {
        s_refused = 0;
        P2World::s_lockedChangeHook = [](const char*) { ++s_refused; };
    }
    // Puts the earlier hook back, so nested counters have to end in reverse order of creation.
    ~RefusalCounter() { P2World::s_lockedChangeHook = m_saved; }
    RefusalCounter(const RefusalCounter&) = delete;
    RefusalCounter& operator=(const RefusalCounter&) = delete;
    int refused() const { return s_refused; }

private:
    static inline int s_refused = 0;
    void (*m_saved)(const char*);
};

/// A dynamic box body at (x, 0) with `boxes` fixtures of half size 0.5 around it.
P2Body* boxes(P2World& world, double x, int boxes) {
    P2BodyDef bd;
    bd.type = P2Body::p2_dynamicBody;
    bd.position.set(x, 0);
    P2Body* body = world.createBody(bd);
    P2PolygonShape box;
    box.setAsBox(0.5, 0.5);
    // A locked world's createBody gives null. A caller who expects that has to pass a count of 0,
    // which skips this loop and its use of `body`.
    for (int i = 0; i < boxes; ++i) body->createFixture2(box, 1.0);
    return body;
}
}  // namespace

// Whatever a callback asks of the world while one of its walks runs it (a query, a ray cast, a
// split) is refused as in a step: the walk meets every fixture it found, whole, and afterwards
// the world is as the callback found it.
TEST(P2World, CallbacksInsideItsWalksFindTheWorldLocked) {
    // The bodies at 0, 0.2 and -0.2 hold four boxes that reach 0.5 to each side, so all four cover
    // the origin and a walk there meets every one. `f` is declared first because the bodies are
    // created in its world.
    struct Scene {
        WorldFixture f{0.0};
        P2Body* split = boxes(*f.world, 0.0, 2);
        P2Body* others[2] = {boxes(*f.world, 0.2, 1), boxes(*f.world, -0.2, 1)};
    };
    const struct {
        const char* name;
        std::function<void(Scene&)> change;
    } changes[] = {
        {"destroyBody",
         [](Scene& s) {
             for (P2Body* b : s.others) s.f.world->destroyBody(b);
             s.f.world->destroyBody(s.split);
         }},
        {"DestroyFixture",
         [](Scene& s) {
             for (P2Body* b : {s.split, s.others[0], s.others[1]})
                 while (P2Fixture* fx = b->getFixtureList()) {
                     b->DestroyFixture(fx);
                     // A refused DestroyFixture leaves the same fixture at the head of the list;
                     // without this break the loop would never end.
                     if (b->getFixtureList() == fx) break;
                 }
         }},
        {"createBody and createFixture",
         [](Scene& s) {
             EXPECT_EQ(boxes(*s.f.world, 0.0, 0), nullptr);
             EXPECT_EQ(s.split->createFixture2(P2CircleShape(1.0), 1.0), nullptr);
         }},
        {"merge", [](Scene& s) { s.others[0]->merge(s.split); }},
        {"split", [](Scene& s) { EXPECT_EQ(s.others[0]->split([](P2Fixture*) { return true; }), nullptr); }},
        {"step", [](Scene& s) { s.f.world->step(WorldFixture::kDt, 3, 3); }},
    };
    const struct {
        const char* name;
        int met;  // fixtures the walk meets
        std::function<void(Scene&, const std::function<bool(P2Fixture*)>&)> walk;
    } walks[] = {
        {"queryAABB", 4,
         [](Scene& s, const std::function<bool(P2Fixture*)>& cb) {
             s.f.world->queryAABB(cb, P2AABB(P2Vec2(-1, -1), P2Vec2(1, 1)));
         }},
        {"queryShape", 4, [](Scene& s, const std::function<bool(P2Fixture*)>& cb) { s.f.world->queryShape(cb, P2CircleShape(0.2)); }},
        {"queryPoint", 4, [](Scene& s, const std::function<bool(P2Fixture*)>& cb) { s.f.world->queryPoint(cb, P2Vec2(0, 0)); }},
        {"rayCast", 4,
         [](Scene& s, const std::function<bool(P2Fixture*)>& cb) {
             // Fits the bool callback to a ray cast: 1.0 goes on with the ray at full length, 0.0
             // ends it.
             s.f.world->rayCast([&](P2Fixture* fx, const P2Vec2&, const P2Vec2&, double) { return cb(fx) ? 1.0 : 0.0; },
                                P2Vec2(-5, 0.1), P2Vec2(5, 0.1));
         }},
        {"split", 2,
         [](Scene& s, const std::function<bool(P2Fixture*)>& cb) {
             // The callback takes both fixtures, so the new body must hold two and the old one
             // none, whatever change was asked for in between.
             P2Body* made = s.split->split(cb);
             ASSERT_NE(made, nullptr);
             EXPECT_EQ(made->m_fixtureCount, 2);
             EXPECT_EQ(s.split->m_fixtureCount, 0);
         }},
    };
    // Pairs 5 walks with 6 changes, 30 runs, each on a fresh scene so that damage from one run
    // cannot reach the next.
    for (const auto& walk : walks) {
        for (const auto& change : changes) {
            SCOPED_TRACE(std::string(walk.name) + " with a callback that asks for " + change.name);
            RefusalCounter counter;
            Scene s;
            s.f.world->step(0.0, 3, 3);  // contacts, nothing moved
            const int bodies = s.f.world->getBodyCount();
            const int contacts = s.f.world->getContactCount();
            int met = 0;
            walk.walk(s, [&](P2Fixture* fx) {
                EXPECT_TRUE(s.f.world->isLocked());
                EXPECT_NE(fx->getShape(), nullptr) << "a fixture met is whole";
                EXPECT_FALSE(fx->getBody()->isDestroyed());
                // The change is asked for at the first fixture only, while others are still to be
                // visited; if it were carried out, the checks on those would show it.
                if (met++ == 0) change.change(s);
                return true;
            });
            EXPECT_EQ(met, walk.met);
            EXPECT_GT(counter.refused(), 0);
            EXPECT_FALSE(s.f.world->isLocked());
            // Only the split walk adds a body, its own result. The contact count below leaves it
            // out, as fixtures that change bodies give up their contacts.
            EXPECT_EQ(s.f.world->getBodyCount(), bodies + (std::string(walk.name) == "split" ? 1 : 0));
            for (P2Body* b : s.others) EXPECT_EQ(b->m_fixtureCount, 1);
            if (std::string(walk.name) != "split") {
                EXPECT_EQ(s.f.world->getContactCount(), contacts);
            }
            EXPECT_EQ(s.f.contactListsFault(), "");
            s.f.world->step(WorldFixture::kDt, 3, 3);
            EXPECT_EQ(s.f.contactListsFault(), "");
        }
    }
}

// A listener told of a contact that ends outside a step (a fixture destroyed, a body destroyed)
// finds the world locked too: the walk over the body's contacts holds the next one.
TEST(P2World, ListenersToldOutsideAStepFindTheWorldLocked) {
    class Destroying : public P2ContactListener {
    public:
        void endContact(P2Contact* c) override {
            P2ContactListener::endContact(c);
            // Once false, `locked` stays false, so a single call on an unlocked world is enough to
            // fail the test.
            locked = locked && world->isLocked();
            ++told;
            world->destroyBody(victim);
        }
        P2World* world = nullptr;
        P2Body* victim = nullptr;
        bool locked = true;
        int told = 0;
    } destroying;
    class Goodbye : public P2DestructionListener {
    public:
        void sayGoodbyeFixture(P2Fixture*) override {
            locked = locked && world->isLocked();
            world->destroyBody(victim);
        }
        P2World* world = nullptr;
        P2Body* victim = nullptr;
        bool locked = true;
    } goodbye;
    RefusalCounter counter;
    WorldFixture f(0.0);
    // Boxes 1 wide at 0, 0.5 and -0.5: the outer two overlap the middle one and meet each other at
    // x = 0, which gives three contacts.
    P2Body* a = boxes(*f.world, 0.0, 1);
    P2Body* b = boxes(*f.world, 0.5, 1);
    P2Body* c = boxes(*f.world, -0.5, 1);
    f.world->step(WorldFixture::kDt, 3, 3);
    ASSERT_EQ(f.world->getContactCount(), 3);
    destroying.world = goodbye.world = f.world.get();
    destroying.victim = goodbye.victim = c;
    f.world->setContactListener(&destroying);
    f.world->setDestructionListener(&goodbye);
    // Ends the two contacts of `a`, with one refusal each. Destroying `b` then ends its contact
    // with `c` and says goodbye to its fixture, two more refusals, which makes four.
    a->DestroyFixture(a->getFixtureList());
    EXPECT_EQ(destroying.told, 2);
    f.world->destroyBody(b);
    EXPECT_EQ(destroying.told, 3);
    EXPECT_TRUE(destroying.locked);
    EXPECT_TRUE(goodbye.locked);
    EXPECT_EQ(counter.refused(), 4);
    EXPECT_FALSE(c->isDestroyed());
    EXPECT_EQ(f.contactListsFault(), "");
    f.world->setContactListener(&P2ContactListener::p2_defaultListener);
    f.world->setDestructionListener(nullptr);
}

// A destruction listener may destroy a joint of the body being destroyed (joints are not
// guarded): every joint of the body still goes with it.
TEST(P2World, ABodysJointsAllGoWhateverItsListenerDestroys) {
    class Destroying : public P2DestructionListener {
    public:
        void sayGoodbyeJoint(P2Joint* j) override {
            if (first == nullptr) first = j;
            // Acts only at the first joint it is told of, so that `other` is not destroyed a
            // second time at a later call.
            if (j == first && other) world->destroyJoint(other);
        }
        P2World* world = nullptr;
        P2Joint* first = nullptr;
        P2Joint* other = nullptr;
    } destroying;
    WorldFixture f(0.0);
    P2Body* hub = f.createBall(0, 0, 1);
    P2Joint* joints[3] = {};
    for (int i = 0; i < 3; ++i) {
        P2DistanceJointDef jd;
        jd.bodyA = hub;
        jd.bodyB = f.createBall(5.0 * (i + 1), 0, 1);
        joints[i] = f.world->createJoint(jd);
    }
    // The body's list runs newest first: the listener destroys the one after the first it is told of.
    destroying.world = f.world.get();
    // The list runs joints[2], joints[1], joints[0], so joints[1] goes just before the walk would
    // reach it. A walk that had noted its next joint beforehand would land on a destroyed one.
    destroying.other = joints[1];
    f.world->setDestructionListener(&destroying);
    f.world->destroyBody(hub);
    f.world->setDestructionListener(nullptr);
    EXPECT_EQ(destroying.first, joints[2]);
    EXPECT_EQ(f.world->getJointCount(), 0);
    // The joints are read after their destruction, to find the ball at the other end; each ball
    // must have lost its entry, including the one whose joint the listener destroyed.
    for (P2Joint* j : joints) EXPECT_EQ(j->getBodyB()->getJointList(), nullptr);
}

// A listener that fails as a fixture is destroyed, or a split's callback that fails, leaves each
// body with the mass of the fixtures it holds; the error is passed on.
TEST(P2Body, FailuresInTheMiddleLeaveEachBodyItsMass) {
    class Failing : public P2ContactListener {
    public:
        void endContact(P2Contact* c) override {
            P2ContactListener::endContact(c);
            throw std::runtime_error("the listener fails");
        }
    } failing;
    WorldFixture f(0.0);
    P2Body* a = boxes(*f.world, 0.0, 1);
    P2PolygonShape big;
    // This box is 2 by 2, mass 4, and with the small box of mass 1 makes 5. It reaches from x = 2
    // to 4 and overlaps the body at 4.0, so destroying it ends a contact and sets off the
    // listener.
    big.setAsOrientedBox(1.0, 1.0, P2Vec2(3.0, 0.0));
    P2Fixture* heavy = a->createFixture2(big, 1.0);
    boxes(*f.world, 4.0, 1);
    f.world->step(WorldFixture::kDt, 3, 3);
    ASSERT_NEAR(a->getMass(), 5.0, 1e-12);
    f.world->setContactListener(&failing);
    EXPECT_THROW(a->DestroyFixture(heavy), std::runtime_error);
    f.world->setContactListener(&P2ContactListener::p2_defaultListener);
    // The mass must be that of the small box alone although DestroyFixture was left by an
    // exception. Values from before would be 5, with the centre at 4 * 3 / 5 = 2.4.
    EXPECT_NEAR(a->getMass(), 1.0, 1e-12);
    EXPECT_NEAR(a->getLocalCenter().x, 0.0, 1e-12);

    heavy = a->createFixture2(big, 1.0);
    int offered = 0;
    // `heavy` is the newest fixture, so it is offered first and moves. The failure comes at the
    // second offer, when each body holds one fixture.
    EXPECT_THROW(a->split([&](P2Fixture*) -> bool {
        if (offered++ == 1) throw std::runtime_error("the callback fails");
        return true;
    }),
                 std::runtime_error);
    EXPECT_EQ(offered, 2);
    EXPECT_EQ(a->getFixtureList()->getNext(), nullptr) << "the first offered moved";
    EXPECT_NEAR(a->getMass(), 1.0, 1e-12);
    // split threw and returned nothing, so its new body is fetched from the head of the world's
    // list, where the newest body stands.
    P2Body* made = f.world->getBodyList();
    ASSERT_EQ(made->getFixtureList(), heavy);
    EXPECT_NEAR(made->getMass(), 4.0, 1e-12);
    // The lock has to be released on the way out of a failed split too, or the world would go on
    // refusing changes.
    EXPECT_FALSE(f.world->isLocked());
}

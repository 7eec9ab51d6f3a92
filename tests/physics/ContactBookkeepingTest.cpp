/*
 * Checks what happens around a contact once the world finds it: which actor's tables it is filed
 * in, which contact class handles it, and how edges share a circle at a seam. The listener tests
 * put FakeActor objects in the fixtures' user data, step the world so that contacts begin and end,
 * and read the actors' tables afterwards. Bodies are moved with setPosition, and the next step
 * brings the change to the actors. The factory test also runs through a world, while the edge test
 * calls its collider directly.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <vector>

#include "physics/WorldFixture.h"
#include "physics/collision/shapes/P2EdgeShape.h"
#include "physics/dynamics/P2ContactActor.h"
#include "physics/dynamics/P2ContactListener.h"
#include "physics/dynamics/contacts/P2Contact.h"
#include "physics/dynamics/contacts/P2EdgeAndCircleContact.h"
#include "physics/dynamics/contacts/P2PolyAndCircleContact.h"

using namespace physics;
using physics_test::WorldFixture;

namespace {
/// An actor double with the tables and counters the contact listener works on.
class FakeActor : public P2ContactActor {
public:
    explicit FakeActor(Kind kind = Kind::Actor) : m_kind(kind) {}
    Kind contactKind() const override { return m_kind; }
    void addContact(P2Contact* c) override {
        contacts.emplace(c->key, c);
        ++contactCount;
        // A collision record under the key of a new contact is left over from an earlier one, so
        // it is dropped here. Only one record goes, and the counter falls with it.
        auto it = collisions.find(c->key);
        if (it != collisions.end()) {
            collisions.erase(it);
            --collisionsCount;
        }
    }
    void removeContact(P2Contact* c) override {
        auto it = collisions.find(c->key);
        if (it != collisions.end()) {
            collisions.erase(it);
            --collisionsCount;
        }
        // The counters fall only when an entry is found, so they stay equal to the table sizes
        // even if a contact is removed twice or was never added.
        auto ct = contacts.find(c->key);
        if (ct != contacts.end()) {
            contacts.erase(ct);
            --contactCount;
        }
    }
    void addRegionContact(P2Contact* c) override { regionContacts.emplace(c->key, c); }
    void removeRegionContact(P2Contact* c) override {
        auto it = regionContacts.find(c->key);
        // Erasing through the iterator removes one entry; erasing by key would drop all the
        // contacts filed under it.
        if (it != regionContacts.end()) regionContacts.erase(it);
    }
    bool hasRegionContacts() const override { return true; }
    // Stops as soon as visit returns false. The visitor must not remove the entry it is being
    // shown, since the loop still stands on it.
    void forEachRegionContact(P2FunctionRef<bool(P2Contact*)> visit) const override {
        for (const auto& [k, c] : regionContacts)
            if (!visit(c)) return;
    }
    bool isRecycled() const override { return recycled; }
    void addActor(P2ContactActor* a) override {
        // Counts the calls, while the set keeps an actor once, so a test can tell repeated entries
        // from membership.
        ++addCalls;
        contained.insert(a);
    }
    void removeActor(P2ContactActor* a) override { contained.erase(a); }

    // Multimaps, so that two contacts with the same key can both be filed.
    std::multimap<int, P2Contact*> contacts, regionContacts;
    std::multimap<int, int> collisions;
    int contactCount = 0, collisionsCount = 0, addCalls = 0;
    bool recycled = false;
    std::set<P2ContactActor*> contained;

private:
    Kind m_kind;
};

P2Fixture* addCircle(P2Body* body, P2UserData* owner, double x, double r, bool sensor = false) {
    P2CircleShape c(r);
    // The offset is local to the body, which lets one body carry several circles side by side.
    c.m_p.set(x, 0.0);
    P2FixtureDef fd;
    fd.shape = &c;
    // This is how the listener gets from a fixture back to the actor that owns it.
    fd.userData = owner;
    fd.isSensor = sensor;
    fd.density = 1.0;
    return body->createFixture(fd);
}
}  // namespace

TEST(P2ContactListener, TwoActorsFileTheirContact) {
    WorldFixture f(0.0);
    FakeActor a, b;
    P2Body* ba = f.world->createBody(P2BodyDef());
    P2BodyDef dyn;
    dyn.type = P2Body::p2_dynamicBody;
    P2Body* bb = f.world->createBody(dyn);
    addCircle(ba, &a, 0.0, 1.0);
    // The centres are 1.5 apart with a radius sum of 2, so the circles overlap from the start.
    addCircle(bb, &b, 1.5, 1.0);
    // Plants a record under the key the coming contact will have; addContact must then find it and
    // drop it. The counter is set by hand to match the table.
    b.collisions.emplace(P2ContactListener::nextKey(), 7);
    b.collisionsCount = 1;
    f.world->step(WorldFixture::kDt, 3, 3);
    f.world->step(WorldFixture::kDt, 3, 3);
    EXPECT_EQ(a.contactCount, 1);
    EXPECT_EQ(b.contactCount, 1);
    EXPECT_EQ(b.collisionsCount, 0);  // stale record under the same key dropped
    // The circle sits 1.5 from its body, so it ends up at 11.5, far out of reach, and the next
    // step ends the contact.
    bb->setPosition(P2Vec2(10.0, 0.0));
    f.world->step(WorldFixture::kDt, 3, 3);
    EXPECT_EQ(a.contactCount, 0);
    EXPECT_EQ(b.contactCount, 0);
    EXPECT_TRUE(a.contacts.empty());
}

TEST(P2ContactListener, RegionsTakeActorsInAndLetThemOut) {
    WorldFixture f(0.0);
    FakeActor region(P2ContactActor::Kind::Region), actor, terrain(P2ContactActor::Kind::Terrain);
    P2Body* rb = f.world->createBody(P2BodyDef());
    addCircle(rb, &region, 0.0, 2.0, true);
    P2BodyDef dyn;
    dyn.type = P2Body::p2_dynamicBody;
    P2Body* ab = f.world->createBody(dyn);
    addCircle(ab, &actor, -0.5, 0.3);
    addCircle(ab, &actor, 0.5, 0.3);
    f.world->step(WorldFixture::kDt, 3, 3);
    f.world->step(WorldFixture::kDt, 3, 3);
    // Both of the actor's circles begin a contact and each calls addActor, but the actor is
    // contained only once.
    EXPECT_EQ(region.addCalls, 2);
    EXPECT_EQ(region.contained.count(&actor), 1u);
    EXPECT_EQ(actor.regionContacts.size(), 2u);
    // Contacts with a region go to the region table alone and do not count as ordinary contacts.
    EXPECT_EQ(actor.contactCount, 0);
    // Move so that only one fixture still overlaps: the actor stays in.
    ab->setPosition(P2Vec2(-2.6, 0.0));
    f.world->step(WorldFixture::kDt, 3, 3);
    EXPECT_EQ(actor.regionContacts.size(), 1u);
    EXPECT_EQ(region.contained.count(&actor), 1u);
    ab->setPosition(P2Vec2(-10.0, 0.0));
    f.world->step(WorldFixture::kDt, 3, 3);
    EXPECT_EQ(region.contained.count(&actor), 0u);

    // A recycled actor leaves at its first ending region contact.
    ab->setPosition(P2Vec2(0.0, 0.0));
    f.world->step(WorldFixture::kDt, 3, 3);
    f.world->step(WorldFixture::kDt, 3, 3);
    EXPECT_EQ(region.contained.count(&actor), 1u);
    // The same move as before again leaves one circle overlapping. This time the actor must go at
    // once, without waiting for its last region contact to end.
    actor.recycled = true;
    ab->setPosition(P2Vec2(-2.6, 0.0));
    f.world->step(WorldFixture::kDt, 3, 3);
    EXPECT_EQ(region.contained.count(&actor), 0u);

    // Region and terrain file the contact as two plain owners; the terrain never enters.
    P2Body* tb = f.world->createBody(dyn);
    // At the origin the terrain circle overlaps the region but not the actor, whose nearest circle
    // is at -2.1, so it has exactly one contact.
    addCircle(tb, &terrain, 0.0, 0.5);
    tb->setPosition(P2Vec2(0.0, 0.0));
    f.world->step(WorldFixture::kDt, 3, 3);
    f.world->step(WorldFixture::kDt, 3, 3);
    EXPECT_EQ(terrain.contactCount, 1);
    EXPECT_EQ(region.contactCount, 1);
    EXPECT_EQ(region.contained.count(&terrain), 0u);
}

TEST(P2ContactListener, ForeignUserDataIsAnInvalidCast) {
    // Valid user data for a fixture, but not a P2ContactActor, so the listener's cast cannot
    // succeed.
    class NotAnActor : public P2UserData {
    } foreign;
    WorldFixture f(0.0);
    FakeActor a;
    P2Body* ba = f.world->createBody(P2BodyDef());
    P2BodyDef dyn;
    dyn.type = P2Body::p2_dynamicBody;
    P2Body* bb = f.world->createBody(dyn);
    addCircle(ba, &a, 0.0, 1.0);
    addCircle(bb, &foreign, 1.0, 1.0);
    EXPECT_THROW(f.world->step(WorldFixture::kDt, 3, 3), P2InvalidCast);
    // The exception passes through step while the world is locked, so the lock has to be released
    // on that way out too, or the world would stay locked.
    EXPECT_FALSE(f.world->isLocked());
}

TEST(P2ContactFactory, ClassesOrderAndPooling) {
    WorldFixture f(0.0);
    // The ball is created before the box on purpose: the contact must still put the polygon first,
    // as its collider takes the polygon as A.
    P2Body* circleBody = f.createBall(0.0, 0.0, 1.0);
    P2BodyDef bd;
    P2Body* polyBody = f.world->createBody(bd);
    P2PolygonShape box;
    box.setAsBox(1, 1);
    polyBody->createFixture2(box);
    f.world->step(WorldFixture::kDt, 3, 3);
    P2Contact* c = f.world->getContactList();
    ASSERT_NE(c, nullptr);
    EXPECT_NE(dynamic_cast<P2PolyAndCircleContact*>(c), nullptr);
    EXPECT_EQ(c->getFixtureA()->getType(), P2Shape::e_polygonShape);
    const int key = c->key;
    // Destroying the body ends its contact, and the contact object goes back to the pool. The
    // pointer c is used below only for its address.
    f.world->destroyBody(circleBody);
    EXPECT_EQ(f.world->getContactCount(), 0);
    P2Body* again = f.createBall(0.0, 0.0, 1.0);
    // Looks for new pairs without a full step, so the contact list shows what the pool handed out.
    f.world->m_contactManager.findNewContacts();
    P2Contact* reused = f.world->getContactList();
    EXPECT_EQ(reused, c);  // taken back from the pool
    // The key stays with the pooled object, so a later contact can carry the key of an earlier
    // one.
    EXPECT_EQ(reused->key, key);
    EXPECT_EQ(reused->getFixtureA()->getType(), P2Shape::e_polygonShape);
    (void)again;
}

TEST(P2EdgeAndCircleContact, GhostVerticesHandOverAtSeams) {
    P2EdgeShape left(P2Vec2(-2, 0), P2Vec2(0, 0));
    P2EdgeShape right(P2Vec2(0, 0), P2Vec2(2, 0));
    // The two edges meet at x = 0. Each is told the far end of its neighbour, which lets it see
    // that the neighbour covers the region beyond the shared vertex.
    left.m_hasVertex3 = true;
    left.m_v3->set(2, 0);
    right.m_hasVertex0 = true;
    right.m_v0->set(-2, 0);
    P2CircleShape c(0.5);
    P2Transform id;
    id.setIdentity();
    auto at = [](double x, double y) {
        P2Transform t;
        t.setIdentity();
        t.position.set(x, y);
        return t;
    };
    P2Manifold m;
    P2EdgeAndCircleContact collider;
    struct Case {
        double x;
        int leftPoints, rightPoints;
        int rightType;
    };
    const Case cases[] = {
        {0.1, 0, 1, P2Manifold::e_faceA}, {-0.1, 1, 0, 0}, {0.0, 1, 1, P2Manifold::e_circles}};
    for (const Case& k : cases) {
        collider.p2CollideEdgeAndCircle(m, left, id, c, at(k.x, -0.4));
        EXPECT_EQ(m.m_pointCount, k.leftPoints) << k.x;
        collider.p2CollideEdgeAndCircle(m, right, id, c, at(k.x, -0.4));
        EXPECT_EQ(m.m_pointCount, k.rightPoints) << k.x;
        if (k.rightPoints) {
            EXPECT_EQ(m.m_type, k.rightType) << k.x;
            EXPECT_EQ(m.m_points[0].m_id.get_key(), 0);
        }
    }
    // Without ghost vertices both ends give vertex contacts; the face normal points at the centre.
    P2EdgeShape lone(P2Vec2(0, 0), P2Vec2(2, 0));
    // The vertex is about 0.42 away, within the radius of 0.5, and no neighbour exists to take the
    // contact over.
    collider.p2CollideEdgeAndCircle(m, lone, id, c, at(-0.3, -0.3));
    EXPECT_EQ(m.m_pointCount, 1);
    EXPECT_EQ(m.m_type, P2Manifold::e_circles);
    collider.p2CollideEdgeAndCircle(m, lone, id, c, at(1.0, 0.3));
    EXPECT_EQ(m.m_type, P2Manifold::e_faceA);
    // Negative zero compares equal to zero, so the sign of x does not matter to the check. The
    // circle is above the edge here, so y is +1.
    EXPECT_EQ(m.m_localPlaneNormal, P2Vec2(-0.0, 1.0));
    collider.p2CollideEdgeAndCircle(m, lone, id, c, at(1.0, 0.505));  // radius sum exactly
    EXPECT_EQ(m.m_pointCount, 1);
}

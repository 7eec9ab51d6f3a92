// Collision records and events of mode-0 actors: contacts filed by the world's listener, records
// with sides, points and kinds, delivery to the actor's, the types' and the groups' listeners.
#include <set>

#include "core/Array.h"
#include "core/Log.h"
#include "core/Native.h"
#include "core/Registry.h"
#include "core/ScriptError.h"
#include "physics/collision/P2WorldManifold.h"
#include "physics/dynamics/P2ContactListener.h"
#include "physics/dynamics/contacts/P2Contact.h"

#include "physics/collision/shapes/P2CircleShape.h"
#include "physics/collision/shapes/P2PolygonShape.h"
#include "physics/dynamics/P2Fixture.h"
#include "physics/dynamics/P2World.h"
#include "engine/behavior/Script.h"
#include "engine/models/collision/Mask.h"
#include "engine/physics/PhysicsNatives.h"
#include "engine/models/scene/Region.h"
#include "engine/models/scene/Terrain.h"
#include "tests/engine/collision/CollisionFixture.h"

using namespace plindex;
using collisiontest::CollisionTest;
using collisiontest::kFloorType;
using core::Value;

namespace {
constexpr int kBodyBox = actortest::kTypeOfMode[0];
constexpr int kBoxGroup = 0 + Actor::GROUP_OFFSET;
constexpr int kFloorGroup = 1 + Actor::GROUP_OFFSET;
}  // namespace

TEST_F(CollisionTest, ALandingIsReportedWithSidesPointsAndKindsInListenerOrder) {
    // The box is made first, so it is updated first and dispatches the pair.
    core::Ref<Actor> box = make(kBodyBox, 100, 60), floor = make(kFloorType, 100, 100);
    std::vector<std::string> order;
    std::set<Collision*> records;
    core::Ref<Collision> seen;
    listenTo(*box, listener([&](const core::Ref<Collision>& c) {
        order.push_back("actor");
        records.insert(c.get());
        seen = c;
    }));
    auto from = [&](const char* what) {
        return listener([&order, what](const core::Ref<Collision>& c) {
            order.push_back(std::string(what) + (c->thisActor->typeID == kBodyBox ? " box" : " floor"));
        });
    };
    listenToPair(kBodyBox, kFloorType, from("type"));
    listenToPair(kFloorType, kBodyBox, from("type"));
    listenToPair(kBoxGroup, kFloorGroup, from("group"));
    listenToPair(kFloorGroup, kBoxGroup, from("group"));

    for (int i = 0; i < 300 && box->contactCount == 0; ++i) step();
    ASSERT_EQ(box->contactCount, 1);
    order.clear();
    step(3);
    const std::vector<std::string> once = {"actor", "type box", "type floor", "group box", "group floor"};
    std::vector<std::string> thrice;
    for (int i = 0; i < 3; ++i) thrice.insert(thrice.end(), once.begin(), once.end());
    EXPECT_EQ(order, thrice) << "each list once per step, the box's own side first";

    ASSERT_TRUE(seen);
    EXPECT_EQ(records.size(), 1u) << "one record for the whole contact";
    EXPECT_EQ(seen->thisActor, box);
    EXPECT_EQ(seen->otherActor, floor);
    EXPECT_TRUE(seen->thisFromBottom && seen->otherFromTop);
    EXPECT_FALSE(seen->thisFromTop || seen->thisFromLeft || seen->thisFromRight || seen->otherFromBottom);
    EXPECT_TRUE(seen->thisCollidedWithTile) << "the floor is of the terrain group";
    EXPECT_FALSE(seen->thisCollidedWithActor || seen->thisCollidedWithSensor);
    EXPECT_TRUE(seen->otherCollidedWithActor);
    ASSERT_EQ(seen->points->length(), 2);
    for (const Value& v : seen->points->items) {
        auto p = v.as<CollisionPoint>();
        EXPECT_EQ(std::abs(p->normalY), 1.0);
        EXPECT_NEAR(p->y, 10.0, 0.1) << "the floor's top, physics units";
    }
    // The points come through the manifold scripts read as `Actor.manifold`.
    auto* shared = core::ConvOf<physics::P2WorldManifold*>::from(core::Registry::getStatic("com.plindex.models.Actor", "manifold"));
    ASSERT_EQ(shared, Actor::manifold().get());
    EXPECT_EQ(std::abs(shared->m_normal.y), 1.0);
    EXPECT_NEAR(shared->m_points[0].y, 10.0, 0.1);
    const core::Ref<core::Array> before = seen->points;
    const Value firstBefore = before->items[0];
    step();
    EXPECT_NE(seen->points, before) << "a new points list every step";
    EXPECT_EQ(before->items[0], firstBefore) << "a kept list keeps its points";
    // A point kept without its list stays as it was, the list gets another.
    const auto kept = seen->points->items[0].as<CollisionPoint>();
    const double keptY = kept->y;
    box->body->setPosition(box->body->getPosition() + physics::P2Vec2(0, 0.05));
    step();
    ASSERT_EQ(seen->points->length(), 2);
    EXPECT_NE(seen->points->items[0].as<CollisionPoint>(), kept);
    EXPECT_EQ(kept->y, keptY);

    // Lifting the box away ends the contact once: the record goes and nobody hears more.
    box->body->setPosition(physics::P2Vec2(10, 0));
    order.clear();
    step(2);
    EXPECT_TRUE(order.empty());
    EXPECT_EQ(box->contactCount, 0);
    EXPECT_EQ(floor->contactCount, 0);
    EXPECT_EQ(box->collisionsCount, 0);
    EXPECT_TRUE(box->collisions->table.empty());
}

TEST_F(CollisionTest, TheGamesGroupTableDecidesWhichBodiesMeet) {
    for (const bool collide : {true, false}) {
        SCOPED_TRACE(collide);
        actortest::setGroupsMeet(0, 1, collide);
        core::Ref<Actor> box = make(kBodyBox, 100 + 200 * collide, 60), floor = make(kFloorType, 100 + 200 * collide, 100);
        step(120);
        EXPECT_EQ(box->contactCount, collide ? 1 : 0);
        EXPECT_EQ(box->body->getPosition().y < floor->body->getPosition().y, collide)
            << "resting on the floor, or fallen through it";
    }
}

TEST_F(CollisionTest, ABodyFallsThroughARegionOntoTerrain) {
    // The box (x 90..110) falls through a region at y 70..80 onto terrain whose top is y = 130.
    core::Ref<Region> region = engine->createBoxRegion(60, 70, 80, 10);
    core::Ref<Terrain> ground = engine->createBoxTerrainRegion(40, 130, 120, 10);
    core::Ref<Actor> box = make(kBodyBox, 100, 40);
    std::vector<std::string> events;
    hearEntersAndExits(*region, events);
    core::Ref<Collision> seen;
    int groupHeard = 0;
    listenTo(*box, listener([&](const core::Ref<Collision>& c) { seen = c; }));
    listenToPair(kBoxGroup, kFloorGroup, listener([&](const core::Ref<Collision>&) { ++groupHeard; }));
    for (int i = 0; i < 300 && !seen; ++i) step();

    EXPECT_EQ(events, (std::vector<std::string>{"enter", "exit"}));
    EXPECT_FALSE(region->containsActor(box));
    EXPECT_TRUE(box->regionContacts.empty());
    ASSERT_TRUE(seen) << "the box landed";
    EXPECT_EQ(seen->otherActor.get(), ground.get());
    EXPECT_TRUE(seen->thisCollidedWithTerrain && seen->thisFromBottom);
    EXPECT_FALSE(seen->thisCollidedWithActor);
    EXPECT_TRUE(seen->otherCollidedWithActor && !seen->otherCollidedWithTerrain);
    EXPECT_EQ(groupHeard, 1) << "the terrain's group hears the landing through the same dispatch";
    EXPECT_EQ(ground->contactCount, 1);
}

TEST_F(CollisionTest, PointsOnAWorldAxisAreKept) {
    // A 2-unit box resting with its left edge on x = 0: one contact point lies on the axis.
    core::Ref<Actor> box = make(kBodyBox, 100, 60), floor = make(kFloorType, 100, 100);
    box->body->setPosition(physics::P2Vec2(1, 5));
    floor->body->setPosition(physics::P2Vec2(1, 8));
    core::Ref<Collision> seen;
    listenTo(*box, listener([&](const core::Ref<Collision>& c) { seen = c; }));
    step(60);
    ASSERT_TRUE(seen);
    ASSERT_EQ(seen->points->length(), 2);
    bool onAxis = false;
    for (const Value& v : seen->points->items) onAxis = onAxis || v.as<CollisionPoint>()->x == 0;
    EXPECT_TRUE(onAxis);
    EXPECT_TRUE(seen->thisFromBottom);
}

TEST_F(CollisionTest, SensorsAreReportedWithoutPoints) {
    core::Ref<Actor> box = make(kBodyBox, 100, 60), floor = make(kFloorType, 100, 100);
    box->body->getFixtureList()->setSensor(true);
    std::vector<core::Ref<Collision>> boxSaw, floorSaw;
    listenTo(*box, listener([&](const core::Ref<Collision>& c) { boxSaw.push_back(c); }));
    listenTo(*floor, listener([&](const core::Ref<Collision>& c) { floorSaw.push_back(c); }));
    // A fill from an ordinary contact first, which a sensor's record must not take over.
    core::Ref<Actor> other = make(kBodyBox, 300, 90), ground = make(kFloorType, 300, 100);
    for (int i = 0; i < 300 && floorSaw.empty(); ++i) step();
    ASSERT_FALSE(boxSaw.empty());
    ASSERT_FALSE(floorSaw.empty());
    EXPECT_EQ(boxSaw.back()->points->length(), 0);
    EXPECT_EQ(floorSaw.back()->points->length(), 0);
    EXPECT_TRUE(floorSaw.back()->thisCollidedWithSensor);
    EXPECT_TRUE(boxSaw.back()->otherCollidedWithSensor);
    EXPECT_FALSE(boxSaw.back()->thisFromBottom || floorSaw.back()->thisFromTop) << "no points, no sides";
    // The sensor falls through; once past, the contact ends and the reports stop.
    step(200);
    const size_t heard = boxSaw.size();
    step(5);
    EXPECT_EQ(boxSaw.size(), heard);
    EXPECT_EQ(box->contactCount, 0);
    (void)other;
    (void)ground;
}

TEST_F(CollisionTest, APairOfOneTypeIsDispatchedOncePerStepFromTheFirstUpdated) {
    core::Ref<Actor> lower = make(kBodyBox, 100, 85), upper = make(kBodyBox, 100, 60);
    make(kFloorType, 100, 100);
    lower->body->setType(0);
    std::vector<core::Ref<Actor>> firstSide;
    listenToPair(kBodyBox, kBodyBox, listener([&](const core::Ref<Collision>& c) { firstSide.push_back(c->thisActor.lock()); }));
    for (int i = 0; i < 300 && upper->contactCount == 0; ++i) step();
    ASSERT_GT(upper->contactCount, 0);
    firstSide.clear();
    step(4);
    ASSERT_EQ(firstSide.size(), 4u);
    for (const auto& a : firstSide) EXPECT_EQ(a, lower);
}

// The engine files each step's dispatched pairs by the actors' IDs: a box resting on two pieces
// of terrain of one ID is dispatched once per step. A reversed record a listener keeps is its
// own: the pool does not hand it out again.
TEST_F(CollisionTest, PairsAreFiledByIDAndAKeptReverseRecordStaysTheListeners) {
    core::Ref<Actor> box = make(kBodyBox, 100, 60);
    core::Ref<Actor> left = make(kFloorType, 92, 100), right = make(kFloorType, 108, 100);
    left->ID = right->ID = 77;
    int heard = 0;
    std::vector<core::Ref<Collision>> kept;
    listenToPair(kBodyBox, kFloorType, listener([&](const core::Ref<Collision>&) { ++heard; }));
    listenToPair(kFloorType, kBodyBox, listener([&](const core::Ref<Collision>& c) { kept.push_back(c); }));
    for (int i = 0; i < 300 && box->contactCount < 2; ++i) step();
    ASSERT_EQ(box->contactCount, 2) << "the box rests on both pieces";
    heard = 0;
    kept.clear();
    step(3);
    EXPECT_EQ(heard, 3) << "once per step";
    ASSERT_EQ(kept.size(), 3u);

    const Value pairs = core::Registry::get(*engine, "collisionPairs");
    ASSERT_TRUE(pairs.as<core::IntMap>());
    const auto mine = pairs.as<core::IntMap>()->table.get(box->ID).as<core::IntMap>();
    const auto theirs = pairs.as<core::IntMap>()->table.get(77).as<core::IntMap>();
    ASSERT_TRUE(mine && theirs);
    EXPECT_EQ(mine->table.get(77), Value(false));
    EXPECT_EQ(theirs->table.get(box->ID), Value(false));

    for (const auto& c : kept) {
        EXPECT_EQ(c->thisActor->typeID, kFloorType);
        EXPECT_EQ(c->otherActor, box);
        EXPECT_EQ(c->linked()->thisActor, box) << "linked with the record it was made from";
    }
    EXPECT_NE(kept[0], kept[1]);
    for (const auto& pooled : Collision::recycledCollisions)
        for (const auto& c : kept) EXPECT_NE(pooled, c);
}

// A step's pair map under an actor's ID that a script replaced with something else is a cast
// error of the dispatch.
TEST_F(CollisionTest, APairEntryThatIsNoMapIsRefused) {
    core::Ref<Actor> box = make(kBodyBox, 100, 60), floor = make(kFloorType, 100, 100);
    listenToPair(kBodyBox, kFloorType, listener([](const core::Ref<Collision>&) {}));
    for (int i = 0; i < 300 && box->contactCount == 0; ++i) step();
    step();
    const auto record = box->collisions->table.values().at(0).as<Collision>();
    ASSERT_TRUE(record);
    engine->collisionPairs->table.remove(box->ID);
    engine->collisionPairs->table.set(box->ID, Value(3));
    EXPECT_THROW(engine->handleCollision(box, record), core::CastError);
    engine->collisionPairs = nullptr;
    int heard = 0;
    listenToPair(kBodyBox, kFloorType, listener([&](const core::Ref<Collision>&) { ++heard; }));
    engine->handleCollision(box, record);
    engine->handleCollision(box, record);
    EXPECT_EQ(heard, 2) << "without the table every call dispatches";
}

namespace {
/// A record that has been used: groups 7 and 9, masks, bounds and every flag set, then pooled.
void poolAUsedRecord() {
    auto used = std::make_shared<Collision>();
    used->groupA = 7;
    used->groupB = 9;
    used->maskA = std::make_shared<Mask>();
    used->maskB = std::make_shared<Mask>();
    used->bounds->setTo(1, 2, 3, 4);
    used->useBounds = used->remove = used->solidCollision = true;
    used->thisFromTop = used->otherFromLeft = used->thisCollidedWithSensor = used->otherCollidedWithTerrain = true;
    used->points->push(Value(std::make_shared<CollisionPoint>(1, 2, 0, 1)));
    used->switchData(std::make_shared<Collision>());
    Collision::recycle(used);
}

/// The fields a contact's record does not set, but for the groups, read as in a new record.
void expectUnsetFieldsAsNew(const Collision& c) {
    EXPECT_FALSE(c.maskA);
    EXPECT_FALSE(c.maskB);
    EXPECT_EQ(c.bounds->x, 0);
    EXPECT_EQ(c.bounds->y, 0);
    EXPECT_EQ(c.bounds->width, 0);
    EXPECT_EQ(c.bounds->height, 0);
    EXPECT_FALSE(c.useBounds);
    EXPECT_FALSE(c.remove);
    EXPECT_FALSE(c.solidCollision);
    EXPECT_FALSE(c.linked());
}
}  // namespace

// A record taken again from the pool reads like a new one but for its groups, which clearing and
// taking it keep (the simple path sets them); the record of a contact made while the pool holds a
// record of other groups is a new one, groups and all.
TEST_F(CollisionTest, ARecordReusedAfterOtherGroupsReadsLikeANewOne) {
    poolAUsedRecord();
    core::Ref<Collision> again = Collision::get();
    expectUnsetFieldsAsNew(*again);
    EXPECT_EQ(again->groupA, 7) << "the groups stay through the pool";
    EXPECT_EQ(again->groupB, 9);
    EXPECT_EQ(again->points->length(), 0);
    EXPECT_FALSE(again->thisActor || again->otherActor || again->actorA || again->actorB);
    EXPECT_FALSE(again->thisShape || again->otherShape);
    for (bool f : {again->thisFromTop, again->thisFromLeft, again->thisFromBottom, again->thisFromRight,
                   again->thisCollidedWithActor, again->thisCollidedWithTile, again->thisCollidedWithSensor,
                   again->thisCollidedWithTerrain, again->otherFromTop, again->otherFromLeft, again->otherFromBottom,
                   again->otherFromRight, again->otherCollidedWithActor, again->otherCollidedWithTile,
                   again->otherCollidedWithSensor, again->otherCollidedWithTerrain})
        EXPECT_FALSE(f);

    // Two boxes of group 0, one resting on the other, with a used record of groups 7 and 9 pooled.
    poolAUsedRecord();
    core::Ref<Actor> lower = make(kBodyBox, 100, 85), upper = make(kBodyBox, 100, 60);
    lower->body->setType(0);
    core::Ref<Collision> seen;
    listenTo(*upper, listener([&](const core::Ref<Collision>& c) { seen = c; }));
    for (int i = 0; i < 300 && !seen; ++i) step();
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->thisActor, upper);
    EXPECT_EQ(seen->otherActor, lower);
    EXPECT_TRUE(seen->thisFromBottom && seen->otherFromTop);
    EXPECT_FALSE(seen->thisFromTop || seen->thisFromLeft || seen->thisFromRight);
    EXPECT_FALSE(seen->otherFromBottom || seen->otherFromLeft || seen->otherFromRight);
    EXPECT_TRUE(seen->thisCollidedWithActor && seen->otherCollidedWithActor);
    EXPECT_FALSE(seen->thisCollidedWithTile || seen->thisCollidedWithSensor || seen->thisCollidedWithTerrain);
    EXPECT_FALSE(seen->otherCollidedWithTile || seen->otherCollidedWithSensor || seen->otherCollidedWithTerrain);
    EXPECT_EQ(seen->points->length(), 2);
    expectUnsetFieldsAsNew(*seen);
    EXPECT_EQ(seen->groupA, 0);
    EXPECT_EQ(seen->groupB, 0);
    EXPECT_EQ(core::Registry::get(*seen, "groupA").toInt(), 0) << "by name as well";
    EXPECT_EQ(core::Registry::get(*seen, "groupB").toInt(), 0);

    // The contact's end drops its record; the pool does not get it back to hand out. A listener
    // that kept it still reads what it said, its two fixtures included while they live.
    physics::P2Fixture* const upperShape = seen->thisShape;
    physics::P2Fixture* const lowerShape = seen->otherShape;
    const size_t pooled = Collision::recycledCollisions.size();
    upper->body->setPosition(physics::P2Vec2(30, 0));
    step(2);
    EXPECT_EQ(upper->collisionsCount, 0);
    EXPECT_EQ(Collision::recycledCollisions.size(), pooled);
    EXPECT_EQ(seen->thisActor, upper);
    EXPECT_EQ(seen->otherActor, lower);
    EXPECT_TRUE(seen->thisFromBottom && seen->otherFromTop && seen->thisCollidedWithActor);
    EXPECT_EQ(seen->points->length(), 2);
    EXPECT_EQ(seen->thisShape.get(), upperShape);
    EXPECT_EQ(seen->otherShape.get(), lowerShape);
    // Its fixtures go with the scene's world: read by name, the record names none.
    engine->switchScene(2, nullptr, nullptr);
    frame(10);
    frame(10);
    ASSERT_EQ(engine->scene->ID, 2);
    EXPECT_TRUE(core::Registry::get(*seen, "thisShape").isNull());
    EXPECT_TRUE(core::Registry::get(*seen, "otherShape").isNull());
    EXPECT_EQ(core::Registry::get(*seen, "thisActor"), Value(upper));
}

// A record a script keeps past its actor and past the world names no fixture, even when the
// contact could not end cleanly (its listener failed: the other side's fixture carries a map a
// script gave it), so that nothing dropped the record's shapes.
TEST_F(CollisionTest, ARecordKeptPastItsActorAndItsWorldNamesNoFixture) {
    core::Ref<Actor> lower = make(kBodyBox, 100, 85), upper = make(kBodyBox, 100, 60);
    lower->body->setType(0);
    core::Ref<Collision> kept;
    listenTo(*upper, listener([&](const core::Ref<Collision>& c) { kept = c; }));
    for (int i = 0; i < 300 && !kept; ++i) step();
    ASSERT_TRUE(kept);
    ASSERT_TRUE(kept->thisShape && kept->otherShape);
    core::Registry::call(*core::box(lower->body->getFixtureList()).object(), "SetUserData",
                         std::vector<Value>{Value(core::StrMap::make())});
    core::LogCapture log;
    upper->destroy();
    engine->removeActor(upper);
    engine->switchScene(2, nullptr, nullptr);
    frame(10);
    frame(10);
    ASSERT_EQ(engine->scene->ID, 2);
    EXPECT_FALSE(kept->thisShape || kept->otherShape);
    EXPECT_TRUE(core::Registry::get(*kept, "thisShape").isNull());
    EXPECT_TRUE(core::Registry::get(*kept, "otherShape").isNull());
}

// A listener that ends its own contact (it destroys the fixture) leaves a dropped record without
// shapes: the rest of the step's dispatch reads no freed fixture through it.
TEST_F(CollisionTest, AListenerThatEndsItsContactLeavesNothingToReadThroughFreedShapes) {
    core::Ref<Actor> lower = make(kBodyBox, 100, 85), upper = make(kBodyBox, 100, 60);
    lower->body->setType(0);
    int heard = 0;
    core::Ref<Collision> seenRecord;
    listenTo(*upper, listener([&](const core::Ref<Collision>& c) {
        ++heard;
        seenRecord = c;
        upper->body->DestroyFixture(c->thisShape);
    }));
    for (int i = 0; i < 300 && !heard; ++i) step();
    ASSERT_EQ(heard, 1);
    step(2);
    EXPECT_EQ(upper->collisionsCount, 0);
    // The fixture's memory went back to its world to serve again: the record no longer names it.
    upper->addRectangularShape(0, 0, 10, 10);
    ASSERT_TRUE(seenRecord);
    EXPECT_FALSE(seenRecord->thisShape);
    EXPECT_TRUE(core::Registry::get(*seenRecord, "thisShape").isNull());
}

TEST_F(CollisionTest, ActorsNobodyListensToFileContactsButBuildNoRecords) {
    core::Ref<Actor> box = make(kBodyBox, 100, 60), floor = make(kFloorType, 100, 100);
    for (int i = 0; i < 300 && box->contactCount == 0; ++i) step();
    EXPECT_EQ(box->contactCount, 1);
    EXPECT_EQ(floor->contactCount, 1);
    step(3);
    EXPECT_TRUE(box->collisions->table.empty());
    EXPECT_EQ(recordsInUse(), 0);
}

TEST_F(CollisionTest, AThrowingListenerIsLoggedAndTheRestStillRun) {
    core::Ref<Actor> box = make(kBodyBox, 100, 60), floor = make(kFloorType, 100, 100);
    int after = 0, engineHeard = 0;
    listenTo(*box, Value(core::Closure::make([](std::span<const Value>) -> Value { throw core::ScriptError("boom"); })));
    listenTo(*box, listener([&](const core::Ref<Collision>&) { ++after; }));
    listenToPair(kBodyBox, kFloorType, listener([&](const core::Ref<Collision>&) { ++engineHeard; }));
    core::LogCapture log;
    for (int i = 0; i < 300 && after == 0; ++i) step();
    EXPECT_EQ(after, 1);
    EXPECT_EQ(engineHeard, 1);
    bool logged = false;
    for (const std::string& line : log.texts()) logged = logged || line.find("boom") != std::string::npos;
    EXPECT_TRUE(logged);
    (void)floor;
}

TEST_F(CollisionTest, ScenesOfCollidingActorsLeaveNoRecordsContactsOrListeners) {
    std::vector<std::weak_ptr<Actor>> made;
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        for (int x = 0; x < 3; ++x) {
            core::Ref<Actor> box = make(kBodyBox, 100 + 40 * x, 80), floor = make(kFloorType, 100 + 40 * x, 100);
            listenTo(*box, listener([](const core::Ref<Collision>&) {}));
            listenTo(*floor, listener([](const core::Ref<Collision>&) {}));
            made.push_back(box);
            made.push_back(floor);
        }
        listenToPair(kBodyBox, kFloorType, listener([](const core::Ref<Collision>&) {}));
        step(40);
        EXPECT_GT(recordsInUse(), 0);
        engine->switchScene(round % 2 ? 1 : 2, nullptr, nullptr);
        frame(10);
        frame(10);
        EXPECT_EQ(recordsInUse(), 0);
        EXPECT_LE(plindex::Collision::alive, 12) << "the pool stays as large as one scene needed";
        EXPECT_TRUE(engine->actorTables.allActors->empty());
        EXPECT_EQ(physics::P2ContactListener::heldKeyCount(), 0) << "contacts of a scene gone hold no keys";
    }
    platform::Tweener::shared().update();
    for (const auto& w : made) EXPECT_TRUE(w.expired()) << "no actor outlives its scene";
}

TEST_F(CollisionTest, ShapesAddedByScriptsArePlacedFromTheFrameCorner) {
    core::Ref<Actor> box = make(kBodyBox, 100, 60);
    box->body->setType(0);
    box->addRectangularShape(0, 0, 20, 10);
    auto* rect = dynamic_cast<physics::P2PolygonShape*>(box->getLastCreatedFixture()->getShape());
    ASSERT_NE(rect, nullptr);
    ASSERT_EQ(rect->getVertexCount(), 4);
    EXPECT_EQ(rect->getVertices()[0].x, -1.0);
    EXPECT_EQ(rect->getVertices()[0].y, -0.5);
    EXPECT_EQ(rect->getVertices()[2].x, 1.0);
    EXPECT_EQ(rect->getVertices()[2].y, 0.5);
    box->addCircularShape(0, 0, 5);
    auto* circle = dynamic_cast<physics::P2CircleShape*>(box->getLastCreatedFixture()->getShape());
    ASSERT_NE(circle, nullptr);
    EXPECT_EQ(circle->m_p.x, 0.0);
    EXPECT_EQ(circle->m_radius, 0.5);
    EXPECT_EQ(box->getLastCreatedFixture()->getUserData(), static_cast<physics::P2UserData*>(box.get()));

    core::Ref<Actor> simple = spawn(1);
    simple->addRectangularShape(0, 0, 20, 10);
    EXPECT_EQ(simple->getLastCreatedFixture(), nullptr);
}

// A script builds a polygon by name: each vertex lands in the script's own array.
// A change of fixtures ends the body's contacts; the regions the actor still overlaps take it in
// again at once, so none of them hears it leave.
TEST_F(CollisionTest, AFixtureChangeKeepsTheActorInTheRegionsItStillOverlaps) {
    core::Ref<Region> region = engine->createBoxRegion(0, 0, 400, 400);
    core::Ref<Actor> box = make(kBodyBox, 100, 60);
    std::vector<std::string> events;
    hearEntersAndExits(*region, events);
    for (int i = 0; i < 100 && !region->containsActor(box); ++i) step();
    step(2);
    ASSERT_EQ(events, std::vector<std::string>{"enter"});
    box->switchAnimation("jump");  // another box: the fixtures are made again
    EXPECT_TRUE(region->containsActor(box));
    step(3);
    EXPECT_EQ(events, std::vector<std::string>{"enter"}) << "no exit, and no second enter";
    EXPECT_EQ(box->regionContacts.size(), 1u) << "the new fixture's contact";

    // Away from the region, a change lets it go.
    box->body->setPosition(physics::P2Vec2(100, 100));
    box->switchAnimation("walk");
    EXPECT_FALSE(region->containsActor(box));
    step(2);
    EXPECT_EQ(events, (std::vector<std::string>{"enter", "exit"}));
}

// A body of many shapes is terrain: one fixture per shape of the terrain group, none a sensor;
// one shape makes one fixture of the actor's group. By name, as scripts make them.
TEST_F(CollisionTest, AnArrayOfShapesMakesATerrainFixtureOfEach) {
    auto circle = [](double r) {
        const Value radius[] = {r};
        return Value(core::Registry::create("physics.collision.shapes.P2CircleShape", radius));
    };
    const Value args[] = {Value(Engine::engine), 40, 0, 10.0, 10.0, actortest::kLayerID, 32.0, 32.0, Value(),
                          Value(), Value(), Value(), true, true, false, false,
                          Value(core::Array::make({circle(0.5), circle(1.0)}))};
    auto a = std::dynamic_pointer_cast<Actor>(core::Registry::create("com.plindex.models.Actor", args));
    ASSERT_TRUE(a && a->body);
    int fixtures = 0;
    for (physics::P2Fixture* f = a->body->getFixtureList(); f; f = f->getNext(), ++fixtures) {
        EXPECT_EQ(f->groupID, GameModel::TERRAIN_ID);
        EXPECT_FALSE(f->isSensor()) << "whatever the sensor flag";
        EXPECT_EQ(f->getFriction(), 1.0);
        EXPECT_EQ(f->getDensity(), 0.1);
        EXPECT_EQ(f->getUserData(), a.get());
    }
    EXPECT_EQ(fixtures, 2);

    const Value one[] = {0, true, false, false, false, circle(0.5)};
    core::Registry::call(*a, "initBody", one);
    const physics::P2Fixture* f = a->body->getFixtureList();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->groupID, GameModel::INHERIT_ID);
    EXPECT_TRUE(f->isSensor());
    EXPECT_EQ(f->getNext(), nullptr);
    const Value noShape[] = {0, false, false, false, false, Value(core::Array::make({Value(3)}))};
    EXPECT_THROW(core::Registry::call(*a, "initBody", noShape), core::CastError);
}

// An actor destroyed while the world steps (as a listener run from the step would) leaves its
// body and fixtures pointing at nothing: the contacts that end after the actor is gone find no
// owner on its side, and the body leaves the world after the next step.
TEST_F(CollisionTest, AnActorDestroyedWhileTheWorldStepsLeavesNothingPointingAtIt) {
    core::Ref<Actor> box = make(kBodyBox, 100, 60), floor = make(kFloorType, 100, 100);
    for (int i = 0; i < 300 && box->contactCount == 0; ++i) step();
    ASSERT_EQ(box->contactCount, 1);
    physics::P2Body* body = box->body;
    physics::P2World& world = *engine->physicsBridge.world;
    world.m_flags |= physics::P2World::e_locked;
    box->destroy();
    world.m_flags &= ~physics::P2World::e_locked;
    EXPECT_EQ(body->getUserData(), nullptr);
    for (physics::P2Fixture* f = body->getFixtureList(); f; f = f->getNext()) EXPECT_EQ(f->getUserData(), nullptr);
    engine->removeActor(box);
    engine->getRecycledActorsOfType(box->getType())->remove(Value(box));  // its type's list held it
    const std::weak_ptr<Actor> gone = box;
    box = nullptr;
    body->setPosition(physics::P2Vec2(100, 0));  // the contact ends in the next step
    EXPECT_TRUE(gone.expired());
    step(3);
    EXPECT_TRUE(body->isDestroyed());
}

TEST_F(CollisionTest, APolygonByNameFromTheScriptsVertexArray) {
    core::Ref<Actor> box = make(kBodyBox, 100, 60);
    auto vertices = core::Array::make();
    for (auto [x, y] : {std::pair{0.0, 0.0}, {20.0, 0.0}, {20.0, 10.0}})
        core::Registry::call(*box, "addVertex", std::vector<core::Value>{core::Value(vertices), x, y});
    ASSERT_EQ(vertices->length(), 3) << "each vertex is appended to the script's array";
    core::Registry::call(*box, "addPolygonalShape", std::vector<core::Value>{core::Value(vertices)});
    auto* poly = dynamic_cast<physics::P2PolygonShape*>(box->getLastCreatedFixture()->getShape());
    ASSERT_NE(poly, nullptr);
    ASSERT_EQ(poly->getVertexCount(), 3);
    EXPECT_EQ(poly->getVertices()[1].x, 1.0) << "pixels from the frame corner, in physics units";
    EXPECT_EQ(poly->getVertices()[1].y, -0.5);
    const core::Value fixture = core::Registry::call(*box, "getLastCreatedFixture", {});
    EXPECT_EQ(core::Registry::call(*fixture.object(), "getBody", {}), core::Registry::call(*box, "getBody", {}));
}

// Hostile scripts against actors and their bodies, by name. Each row misuses the running scene
// through the registry and checks what the other actors and regions see; then the engine ends
// while the row still holds what it took (the end is where a body left behind is read after its
// world is gone: under the sanitizers, that fails the suite) and starts again for the next row.
TEST_F(CollisionTest, HostileScriptsOnActorsAndTheirBodiesEndWithTheEngine) {
    using core::Registry;
    auto call = [](const core::Ref<core::Object>& o, const char* name, std::vector<Value> args = {}) {
        return Registry::call(*o, name, args);
    };
    auto world = [&] { return Registry::get(*engine, "world").object(); };
    // A box resting on a floor actor, both listened to (so both keep records).
    struct Resting {
        core::Ref<Actor> box, floor;
    };
    auto resting = [&](double x) {
        Resting r{make(kBodyBox, x, 60), make(kFloorType, x, 100)};
        listenTo(*r.box, listener([](const core::Ref<Collision>&) {}));
        listenTo(*r.floor, listener([](const core::Ref<Collision>&) {}));
        for (int i = 0; i < 300 && r.floor->contactCount == 0; ++i) step();
        EXPECT_EQ(r.floor->contactCount, 1);
        step();
        EXPECT_EQ(r.floor->collisionsCount, 1);
        return r;
    };
    auto leftNothing = [](const Actor& floor) {
        EXPECT_EQ(floor.contactCount, 0);
        EXPECT_TRUE(floor.contacts.empty());
        EXPECT_EQ(floor.collisionsCount, 0);
        EXPECT_TRUE(floor.collisions->table.empty());
    };
    struct Row {
        const char* name;
        std::function<std::vector<Value>()> run;  // what it gives back is held until the engine has ended
        const char* logged = "";                  // a text the log holds once the engine has ended
    };
    const Row rows[] = {
        {"a box resting on a floor actor, removed by name: the floor's contact ends",
         [&] {
             Resting r = resting(100);
             call(engine, "removeActor", {Value(r.box)});
             leftNothing(*r.floor);
             core::Ref<Actor> second = make(kBodyBox, 100, 60);
             for (int i = 0; i < 300 && second->contactCount == 0; ++i) step();
             EXPECT_EQ(r.floor->contactCount, 1) << "a second box makes it one, not two";
             return std::vector<Value>{Value(r.box), Value(r.floor)};
         }},
        {"a resting box destroyed by name while the world steps, then removed: the floor's contact ends",
         [&] {
             Resting r = resting(100);
             core::Ref<core::Object> w = world();
             const int flags = Registry::get(*w, "m_flags").toInt();
             Registry::set(*w, "m_flags", Value(flags | 2));  // as while the world steps
             call(r.box, "destroy");
             Registry::set(*w, "m_flags", Value(flags));
             leftNothing(*r.floor);
             for (physics::P2Fixture* f = r.box->body ? r.box->body->getFixtureList() : nullptr; f; f = f->getNext())
                 EXPECT_EQ(f->getUserData(), nullptr);
             call(engine, "removeActor", {Value(r.box)});
             step(3);
             leftNothing(*r.floor);
             return std::vector<Value>{Value(r.box), Value(r.floor)};
         }},
        {"a box inside a region, removed by name: the region hears it leave",
         [&] {
             core::Ref<Region> region = engine->createBoxRegion(0, 0, 400, 200);
             std::vector<std::string> events;
             hearEntersAndExits(*region, events);
             Resting r = resting(100);
             EXPECT_TRUE(region->containsActor(r.box));
             call(engine, "removeActor", {Value(r.box)});
             EXPECT_FALSE(region->containsActor(r.box));
             step();
             EXPECT_EQ(events, (std::vector<std::string>{"enter", "exit"}));
             return std::vector<Value>{Value(r.box), Value(region)};
         }},
        {"an origin kept from originMap, the map written by name and the actor removed",
         [&] {
             core::Ref<Actor> box = make(kBodyBox, 100, 60);
             Value origins = Registry::get(*box, "originMap");
             EXPECT_EQ(Registry::get(*box, "originMap"), origins) << "every read gives the one map";
             Value walk = origins.as<core::StrMap>()->get("walk");
             EXPECT_EQ(origins.as<core::StrMap>()->get("walk"), walk);
             Registry::set(*box, "originMap", Value(core::StrMap::make()));
             EXPECT_EQ(Registry::get(*walk.object(), "x").toFloat(), 10.0);
             call(engine, "removeActor", {Value(box)});
             EXPECT_EQ(Registry::get(*walk.object(), "y").toFloat(), 5.0);
             return std::vector<Value>{Value(box), walk};
         }},
        {"an actor's body destroyed by name through the world's body list, then stepped",
         [&] {
             Resting r = resting(100);
             Value body = call(world(), "getBodyList");
             EXPECT_EQ(core::unboxNative(body, &core::nativeClassInfo<physics::P2Body>()), r.floor->body);
             call(world(), "destroyBody", {body});
             step(3);
             return std::vector<Value>{Value(r.box), Value(r.floor)};
         }},
        {"an actor's body given another user datum by name",
         [&] {
             Resting r = resting(100);
             core::Ref<core::Object> body = core::box(r.floor->body).object();
             call(body, "setUserData", {Value(core::StrMap::make())});
             step(3);
             return std::vector<Value>{Value(r.box), Value(r.floor)};
         }},
        {"a floor's fixture given a map as user data while a box rests on it",
         [&] {
             Resting r = resting(100);
             call(core::box(r.floor->body->getFixtureList()).object(), "SetUserData", {Value(core::StrMap::make())});
             return std::vector<Value>{Value(r.box), Value(r.floor)};
         },
         "Invalid Cast"},
        {"the same, then the box taken away: the engine's step ends in a script error and steps on",
         [&] {
             Resting r = resting(100);
             call(core::box(r.floor->body->getFixtureList()).object(), "SetUserData", {Value(core::StrMap::make())});
             r.box->body->setPosition(physics::P2Vec2(30, 0));  // the contact ends in the next step
             try {
                 step();
                 ADD_FAILURE() << "the listener's failure is the script's";
             } catch (const core::ScriptError& e) {
                 EXPECT_STREQ(e.what(), "Invalid Cast");
             }
             const double y = r.box->body->getPosition().y;
             step(3);
             EXPECT_GT(r.box->body->getPosition().y, y) << "the world steps on";
             return std::vector<Value>{Value(r.box), Value(r.floor)};
         }},
        {"the same, then a scene change: every body of the old world goes",
         [&] {
             Resting r = resting(100);
             make(kBodyBox, 300, 60);  // made last, so destroyed after the failing one
             call(core::box(r.floor->body->getFixtureList()).object(), "SetUserData", {Value(core::StrMap::make())});
             const Value old = Registry::get(*engine, "world");
             core::LogCapture log;
             call(engine, "switchScene", {2, Value(), Value()});
             frame(10);
             frame(10);
             EXPECT_EQ(engine->scene->ID, 2);
             EXPECT_EQ(call(old.object(), "getBodyCount").toInt(), 0);
             bool logged = false;
             for (const std::string& line : log.texts()) logged = logged || line.find("Invalid Cast") != std::string::npos;
             EXPECT_TRUE(logged) << "the listener's failure is logged";
             return std::vector<Value>{Value(r.box), Value(r.floor), old};
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        core::LogCapture log;
        {
            const std::vector<Value> held = row.run();
            const std::weak_ptr<Engine> ended = engine;
            engine = nullptr;
            Engine::engine = nullptr;
            Script::engine = nullptr;
            EXPECT_TRUE(ended.expired()) << "the engine has ended";
        }
        if (*row.logged) {
            bool logged = false;
            for (const std::string& line : log.texts()) logged = logged || line.find(row.logged) != std::string::npos;
            EXPECT_TRUE(logged) << row.logged;
        }
        start();
        Engine::SCALE = 1;
    }
}

// An actor that goes ends its touching contacts on both sides, and only those: a contact whose
// boxes merely overlap never began, holds no key of its own and may carry the key of a contact
// that did, so ending it would drop another pair's records.
TEST_F(CollisionTest, ARemovedActorEndsOnlyItsTouchingContacts) {
    core::Ref<Actor> box = make(kBodyBox, 100, 60), floor = make(kFloorType, 100, 100);
    listenTo(*box, listener([](const core::Ref<Collision>&) {}));
    for (int i = 0; i < 300 && box->contactCount == 0; ++i) step();
    step();
    ASSERT_EQ(box->contactCount, 1);
    ASSERT_EQ(floor->contactCount, 1);
    ASSERT_EQ(box->collisionsCount, 1);
    // A wall beside the resting box, half a pixel short of it: their boxes overlap.
    core::Ref<Actor> wall = make(kFloorType, 300, 100);
    wall->body->setPosition(box->body->getPosition() + physics::P2Vec2(2.05, 0));
    step();
    const physics::P2Contact* near = nullptr;
    const physics::P2Contact* resting = nullptr;
    for (physics::P2ContactEdge* e = box->body->getContactList(); e; e = e->next)
        (e->other == wall->body ? near : resting) = e->contact;
    ASSERT_TRUE(near && resting);
    ASSERT_FALSE(near->isTouching());
    ASSERT_EQ(near->key, resting->key) << "the overlap carries the key the landing holds";

    engine->removeActor(wall);
    EXPECT_EQ(box->contactCount, 1);
    EXPECT_EQ(floor->contactCount, 1);
    EXPECT_EQ(box->collisionsCount, 1) << "the landing's record stays";
}

// A fixture rebuild on an animation switch ends the body's touching contacts, and only those: a
// wall that switches animation half a pixel short of a box resting on a floor must not take the
// box's landing with it through the overlap contact that carries the landing's key. The end of a
// contact that is not the one filed under its key leaves the filed one alone on either side.
TEST_F(CollisionTest, AFixtureRebuildEndsOnlyItsTouchingContacts) {
    core::Ref<Actor> box = make(kBodyBox, 100, 60), floor = make(kFloorType, 100, 100);
    listenTo(*box, listener([](const core::Ref<Collision>&) {}));
    for (int i = 0; i < 300 && box->contactCount == 0; ++i) step();
    step();
    core::Ref<Actor> wall = make(kFloorType, 300, 100);
    wall->body->setPosition(box->body->getPosition() + physics::P2Vec2(2.05, 0));
    step();
    physics::P2Contact* near = nullptr;
    physics::P2Contact* resting = nullptr;
    for (physics::P2ContactEdge* e = box->body->getContactList(); e; e = e->next)
        (e->other == wall->body ? near : resting) = e->contact;
    ASSERT_TRUE(near && resting);
    ASSERT_FALSE(near->isTouching());
    ASSERT_EQ(near->key, resting->key) << "the overlap carries the key the landing holds";
    const int key = resting->key;
    const Value landing = box->collisions->table.get(key);
    ASSERT_TRUE(landing.as<Collision>());
    const auto standing = [&] {
        EXPECT_EQ(box->contactCount, 1);
        EXPECT_EQ(floor->contactCount, 1);
        EXPECT_EQ(box->collisionsCount, 1);
        EXPECT_EQ(box->contacts.get(key), resting);
        EXPECT_EQ(floor->contacts.get(key), resting);
        EXPECT_EQ(box->collisions->table.get(key), landing) << "the landing's record stays";
    };

    {
        SCOPED_TRACE("the overlap's end heard on both sides");
        box->removeContact(near);
        floor->removeContact(near);
        standing();
    }
    {
        SCOPED_TRACE("the wall's fixtures rebuilt");
        wall->switchAnimation("jump");
        const auto* shape = dynamic_cast<const physics::P2PolygonShape*>(wall->body->getFixtureList()->getShape());
        ASSERT_TRUE(shape);
        EXPECT_NEAR(shape->getVertices()[2].x - shape->getVertices()[0].x, 1.6, 1e-9) << "the jump's box";
        standing();
        step(3);
        standing();
    }

    // A region's contact filed under the key stays when another contact of that key ends.
    core::Ref<Region> region = engine->createBoxRegion(0, 0, 400, 200);
    step();
    physics::P2Contact* inRegion = nullptr;
    for (physics::P2ContactEdge* e = box->body->getContactList(); e; e = e->next)
        if (e->other == region->body) inRegion = e->contact;
    ASSERT_TRUE(inRegion && inRegion->isTouching());
    ASSERT_EQ(box->regionContacts.get(inRegion->key), inRegion);
    const int heldKey = resting->key;
    resting->key = inRegion->key;  // as when the key counter comes round to it
    box->removeRegionContact(resting);
    resting->key = heldKey;
    EXPECT_EQ(box->regionContacts.get(inRegion->key), inRegion);
    EXPECT_TRUE(region->containsActor(box));
}

// A contact listener that fails on a contact the rebuild ends (the floor's fixture given a map
// as user data by name) is logged, and the rebuild finishes.
TEST_F(CollisionTest, AFixtureRebuildWhoseListenerFailsIsLoggedAndFinishes) {
    core::Ref<Actor> box = make(kBodyBox, 100, 60), floor = make(kFloorType, 100, 100);
    for (int i = 0; i < 300 && box->contactCount == 0; ++i) step();
    ASSERT_EQ(box->contactCount, 1);
    core::Registry::call(*core::box(floor->body->getFixtureList()).object(), "SetUserData",
                         std::vector<Value>{Value(core::StrMap::make())});
    core::LogCapture log;
    EXPECT_NO_THROW(core::Registry::call(*box, "switchAnimation", std::vector<Value>{Value("jump")}));
    EXPECT_EQ(box->currAnimationName, "jump");
    int fixtures = 0;
    for (const physics::P2Fixture* f = box->body->getFixtureList(); f; f = f->getNext(), ++fixtures) {
        const auto* shape = dynamic_cast<const physics::P2PolygonShape*>(f->getShape());
        ASSERT_TRUE(shape);
        EXPECT_NEAR(shape->getVertices()[2].x - shape->getVertices()[0].x, 1.6, 1e-9) << "the jump's box";
        EXPECT_EQ(f->getUserData(), box.get());
    }
    EXPECT_EQ(fixtures, 1);
    EXPECT_EQ(box->contactCount, 0);
    bool logged = false;
    for (const std::string& line : log.texts()) logged = logged || line.find("Invalid Cast") != std::string::npos;
    EXPECT_TRUE(logged) << "the listener's failure is logged";
}

// While the world steps (its flags written to locked by name) it makes no body or fixture: every
// maker of the engine's refuses with a script error and changes nothing, where a null body or a
// rebuild that never ends would follow.
TEST_F(CollisionTest, WhileTheWorldStepsTheEnginesMakersRefuseWithAScriptError) {
    using core::Registry;
    core::Ref<Actor> box = make(kBodyBox, 100, 60);
    physics::P2Body* const body = box->body;
    const physics::P2Fixture* const fixture = body->getFixtureList();
    const Value world = Registry::get(*engine, "world");
    const int flags = Registry::get(*world.object(), "m_flags").toInt();
    const int bodies = engine->physicsBridge.world->getBodyCount();
    const Value radius[] = {0.5};
    const Value circle(Registry::create("physics.collision.shapes.P2CircleShape", radius));
    const Value bodyDef(Registry::create("physics.dynamics.P2BodyDef"));
    const auto vertices = core::Array::make();
    for (auto [x, y] : {std::pair{0.0, 0.0}, {2.0, 0.0}, {2.0, 1.0}})
        vertices->push(core::ConvOf<physics::P2Vec2>::to(physics::P2Vec2(x, y)));
    const auto call = [&](const char* name, std::vector<Value> args) { Registry::call(*box, name, args); };
    const Value none;
    const struct {
        const char* name;
        std::function<void()> run;
    } rows[] = {
        {"an actor made by name with a box body",
         [&] { Registry::create("com.plindex.models.Actor", std::vector<Value>{Value(engine), 40, 3, 3.0, 4.0}); }},
        {"an actor made by name from a body definition",
         [&] {
             Registry::create("com.plindex.models.Actor",
                              std::vector<Value>{Value(engine), 41, 3, 3.0, 4.0, actortest::kLayerID, 32.0, 32.0, none,
                                                 none, none, bodyDef});
         }},
        {"initBody", [&] { call("initBody", {0, false, false, false, false, circle}); }},
        {"initFromBody", [&] { call("initFromBody", {bodyDef}); }},
        {"a region", [&] { engine->createBoxRegion(0, 0, 40, 40); }},
        {"terrain", [&] { engine->createBoxTerrainRegion(0, 0, 40, 40, 1); }},
        {"addRectangularShape", [&] { call("addRectangularShape", {0.0, 0.0, 10.0, 10.0}); }},
        {"addCircularShape", [&] { call("addCircularShape", {0.0, 0.0, 5.0}); }},
        {"addPolygonalShape", [&] { call("addPolygonalShape", {Value(vertices)}); }},
        {"a switch that rebuilds the fixtures", [&] { call("switchAnimation", {Value("jump")}); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Registry::set(*world.object(), "m_flags", Value(flags | 2));
        EXPECT_THROW(row.run(), core::ScriptError);
        Registry::set(*world.object(), "m_flags", Value(flags));
        EXPECT_EQ(box->body, body);
        EXPECT_EQ(body->getFixtureList(), fixture);
        EXPECT_EQ(fixture->getNext(), nullptr);
        EXPECT_EQ(box->currAnimationName, "walk");
        EXPECT_EQ(engine->physicsBridge.world->getBodyCount(), bodies) << "no body left behind";
    }
    // Open again, the same calls make what they make.
    call("switchAnimation", {Value("jump")});
    EXPECT_EQ(box->currAnimationName, "jump");
    call("addCircularShape", {0.0, 0.0, 5.0});
    EXPECT_EQ(body->getFixtureList()->getShape()->getType(), physics::P2Shape::e_circleShape);
}

// A region's or terrain's resize while the world steps is refused the same way (its fixtures,
// which the locked world does not destroy, would be waited for without end): a script error,
// and the shape, size and place stay. Open again, the resize is made.
TEST_F(CollisionTest, WhileTheWorldStepsRegionsAndTerrainRefuseToResize) {
    using core::Registry;
    const Value world = Registry::get(*engine, "world");
    const int flags = Registry::get(*world.object(), "m_flags").toInt();
    const struct {
        const char* name;
        core::Ref<Actor> actor;
    } shaped[] = {{"a box region", engine->createBoxRegion(100, 40, 40, 20)},
                  {"a round region", engine->createCircularRegion(200, 40, 10)},
                  {"a box of terrain", engine->createBoxTerrainRegion(100, 140, 40, 20, 1)},
                  {"a round terrain", engine->createCircularTerrainRegion(200, 140, 10, 1)}};
    const struct {
        const char* name;
        std::vector<Value> args;
    } resizes[] = {{"setRegionSize", {60.0, 30.0}}, {"resetSize", {}}, {"setRegionDiameter", {50.0}}};
    for (const auto& [what, a] : shaped)
        for (const auto& resize : resizes) {
            SCOPED_TRACE(std::string(what) + ", " + resize.name);
            const physics::P2Fixture* const fixture = a->body->getFixtureList();
            const double width = a->cacheWidth, height = a->cacheHeight, x = a->getX(false),
                         y = a->getY(false);
            Registry::set(*world.object(), "m_flags", Value(flags | 2));
            EXPECT_THROW(Registry::call(*a, resize.name, resize.args), core::ScriptError);
            Registry::set(*world.object(), "m_flags", Value(flags));
            EXPECT_EQ(a->body->getFixtureList(), fixture);
            EXPECT_EQ(fixture->getNext(), nullptr);
            EXPECT_EQ(std::make_pair(a->cacheWidth, a->cacheHeight), std::make_pair(width, height));
            EXPECT_EQ(std::make_pair(a->getX(false), a->getY(false)), std::make_pair(x, y));
        }
    for (const auto& [what, a] : shaped) {
        Registry::call(*a, "setRegionDiameter", std::vector<Value>{50.0});
        EXPECT_EQ(std::make_pair(a->cacheWidth, a->cacheHeight), std::make_pair(50.0, 50.0));
    }
}

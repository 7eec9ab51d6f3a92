// The record pools and shared scratch objects of the collision code, as scripts reach them by
// name: each is one object, and what a script changes in it is what the engine uses.
#include <gtest/gtest.h>

#include "core/Array.h"
#include "core/Registry.h"
#include "engine/models/GameModel.h"
#include "engine/models/actor/Collision.h"
#include "engine/models/collision/Pixelmask.h"
#include "engine/utils/Utils.h"
#include "platform/geom/Point.h"
#include "tests/engine/actor/ActorFixture.h"

using core::Value;
using plindex::Collision;

namespace {

constexpr const char* kCollision = "com.plindex.models.actor.Collision";

/// The pool of a class by name, as the array itself.
core::Array& poolByName(const char* cls, const char* name) {
    const Value pool = core::Registry::getStatic(cls, name);
    EXPECT_EQ(core::Registry::getStatic(cls, name), pool) << cls << "." << name << ": one array at every read";
    return *std::static_pointer_cast<core::Array>(pool.object());
}

}  // namespace

// A record given back to the pool takes a points list of its own: the list it shared with its
// partner stays the partner's. Shared, the record handed out again for another collision would
// show the partner's contact points, and clearing it would empty them.
TEST(CollisionRecords, ARecordFromThePoolSharesNoPointsWithItsFormerPartner) {
    auto kept = std::make_shared<Collision>();
    core::Ref<Collision> partner = Collision::get();
    kept->switchData(partner);
    ASSERT_EQ(kept->points, partner->points);
    Collision::recycle(partner);
    kept->points->push(Value(std::make_shared<plindex::CollisionPoint>(1, 2, 0, 1)));

    const core::Ref<Collision> reused = Collision::get();
    ASSERT_EQ(reused, partner);
    EXPECT_TRUE(reused->points->empty()) << "no points of another collision";
    reused->clear();
    EXPECT_EQ(kept->points->length(), 1) << "the kept record's points stay";
}

// The pools by name are the pools: a record a script puts there is the next one handed out, and
// what is no record there gives a new one.
TEST(CollisionRecords, ThePoolsByNameAreThePools) {
    core::Array& records = poolByName(kCollision, "recycledCollisions");
    auto mine = std::make_shared<Collision>();
    records.push(Value(mine));
    EXPECT_EQ(Collision::get(), mine);
    records.push(Value(3));
    const size_t before = records.items.size();
    const core::Ref<Collision> made = Collision::get();
    EXPECT_TRUE(made && made != mine);
    EXPECT_EQ(records.items.size(), before - 1) << "the value is taken off the pool";
    Collision::recycle(mine);
    EXPECT_EQ(records.items.back(), Value(mine)) << "recycling puts into the same array";

    core::Array& infos = poolByName("com.plindex.models.collision.CollisionInfo", "infoArray");
    auto info = std::make_shared<plindex::CollisionInfo>();
    infos.push(Value(info));
    EXPECT_EQ(plindex::CollisionInfo::getCollisionInfo(), info);
    infos.push(Value());
    EXPECT_TRUE(plindex::CollisionInfo::getCollisionInfo());
}

// The utilities' scratch record is one record by name, made like a new one.
TEST(CollisionRecords, TheUtilitiesHoldOneScratchRecord) {
    const Value scratch = core::Registry::getStatic("com.plindex.utils.Utils", "collision");
    const auto record = scratch.as<Collision>();
    ASSERT_TRUE(record);
    EXPECT_EQ(core::Registry::getStatic("com.plindex.utils.Utils", "collision"), scratch);
    EXPECT_TRUE(record->points && record->bounds);
}

namespace actortest {

// Every actor works in the utilities' scratch point, and the groups it collides with are the game
// model's list of its group itself.
TEST_F(ActorTest, ActorsShareTheScratchPointAndTheirGroupsList) {
    const int group = type(1)->groupID;
    auto groups = core::Array::make({Value(4), Value(6)});
    plindex::GameModel::get()->groupsCollidesWith.remove(group);
    plindex::GameModel::get()->groupsCollidesWith.set(group, groups);
    core::Ref<plindex::Actor> a = spawn(1), b = spawn(1, 300, 50);

    EXPECT_EQ(core::Registry::get(*a, "_point"), Value(plindex::Utils::point));
    EXPECT_EQ(b->_point, plindex::Utils::point);
    a->moveActorTowards(a->realX + 30, a->realY + 40, 5, nullptr);
    EXPECT_EQ(std::make_pair(plindex::Utils::point->x, plindex::Utils::point->y), std::make_pair(3.0, 4.0));

    EXPECT_EQ(core::Registry::get(*a, "groupsToCollideWith"), Value(groups));
    groups->push(Value(8));
    EXPECT_EQ(b->groupsToCollideWith, (std::vector<int>{4, 6, 8})) << "a change made through the model's list";
}

}  // namespace actortest

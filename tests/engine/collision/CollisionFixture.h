#pragma once
// The actor scene with a static floor type of the terrain group (mode 0, the 20 x 10 box of the
// "walk" animation) that the actors' group collides with, and helpers that listen to collisions.
#include <functional>
#include <string>
#include <vector>

#include "core/Closure.h"
#include "engine/models/actor/Collision.h"
#include "engine/models/GameModel.h"
#include "engine/models/scene/Region.h"
#include "engine/utils/Utils.h"
#include "physics/collision/P2AABB.h"
#include "physics/dynamics/P2Body.h"
#include "physics/dynamics/P2Fixture.h"
#include "physics/dynamics/P2World.h"
#include "tests/engine/actor/ActorFixture.h"

namespace collisiontest {

inline constexpr int kFloorType = 20;

class CollisionTest : public actortest::ActorTest {
protected:
    void SetUp() override {
        scenes->facts_[1].gravityY = scenes->facts_[2].gravityY = 20;
        ActorTest::SetUp();
        addType(kFloorType, "Floor", 1, 0);
        // The actors (group 0) collide with each other and with the floor (the terrain group), as
        // the game data would say.
        plindex::GameModel::get();
        actortest::setGroupsMeet(0, 0);
        actortest::setGroupsMeet(0, 1);
    }

    core::Ref<plindex::ActorType> typeOf(int id) { return plindex::Data::instance->resource<plindex::ActorType>(id); }
    /// A new actor whose fixtures take the actor's group.
    core::Ref<plindex::Actor> make(int typeID, double x, double y) {
        core::Ref<plindex::Actor> a = engine->createActorOfType(typeOf(typeID), x, y, actortest::kLayerID);
        if (a->body)
            for (physics::P2Fixture* f = a->body->getFixtureList(); f; f = f->getNext())
                f->groupID = plindex::GameModel::INHERIT_ID;
        return a;
    }

    /// A closure that hands each record to `f` and answers null.
    static core::Value listener(std::function<void(const core::Ref<plindex::Collision>&)> f) {
        return core::Value(core::Closure::make([f](std::span<const core::Value> args) {
            f(args[0].as<plindex::Collision>());
            return core::Value();
        }));
    }
    /// Adds an actor's own collision listener.
    static void listenTo(plindex::Actor& a, core::Value closure) {
        a.collisionListeners->push(std::move(closure));
        ++a.collisionListenerCount;
    }
    /// Adds an engine listener for the pair of keys (type IDs, or group + GROUP_OFFSET).
    void listenToPair(int k1, int k2, core::Value closure) {
        core::IntMap& map = *engine->collisionListeners;
        core::Ref<core::IntMap> row = map.table.get(k1).as<core::IntMap>();
        if (!row) {
            row = core::IntMap::make();
            map.table.set(k1, core::Value(row));
        }
        core::Ref<core::Array> list = row->table.get(k2).as<core::Array>();
        if (!list) {
            list = core::Array::make();
            row->table.set(k2, core::Value(list));
        }
        list->push(std::move(closure));
    }
    /// Adds to `events` "enter" and "exit" as the region's listeners hear them.
    static void hearEntersAndExits(plindex::Region& region, std::vector<std::string>& events) {
        for (auto* list : {&region.whenActorEntersListeners, &region.whenActorExitsListeners}) {
            const std::string what = list == &region.whenActorEntersListeners ? "enter" : "exit";
            (*list)->push(listener([&events, what](const core::Ref<plindex::Collision>&) { events.push_back(what); }));
        }
    }
    /// Runs `f` once from inside a query of the scene's world, as a script's query callback runs:
    /// the world is locked meanwhile. The world must hold a fixture.
    void insideQuery(const std::function<void()>& f) {
        physics::P2AABB everywhere;
        everywhere.lowerBound = physics::P2Vec2(-1e9, -1e9);
        everywhere.upperBound = physics::P2Vec2(1e9, 1e9);
        bool ran = false;
        engine->physicsBridge.world->queryAABB(
            [&](physics::P2Fixture*) {
                ran = true;
                f();
                return false;
            },
            everywhere);
        ASSERT_TRUE(ran) << "the query found a fixture";
    }
    /// Records in use (alive, not pooled and not the utilities' scratch record).
    static int recordsInUse() {
        return plindex::Collision::alive - int(plindex::Collision::recycledCollisions.size()) -
               (plindex::Utils::collision ? 1 : 0);
    }

private:
    void addType(int id, const std::string& name, int group, int bodyType) {
        physics::P2BodyDef def;
        def.type = bodyType;
        plindex::Data::instance->resources.set(
            id, std::make_shared<plindex::ActorType>(id, -1, name, group, actortest::kSpriteID, nullptr, def, 0, true,
                                                     true, false));
    }
};

}  // namespace collisiontest

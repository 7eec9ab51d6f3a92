// Collision dispatch to the listeners of a pair of actor types or groups.
#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/models/GameModel.h"
#include "engine/models/actor/Actor.h"
#include "engine/models/actor/Collision.h"
#include "physics/dynamics/P2Body.h"
#include "physics/dynamics/P2Fixture.h"

namespace plindex {

namespace {

/// The group key of one side: the fixture's group (its body's actor's when it inherits), or the
/// actor's group without a fixture.
int groupKey(const physics::P2Fixture* fixture, const Actor* actor) {
    if (!fixture) return Actor::groupKey(actor ? actor->groupID : 0);
    int g = fixture->groupID;
    if (g == GameModel::INHERIT_ID) {
        if (const physics::P2Body* body = fixture->getBody()) {
            const auto* owner = dynamic_cast<const Actor*>(body->getUserData());
            g = owner ? owner->groupID : 0;
        }
    }
    return Actor::groupKey(g);
}

/// The row of k1 and its list under k2; both null when there is no such list.
struct PairList {
    core::Ref<core::IntMap> row;
    core::Value list;
};
PairList listenersOf(const core::IntMap& map, int k1, int k2) {
    const core::Value* inner = map.table.find(k1);
    core::Ref<core::IntMap> row = inner ? inner->as<core::IntMap>() : nullptr;
    const core::Value* list = row ? row->table.find(k2) : nullptr;
    if (!list || !list->array()) return {};
    return {row, *list};
}

/// Runs the list under (k1, k2) with the record and forgets the list once it is empty.
void runPair(const core::IntMap& map, int k1, int k2, const core::Ref<Collision>& record) {
    PairList p = listenersOf(map, k1, k2);
    if (!p.row) return;
    Engine::invokeListeners2(p.list, core::Value(record));
    if (p.list.array()->empty()) p.row->table.remove(k2);
}

/// The same collision seen from the other side, handed to the listeners of the reversed pair.
/// The reversed record is a pooled view: it goes back to the pool when the listeners are done,
/// and the record keeps its own partner.
void runReversed(const core::IntMap& map, int k1, int k2, const core::Ref<Collision>& event) {
    if (!listenersOf(map, k1, k2).row) return;
    std::weak_ptr<Collision> partner = event->linkedCollision;
    core::Ref<Collision> reverse = Collision::get();
    core::Ref<core::Array> ownPoints = reverse->points;
    event->switchData(reverse);
    runPair(map, k1, k2, reverse);
    // The view shared the record's points; it leaves them to the record.
    reverse->points = ownPoints;
    event->linkedCollision = partner;
    Collision::recycle(reverse);
}

bool pairedThisStep(Actor& a, const Actor* other, uint32_t step) {
    if (a.pairStep != step) {
        a.pairStep = step;
        a.pairedWith.clear();
    }
    return std::find(a.pairedWith.begin(), a.pairedWith.end(), other) != a.pairedWith.end();
}

}  // namespace

void Engine::handleCollision(const core::Ref<Actor>& actor, const core::Ref<Collision>& event) {
    // A record cleared meanwhile (a listener's movement may refile its pair) has nobody to name.
    if (!actor || !event || !event->otherActor) return;
    Actor* other = event->otherActor.get();
    const int type1 = actor->typeID;
    const int type2 = other->typeID;
    int group1, group2;
    if (NO_PHYSICS) {
        group1 = Actor::groupKey(event->groupA);
        group2 = Actor::groupKey(event->groupB);
    } else {
        group1 = groupKey(event->thisShape, event->thisActor.get());
        group2 = groupKey(event->otherShape, other);
    }

    // Pairs are told apart by the actors themselves, not by their IDs, which run-time tiles share.
    if (collisionPairs) {
        const bool seen = pairedThisStep(*actor, other, collisionStep);
        if (pairedThisStep(*other, actor.get(), collisionStep) || seen) return;
    }

    if (collisionListeners) {
        const core::IntMap& map = *collisionListeners;
        if (type1 >= 0 || type2 >= 0) {
            if (!event->otherCollidedWithTerrain) runPair(map, type1, type2, event);
            if (type1 != type2) runReversed(map, type2, type1, event);
        }
        if (group1 > 0 && group2 > 0) {
            runPair(map, group1, group2, event);
            if (group1 != group2) runReversed(map, group2, group1, event);
        }
    }

    if (collisionPairs) {
        actor->pairedWith.push_back(other);
        other->pairedWith.push_back(actor.get());
    }
}

}  // namespace plindex

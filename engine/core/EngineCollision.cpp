// Collision dispatch to the listeners of a pair of actor types or groups.
#include "core/ScriptError.h"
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

/// The same collision seen from the other side, handed to the listeners of the reversed pair: a
/// record from the pool that `switchData` fills and links with the event. It is not given back:
/// a listener may keep it. The event is linked with its own partner again afterwards: the simple
/// collision refiles and withdraws a record's partner through that link, and a link to the
/// reversed record would leave the other side's record behind, never withdrawn.
void runReversed(const core::IntMap& map, int k1, int k2, const core::Ref<Collision>& event) {
    if (!listenersOf(map, k1, k2).row) return;
    const std::weak_ptr<Collision> partner = event->linkedCollision;
    core::Ref<Collision> reverse = Collision::get();
    event->switchData(reverse);
    runPair(map, k1, k2, reverse);
    event->linkedCollision = partner;
}

/// The map of the IDs an actor has been dispatched with this step, made when it has none.
core::IntMap& pairsOf(core::IntMap& pairs, int id) {
    if (const core::Value* held = pairs.table.find(id)) {
        auto* m = dynamic_cast<core::IntMap*>(held->object().get());
        if (!m) throw core::CastError("Cannot cast " + held->toText() + " to an integer-keyed map");
        return *m;
    }
    auto made = core::IntMap::make();
    pairs.table.set(id, core::Value(made));
    return *made;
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

    // Pairs are told apart by the actors' IDs: the first of the two to be updated dispatches.
    // The maps are held while the listeners run, which may empty the table.
    core::Ref<core::IntMap> pairs = collisionPairs;
    const int id1 = actor->ID, id2 = other->ID;
    if (pairs) {
        core::IntMap& mine = pairsOf(*pairs, id1);
        core::IntMap& theirs = pairsOf(*pairs, id2);
        if (mine.table.find(id2) || theirs.table.find(id1)) return;
    }

    // Held while the listeners run: one of them may replace the engine's map.
    if (const core::Ref<core::IntMap> listeners = collisionListeners) {
        const core::IntMap& map = *listeners;
        if (type1 >= 0 || type2 >= 0) {
            if (!event->otherCollidedWithTerrain) runPair(map, type1, type2, event);
            if (type1 != type2) runReversed(map, type2, type1, event);
        }
        if (group1 > 0 && group2 > 0) {
            runPair(map, group1, group2, event);
            if (group1 != group2) runReversed(map, group2, group1, event);
        }
    }

    if (pairs) {
        pairsOf(*pairs, id1).table.set(id2, core::Value(false));
        pairsOf(*pairs, id2).table.set(id1, core::Value(false));
    }
}

}  // namespace plindex

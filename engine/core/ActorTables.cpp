/*
 * Keeps the scene's actors findable by ID, by type and by group, and changes those tables together
 * so that they agree. `beginScene` makes the tables and `endScene` empties and drops them; in
 * between, `renumber`, `retype` and `regroup` move an actor's entries along with the field they
 * are filed under. An actor leaves play through `retire`, whether it is removed, parked for reuse
 * or ended with the scene. The tables are null outside a scene, which is why the methods test them
 * before use.
 */
#include "engine/core/ActorTables.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "core/Array.h"
#include "core/Fatal.h"
#include "core/StrMap.h"
#include "engine/core/LayerStack.h"
#include "engine/core/PhysicsBridge.h"
#include "engine/models/GameModel.h"
#include "engine/models/actor/Actor.h"
#include "engine/models/actor/Group.h"
#include "physics/dynamics/P2Body.h"
#include "physics/dynamics/P2World.h"

namespace plindex {

namespace {
/// Takes out every entry of the table under the actor's ID that is the actor itself.
void dropEntries(const IntTableRef<Actor>& table, const core::Ref<Actor>& a) {
    // The lookup uses the actor's current ID, so the ID must not change while entries are still
    // filed under the old one.
    if (table) dropEntriesOf<core::Ref<Actor>>(*table, a->ID, a);
}

/// Whether an entry of the table under the actor's ID is the actor itself.
bool holds(const IntTableRef<Actor>& table, const core::Ref<Actor>& a) {
    return table && holdsEntry<core::Ref<Actor>>(*table, a->ID, a);
}

core::Ref<Actor> refOf(Actor& a) {
    // Works only for an actor already owned by a shared pointer, so not from within its
    // constructor.
    return std::static_pointer_cast<Actor>(a.shared_from_this());
}

/// Calls f with each parked actor of the pools.
template <class F>
void forEachParked(const core::Ref<core::IntMap>& pools, F&& f) {
    // Pool lists may also hold actors that are back in use or destroyed; those are skipped. `f`
    // gets a borrowed reference and must not change the lists during the walk.
    if (!pools) return;
    pools->table.forEach([&f](int32_t, const core::Value& list) {
        if (const core::Array* l = list.array())
            for (const core::Value& v : l->items)
                if (const Actor* a = v.as<Actor>().get(); a && a->recycled && !a->destroyed) f(*a);
    });
}

/// Moves the actor from the list under `from` to the one under `to`, where it was listed.
void moveListed(const core::Ref<core::IntMap>& map, int from, int to, const core::Value& actor) {
    if (!map) return;
    core::Array* old = map->table.get(from).array();
    // An actor not listed under the old key is not added under the new one either, so a move never
    // makes an unlisted actor listed.
    if (!old || !old->contains(actor)) return;
    // Takes out duplicates too: [a, b, a] under the old key becomes [b], and a is then appended
    // once under the new key.
    while (old->remove(actor)) {
    }
    ActorTables::listOf(*map, to).push(actor);
}

/// True when a closure that the actor filed is still in the list it was added to.
bool stillListening(const Actor& a) {
    // The two containers run in parallel: entry i of the references is a list, and entry i of
    // `allListeners` holds the closures the actor filed for it.
    const int n = a.allListenerReferences->length();
    for (int i = 0; i < n; ++i) {
        core::Array* list = a.allListenerReferences->get(i).array();
        core::Array* filed = a.allListeners->table.get(i).array();
        if (list && filed)
            for (const core::Value& closure : filed->items)
                if (list->contains(closure)) return true;
    }
    return false;
}
}  // namespace

// Both helpers are held by reference and must outlive the tables.
ActorTables::ActorTables(PhysicsBridge& physics, LayerStack& layers) : physics_(physics), layers_(layers) {}
ActorTables::~ActorTables() = default;

// The returned reference is owned by the map and stays valid only while the map holds that list.
core::Array& ActorTables::listOf(core::IntMap& map, int key) {
    if (core::Array* list = map.table.get(key).array()) return *list;
    auto list = core::Array::make();
    map.table.set(key, core::Value(list));
    return *list;
}

int ActorTables::highestID() const {
    // The answer is 0 when there are no actors, and IDs below 0 do not lower it.
    int highest = 0;
    for (const IntTableRef<Actor>& table : {allActors, hudActors})
        if (table)
            table->forEach([&highest](int32_t, const core::Ref<Actor>& a) {
                if (a) highest = std::max(highest, a->ID);
            });
    // Parked actors have left the live tables but keep their IDs, so they are counted separately.
    forEachParked(recycledActorsOfType, [&highest](const Actor& a) { highest = std::max(highest, a.ID); });
    return highest;
}

bool ActorTables::holdsActor(Actor& a) const {
    const core::Ref<Actor> self = refOf(a);
    if (holds(allActors, self) || holds(hudActors, self)) return true;
    bool parked = false;
    // Parked actors are compared by address, not by ID.
    forEachParked(recycledActorsOfType, [&](const Actor& p) { parked = parked || &p == &a; });
    return parked;
}

void ActorTables::renumber(Actor& a, int ID) {
    if (ID == a.ID) return;
    // An actor that is in no table has no entries to move, so it takes the ID without the range
    // and duplicate checks.
    if (!holdsActor(a)) {
        a.ID = ID;
        return;
    }
    if (ID > kHighestID)
        throw std::out_of_range("an actor of the scene has an ID of at most " + std::to_string(kHighestID) + ", not " +
                                std::to_string(ID));
    bool taken = (allActors && allActors->exists(ID)) || (hudActors && hudActors->exists(ID));
    // The ID of a parked actor counts as taken, although no live table shows it.
    forEachParked(recycledActorsOfType, [&](const Actor& p) { taken = taken || (p.ID == ID && &p != &a); });
    // Both throws come before the first change, so a refused ID leaves the actor and the tables as
    // they were.
    if (taken) throw std::invalid_argument("another actor of the scene has the ID " + std::to_string(ID));
    const core::Ref<Actor> self = refOf(a);
    for (const IntTableRef<Actor>& table : {allActors, hudActors})
        if (table) refileEntriesOf<core::Ref<Actor>>(*table, a.ID, ID, self);
    // Set after the refiling, which needs the old ID to find the entries.
    a.ID = ID;
    // Only ever raised: with `nextID` at 10, a new ID of 25 makes it 25, while a new ID of 4
    // leaves it at 10.
    nextID = std::max(nextID, ID);
}

void ActorTables::retype(Actor& a, int typeID) {
    if (typeID == a.typeID) return;
    const core::Value self(refOf(a));
    moveListed(actorsOfType, a.typeID, typeID, self);
    moveListed(recycledActorsOfType, a.typeID, typeID, self);
    // Set last, because both moves above look the actor up under its old type.
    a.typeID = typeID;
}

void ActorTables::regroup(Actor& a, int groupID) {
    // `getGroupID` is compared before and after, not the field itself, so a write that leaves the
    // reported group the same moves nothing.
    const int before = a.getGroupID();
    a.groupID = groupID;
    const int after = a.getGroupID();
    if (before == after || !groups) return;
    const core::Value self(refOf(a));
    auto from = groups->table.get(before).as<Group>();
    if (!from || !from->list || !from->list->contains(self)) return;
    from->removeChild(self);
    // If no group has the new ID, the actor has left its old group and is listed in none by this
    // call.
    if (auto to = groups->table.get(after).as<Group>()) to->addChild(self);
}

void ActorTables::beginScene(const std::vector<std::pair<int, std::string>>& groupDefs) {
    groups = core::IntMap::make();
    reverseGroups = core::StrMap::make();
    auto addGroup = [this](int id, const std::string& name) {
        // The same group object goes into both maps, so a lookup by ID and one by name reach the
        // same member list.
        core::Value g(std::make_shared<Group>(id, name));
        replaceKey(*groups, id, g);
        reverseGroups->set(name, g);
    };
    for (const auto& [id, name] : groupDefs) addGroup(id, name);
    addGroup(GameModel::REGION_ID, "Regions");

    disableCollisionList = core::Array::make();
    actorsOfType = core::IntMap::make();
    recycledActorsOfType = core::IntMap::make();
    hudActors = std::make_shared<ObjectTable<Actor>>();
    allActors = std::make_shared<ObjectTable<Actor>>();
    nextID = 0;
}

core::Value ActorTables::getGroup(int ID, const Actor* actor) const {
    if (!groups) return core::Value();
    // The inherit ID stands for the given actor's own `groupID`; without an actor it is looked up
    // like an ordinary ID.
    const int key = ID == GameModel::INHERIT_ID && actor != nullptr ? actor->groupID : ID;
    return groups->table.get(key);
}

core::Value ActorTables::getGroupByName(const std::string& name) const {
    if (reverseGroups && reverseGroups->exists(name)) return reverseGroups->get(name);
    // An unknown name falls back to the group under `ACTOR_ID`; the answer is null only when the
    // tables or that group are absent.
    return groups ? groups->table.get(GameModel::ACTOR_ID) : core::Value();
}

void ActorTables::endScene() {
    auto emptyLists = [](const core::Ref<core::IntMap>& m) {
        if (m)
            m->table.forEach([](int32_t, const core::Value& v) {
                if (core::Array* list = v.array()) list->clear();
            });
    };
    // Emptied up front, so `retire` need not take the actors out of their type lists one by one at
    // scene end.
    emptyLists(actorsOfType);
    // Parked actors first, then the live ones; a list is never walked while it is being emptied.
    if (recycledActorsOfType)
        recycledActorsOfType->table.forEach([this](int32_t, const core::Value& v) {
            core::Array* list = v.array();
            if (!list) return;
            // The copy keeps the actors alive and the walk steady, whatever ending an actor does
            // to the pool list.
            const std::vector<core::Value> parked = list->items;
            for (const core::Value& item : parked)
                if (auto a = item.as<Actor>(); a && !a->isTornDown()) retire(a, Fate::SceneEnded);
        });
    emptyLists(recycledActorsOfType);
    if (allActors) {
        for (const core::Ref<Actor>& a : allActors->values())
            if (a) retire(a, Fate::SceneEnded);
        allActors->clear();
    }
    // The references are dropped only now because `retire` still uses the groups, the HUD table
    // and the collision list.
    groups = nullptr;
    reverseGroups = nullptr;
    allActors = nullptr;
    hudActors = nullptr;
    actorsOfType = nullptr;
    recycledActorsOfType = nullptr;
    disableCollisionList = nullptr;
}

void ActorTables::remove(const core::Ref<Actor>& a) {
    if (a) retire(a, Fate::Removed);
}

void ActorTables::recycle(const core::Ref<Actor>& a) {
    // Parking an actor that is already parked or destroyed does nothing.
    if (a && !a->recycled && !a->destroyed) retire(a, Fate::Recycled);
}

// The common end of an actor; `fate` decides which steps apply. The tables may hold the last other
// references and give them up first, so the caller must hold its own for the whole call.
void ActorTables::retire(const core::Ref<Actor>& a, Fate fate) {
    Actor& actor = *a;
    dropEntries(allActors, a);
    // Every entry, also the second one of an actor both anchored and always simulated.
    dropEntries(hudActors, a);
    if (fate != Fate::SceneEnded) layers_.removeActorFromLayer(actor, actor.layerID);
    // Wherever else it is shown (the HUD layer, a container the layer tables no longer name).
    if (platform::DisplayObjectContainer* shownIn = actor.parent())
        shownIn->removeChild(std::static_pointer_cast<platform::DisplayObject>(a));
    // A parked actor keeps its place in the type list, and at scene end those lists are already
    // empty, so only a removal needs this step.
    if (fate == Fate::Removed && actorsOfType)
        if (core::Array* list = actorsOfType->table.get(actor.typeID).array()) list->remove(core::Value(a));
    if (disableCollisionList)
        while (disableCollisionList->remove(core::Value(a))) {
        }
    // A parked actor stays in its group; an ended one leaves every group that lists it (a script
    // may have moved its body or its mode to another group, or listed it itself).
    if (fate != Fate::Recycled && groups) {
        const core::Value member(a);
        groups->table.forEach([&member](int32_t, const core::Value& v) {
            if (auto g = v.as<Group>(); g && g->list)
                while (g->list->remove(member)) {
                }
        });
    }
    // Done while the actor is still whole, before it is reset for reuse or destroyed; the
    // assertion checks that no filed closure was left behind.
    actor.removeAllListeners();
    VOSTRIK_ASSERT(!stillListening(actor), "an ended actor is still in a listener list");
    if (fate == Fate::Recycled) {
        actor.resetListeners();
        actor.killLeaveScreen = false;
        actor.recycled = true;
        // Last: a contact listener that fails as the body's contacts end is passed on once the
        // actor is parked whole.
        physics_.parkBody(actor);
    } else {
        // Destroyed first, body released second; the assertion below requires both to have
        // happened.
        actor.destroy();
        physics_.releaseBody(actor);
    }

    VOSTRIK_ASSERT(!holds(allActors, a) && !holds(hudActors, a), "an ended actor is still in a live table");
    VOSTRIK_ASSERT(fate == Fate::Recycled || (actor.destroyed && !actor.body),
                   "a destroyed actor still has a body");
    // A parked actor may keep its body for reuse, but then the body must be inactive.
    VOSTRIK_ASSERT(fate != Fate::Recycled || !actor.body || !actor.body->isActive(),
                   "a parked actor's body still takes part in the simulation");
}

}  // namespace plindex

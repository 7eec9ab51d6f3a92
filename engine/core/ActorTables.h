#pragma once
#include <string>
#include <utility>
#include <vector>

#include "core/IntMap.h"
#include "engine/core/ObjectTable.h"

namespace core {
class Array;
class StrMap;
}  // namespace core

namespace plindex {

class Actor;
class LayerStack;
class PhysicsBridge;

/// The scene's actor tables (live actors by ID, the actors of each type, the pools, the HUD
/// table, the actors that died this step, the groups) and the one place where an actor's life
/// in the scene ends.
class ActorTables {
public:
    ActorTables(PhysicsBridge& physics, LayerStack& layers);
    ~ActorTables();
    ActorTables(const ActorTables&) = delete;
    ActorTables& operator=(const ActorTables&) = delete;

    core::Ref<core::IntMap> groups;         ///< group ID -> Group
    core::Ref<core::StrMap> reverseGroups;  ///< group name -> Group
    IntTableRef<Actor> allActors;           ///< every live actor by ID
    int nextID = 0;                         ///< the highest actor ID given or met in the scene
    IntTableRef<Actor> hudActors;           ///< anchored and always-simulated actors by ID
    core::Ref<core::IntMap> actorsOfType;          ///< type ID -> array of the type's actors
    core::Ref<core::IntMap> recycledActorsOfType;  ///< type ID -> the type's pool list
    core::Ref<core::Array> disableCollisionList;   ///< actors that died in this step

    /// The highest ID an actor of the scene may hold: counting on from it keeps to an int.
    static constexpr int kHighestID = 1 << 30;
    /// The list under `key` in an integer-keyed map of arrays, made when missing.
    static core::Array& listOf(core::IntMap& map, int key);

    /// New empty tables for a scene, with a group for each (ID, name) and the regions' group.
    void beginScene(const std::vector<std::pair<int, std::string>>& groupDefs);
    /// The group under ID, or with ID `GameModel::INHERIT_ID` and an actor, the actor's own
    /// group; null when there is none.
    core::Value getGroup(int ID, const Actor* actor = nullptr) const;
    /// The group of that name, else the group of `GameModel::ACTOR_ID`.
    core::Value getGroupByName(const std::string& name) const;
    /// Ends every actor of the scene (parked ones first, each once) and drops the tables.
    void endScene();

    /// The highest ID that an actor of the scene holds, live or parked; 0 when none does.
    int highestID() const;
    /// Whether the actor is one of the scene's, live or parked.
    bool holdsActor(Actor& a) const;
    /// An actor's ID written by name: a live one stays filed under it, and `nextID` stays at
    /// least as high. Refuses an ID that another actor of the scene holds, or above `kHighestID`,
    /// changing nothing.
    void renumber(Actor& a, int ID);
    /// An actor's type written by name: it moves to the type's lists (when it was in the old
    /// type's).
    void retype(Actor& a, int typeID);
    /// An actor's group written by name: where that changes the group it reports, it moves to
    /// that group's members (when it was in the old group's).
    void regroup(Actor& a, int groupID);

    /// Ends a live actor for good: it leaves every table and its layer and is destroyed.
    void remove(const core::Ref<Actor>& a);
    /// Parks an actor for reuse: it leaves the live tables, its layer and its listeners, and its
    /// body leaves the simulation. A parked actor is left alone.
    void recycle(const core::Ref<Actor>& a);

private:
    enum class Fate { Removed, Recycled, SceneEnded };
    /// The one place an actor's life in the scene ends; checks that nothing live still points
    /// at it afterwards.
    void retire(const core::Ref<Actor>& a, Fate fate);

    PhysicsBridge& physics_;
    LayerStack& layers_;
};

}  // namespace plindex

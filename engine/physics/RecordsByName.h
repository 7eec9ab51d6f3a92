#pragma once
// The records the by-name layer keeps beside the physics for scripts, apart from the classes'
// registrations. What each holds, for how long, and how it is pruned:
// - what a world holds for scripts (`holdWhile`): a listener, filter, drawer or controller it
//   names by bare pointer, a body's, fixture's or joint's user data, the worlds a holder's
//   lists point into (`holdWorldsWhile`); each is held while what keeps its holder lives, and
//   let go once that is gone, at a prune or a reset (`releasePhysicsHolds`, PhysicsNatives.h);
// - what last kept each world for a handle (`worldKeep`), weakly, by address;
// - the arrays that stand for the physics' lists (`physicsListView`, `sharedList`,
//   PhysicsCallbacks.h), weakly, while a script holds them and their holder lives, found by
//   holder and member and by what keeps the holder (what a broad phase's operation or a step by
//   name writes through);
// - the search for a path back to a holder (`leadsBackTo`, PhysicsNatives.h), which reads what
//   every hold declares (HeldByName.h), at each write (what a script changed in place inside its
//   arrays may have opened a path since the last).
// Each table is found into by its key and prunes what has ended on the one schedule of every
// record table (core/PruneSchedule.h): once it has doubled since its last prune.
#include <cstddef>
#include <memory>
#include <vector>

#include "core/Value.h"
#include "engine/physics/HeldByName.h"

namespace physics {
class P2World;
}

namespace plindex {

/// What a world holds for scripts, one of each per holder.
enum Slot { kDestructionListener, kContactFilter, kContactListener, kController, kUserData, kDebugDraw, kWorlds };

/// Holds `value` for `holder` while what `owner` (what keeps the holder alive) keeps at the end of
/// its chain lives; null lets go of what was held there. `declared`: what the hold declares it
/// holds (see HeldByName.h).
void holdWhile(const void* holder, Slot slot, const std::shared_ptr<void>& owner, std::shared_ptr<void> value,
               heldByName::Held declared);
/// The same, declaring `value` itself.
void holdWhile(const void* holder, Slot slot, const std::shared_ptr<void>& owner, std::shared_ptr<void> value);
/// A script's object held for `world` (null: let go).
void hold(const void* holder, Slot slot, const physics::P2World* world, const core::Value& value);
/// What a holder keeps bare pointers to by name keeps the worlds those belong to while `owner`
/// (what keeps the holder) lives; a world that would keep itself through them is refused.
void holdWorldsWhile(const void* holder, const std::shared_ptr<void>& owner,
                     const std::vector<std::shared_ptr<void>>& worlds);

/// Whether `a` and `b` share ownership.
bool sameOwner(const std::shared_ptr<void>& a, const std::shared_ptr<void>& b);
/// Whether what `todo` holds leads back to what keeps `holder` (see `leadsBackTo`).
bool heldLeadsBackTo(heldByName::Held todo, const std::shared_ptr<void>& holder);

/// What keeps world `w` for the handles made into it: `keep` when given (remembered), else what
/// was remembered last while it lives (see `rememberedKeep`).
std::shared_ptr<void> worldKeep(const physics::P2World* w, std::shared_ptr<void> keep);
/// What keeps the live world in which `holds` finds `p` (the engine's, or one kept for a
/// handle), or null. It asks every such world: for a member of a world, `worldHavingMember`; where
/// a key names the world to ask (a handle's keeper, a record's contact), `keptWorld`.
std::shared_ptr<void> worldHolding(const void* p, bool (*holds)(const physics::P2World& w, const void* p));
/// What keeps `w` when it is a live world (the engine's, or one kept for a handle), found by its
/// key; null otherwise (`w` may be any address: what a keeper's chain ends at).
std::shared_ptr<void> keptWorld(const void* w);
/// The live world that `owner` (what a keeper's chain ends at, compared by ownership) keeps,
/// found by key; null when it keeps none.
const physics::P2World* worldKeptBy(const std::shared_ptr<void>& owner);
/// What keeps the live world of which the `size` bytes at `p` are a member (the engine's, or one
/// kept for a handle), or null; found by address, without asking every world.
std::shared_ptr<void> worldHavingMember(const void* p, std::size_t size);

}  // namespace plindex

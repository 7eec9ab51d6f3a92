// The records the by-name layer keeps beside the physics for scripts (see RecordsByName.h).
#include "engine/physics/RecordsByName.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "core/Array.h"
#include "core/IntMap.h"
#include "core/Native.h"
#include "core/PruneSchedule.h"
#include "core/Registry.h"
#include "core/ScriptError.h"
#include "core/StrMap.h"
#include "engine/core/Engine.h"
#include "engine/physics/PhysicsCallbacks.h"
#include "engine/physics/PhysicsNatives.h"
#include "engine/physics/SharedLists.h"
#include "physics/dynamics/P2World.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/EventDispatcher.h"

using namespace physics;

namespace plindex {

using heldByName::outermostOwner;

// ---- the worlds kept for handles ----

namespace {
/// What last kept each world alive for a handle (see rememberedKeep).
RememberedKeeps<P2World>& worldKeeps() {
    static RememberedKeeps<P2World> keeps;
    return keeps;
}
}  // namespace

std::shared_ptr<void> worldKeep(const P2World* w, std::shared_ptr<void> keep) {
    return rememberedKeep(worldKeeps(), w, std::move(keep));
}
// The machinery of a world (its island, contact solver and its constraints, contact manager and
// factory with its registers) lives in the world or in what the world owns: what keeps the world
// that `holds` says has `p`, or null when no live world does.
std::shared_ptr<void> worldHolding(const void* p, bool (*holds)(const P2World& w, const void* p)) {
    if (!p) return nullptr;
    if (Engine::engine)
        if (const std::shared_ptr<P2World>& w = Engine::engine->physicsBridge.world; w && holds(*w, p)) return w;
    for (auto& [world, keep] : worldKeeps().keeps)
        if (std::shared_ptr<void> held = keep.lock(); held && holds(*world, p)) return held;
    return nullptr;
}
std::shared_ptr<void> worldHavingMember(const void* p, std::size_t size) {
    if (!p) return nullptr;
    const auto at = reinterpret_cast<std::uintptr_t>(p);
    auto inWorld = [at, size](const P2World* w) {
        const auto start = reinterpret_cast<std::uintptr_t>(w);
        return at >= start && at + size <= start + sizeof(P2World);
    };
    if (Engine::engine)
        if (const std::shared_ptr<P2World>& w = Engine::engine->physicsBridge.world; w && inWorld(w.get())) return w;
    // The world below `p` nearest to it; one that has ended says nothing (a live world may have
    // taken part of its memory): it goes, and the next one below is asked.
    auto& keeps = worldKeeps().keeps;
    for (auto it = keeps.upper_bound(p); it != keeps.begin();) {
        --it;
        std::shared_ptr<void> held = it->second.lock();
        if (held) return inWorld(it->first) ? held : nullptr;
        it = keeps.erase(it);
    }
    return nullptr;
}

// ---- the arrays that stand for the physics' lists ----

namespace {
struct ListViews {
    std::map<std::pair<const void*, const char*>, std::weak_ptr<core::Array>> views;
    core::PruneSchedule schedule;
};
ListViews& listViews() {
    static ListViews views;
    return views;
}
}  // namespace

void forgetPhysicsListView(const void* holder, const char* member) {
    listViews().views.erase({holder, member});
}

core::Ref<core::Array> physicsListView(const void* holder, const char* member) {
    // Weakly: the array lives while a script holds it, and a later read finds the same one.
    ListViews& l = listViews();
    std::weak_ptr<core::Array>& slot = l.views[{holder, member}];
    core::Ref<core::Array> view = slot.lock();
    if (!view) {
        view = core::Array::make();
        slot = view;
        l.schedule.prune(l.views, [](const auto& entry) { return entry.second.expired(); });
    }
    return view;
}


namespace {
/// What an array's entry was, by identity for objects (the native object itself for a handle,
/// so that a new handle on the same object counts as the same entry), by value otherwise.
struct EntrySeen {
    const void* object = nullptr;
    core::Value plain;
    bool operator==(const EntrySeen& o) const { return object ? object == o.object : (!o.object && plain == o.plain); }
};
EntrySeen entrySeen(const core::Value& v) {
    if (v.kind() == core::Kind::Object)
        if (auto* box = dynamic_cast<core::NativeBox*>(v.object().get())) return EntrySeen{box->keep().get(), {}};
    if (v.object()) return EntrySeen{v.object().get(), {}};
    return EntrySeen{nullptr, v};
}
std::vector<EntrySeen> entriesSeen(const std::vector<core::Value>& items) {
    std::vector<EntrySeen> seen;
    seen.reserve(items.size());
    for (const core::Value& v : items) seen.push_back(entrySeen(v));
    return seen;
}
struct SharedListState {
    std::weak_ptr<core::Array> view;
    SharedListAccess access;
    core::WeakKeep keep;  ///< the holder's life: its list is let go once that ends
    bool hasHolder = false;
    std::vector<EntrySeen> array;  ///< the array's entries at the last read
    std::vector<EntrySeen> list;   ///< the list's entries at the last read
};
std::map<std::pair<const void*, const char*>, SharedListState>& sharedLists() {
    static std::map<std::pair<const void*, const char*>, SharedListState> lists;
    return lists;
}
core::PruneSchedule& sharedListsSchedule() {
    static core::PruneSchedule schedule;
    return schedule;
}
bool holderGone(const SharedListState& state) {
    return state.view.expired() || (state.hasHolder && state.keep.expired());
}
/// Whether the array's entries differ from those seen at the last read (nothing is made).
bool changedSince(const std::vector<core::Value>& items, const std::vector<EntrySeen>& seen) {
    if (items.size() != seen.size()) return true;
    for (std::size_t i = 0; i < items.size(); ++i)
        if (!(entrySeen(items[i]) == seen[i])) return true;
    return false;
}
/// Brings the array and the list in line: the script's change goes into the list when the list
/// has not changed since; otherwise (or when refused) the array takes the list. A refusal is a
/// script error naming the list.
void syncSharedList(SharedListState& state, core::Array& view, const char* member) {
    std::vector<core::Value> now = state.access.read();
    if (changedSince(view.items, state.array) && entriesSeen(now) == state.list) {
        try {
            state.access.write(view.items);
        } catch (const std::exception& refused) {
            view.items = now;
            state.array = state.list = entriesSeen(now);
            if (dynamic_cast<const core::ScriptError*>(&refused)) throw;
            throw core::ScriptError(std::string(member) + ": " + refused.what());
        }
        now = state.access.read();
    }
    view.items = now;
    state.array = state.list = entriesSeen(now);
}
}  // namespace

core::Value sharedList(const void* holder, const char* member, SharedListAccess access) {
    if (!access.keep && !access.classWide) return core::Value(std::make_shared<core::Array>(access.read()));
    auto& lists = sharedLists();
    sharedListsSchedule().prune(lists, [](const auto& entry) { return holderGone(entry.second); });
    // A list of a holder that has ended says nothing of a later one at its address.
    if (auto it = lists.find({holder, member}); it != lists.end() && holderGone(it->second)) lists.erase(it);
    SharedListState& state = lists[{holder, member}];
    core::Ref<core::Array> view = state.view.lock();
    if (view && state.access.generation != access.generation) view = nullptr;
    state.hasHolder = access.keep != nullptr;
    state.keep = core::WeakKeep(access.keep);
    access.keep = nullptr;
    state.access = std::move(access);
    if (!view) {
        // Held before the read, which may read other lists (and let go of those whose arrays are gone).
        view = core::Array::make();
        state.view = view;
        view->items = state.access.read();
        state.array = state.list = entriesSeen(view->items);
        return core::Value(view);
    }
    syncSharedList(state, *view, member);
    return core::Value(view);
}

void flushSharedLists() {
    auto& lists = sharedLists();
    if (lists.empty()) return;  // no script holds a list: the engine's step pays nothing more
    // This walks every list anyway: those gone go now, before a read could reach their holders.
    sharedListsSchedule().pruneNow(lists, [](const auto& entry) { return holderGone(entry.second); });
    // A list that refuses what a script wrote takes the list back; the others still flush, and
    // the first refusal is passed on.
    std::exception_ptr refused;
    for (auto& [key, state] : lists) {
        core::Ref<core::Array> view = state.view.lock();
        if (!view || !changedSince(view->items, state.array)) continue;
        try {
            syncSharedList(state, *view, key.second);
        } catch (const core::ScriptError&) {
            if (!refused) refused = std::current_exception();
        }
    }
    if (refused) std::rethrow_exception(refused);
}

// ---- what worlds hold for scripts ----

namespace {
// A world keeps raw pointers to its listeners, controllers and its bodies' user data. What a
// script hands it by name is held here while that world lives, so that a dropped handle cannot
// leave the world calling into freed memory; what a world that is gone held is let go.
struct Held {
    std::weak_ptr<void> world;
    std::shared_ptr<void> value;
};
constexpr const char* kSlotNames[] = {"destructionListener", "contactFilter", "contactListener", "controller",
                                      "userData", "debugDraw", "worlds"};
struct Holds {
    std::map<std::pair<const void*, int>, Held> map;
    core::PruneSchedule schedule;
};
Holds& holds() {
    static Holds h;
    return h;
}
std::map<std::pair<const void*, int>, Held>& held() {
    return holds().map;
}
/// Lets go of what worlds that are gone held: on the schedule of every record table, or `now`.
/// What is let go ends only once the table is whole again (its end may make another hold, or end
/// the world of another). Answers whether it let go of anything.
bool pruneHolds(bool now) {
    Holds& h = holds();
    if (!now && !h.schedule.due(h.map.size())) return false;
    std::vector<std::shared_ptr<void>> gone;
    std::erase_if(h.map, [&gone](auto& entry) {
        if (!entry.second.world.expired()) return false;
        gone.push_back(std::move(entry.second.value));
        return true;
    });
    h.schedule.pruned(h.map.size());
    return !gone.empty();
}
}  // namespace

/// Holds `value` for `holder` while what `owner` (what keeps the holder alive) keeps at the end of
/// its chain lives: a handle on a world's fixture may go while the fixture still points at what
/// it holds, so the hold lasts as long as the fixture's world. `declared`: what the hold declares
/// it holds (see HeldByName.h).
void holdWhile(const void* holder, Slot slot, const std::shared_ptr<void>& owner, std::shared_ptr<void> value,
               heldByName::Held declared) {
    pruneHolds(false);
    heldByName::declare(owner, holder, kSlotNames[slot], std::move(declared));
    if (!value)
        held().erase({holder, slot});
    else
        held()[{holder, slot}] = Held{outermostOwner(owner), std::move(value)};
}
void holdWhile(const void* holder, Slot slot, const std::shared_ptr<void>& owner, std::shared_ptr<void> value) {
    heldByName::Held declared;
    if (value) declared.keeps.push_back(value);
    holdWhile(holder, slot, owner, std::move(value), std::move(declared));
}
/// A script's object held for a world: declared as the value itself, so that the search follows
/// its handle to what keeps the object.
void hold(const void* holder, Slot slot, const physics::P2World* world, const core::Value& value) {
    heldByName::Held declared;
    if (value.object()) declared.values.push_back(value);
    holdWhile(holder, slot, physicsOwner(world), value.object(), std::move(declared));
}
/// What a holder keeps bare pointers to by name (an island's bodies, contacts and joints, a
/// solver's contacts, a world's stack and queue) keeps the worlds those belong to while `owner`
/// (what keeps the holder) lives. The holder's own world is left out: it would keep itself.
void holdWorldsWhile(const void* holder, const std::shared_ptr<void>& owner,
                     const std::vector<std::shared_ptr<void>>& worlds) {
    // A world that keeps the holder would keep itself through it: refused before anything changes.
    heldByName::Held given;
    for (const std::shared_ptr<void>& w : worlds)
        if (w && !sameOwner(w, owner)) given.keeps.push_back(w);
    if (!given.empty() && heldLeadsBackTo(std::move(given), owner))
        throw core::ScriptError("A world given here keeps what would hold it: refused");
    auto kept = std::make_shared<std::vector<std::shared_ptr<void>>>();
    if (auto it = held().find({holder, kWorlds}); it != held().end() && it->second.world.lock() == outermostOwner(owner))
        *kept = *static_cast<const std::vector<std::shared_ptr<void>>*>(it->second.value.get());
    for (const std::shared_ptr<void>& w : worlds)
        if (w && w != owner && std::find(kept->begin(), kept->end(), w) == kept->end()) kept->push_back(w);
    heldByName::Held worldsHeld;
    worldsHeld.keeps = *kept;
    holdWhile(holder, kWorlds, owner, kept->empty() ? nullptr : std::shared_ptr<void>(std::move(kept)));
    heldByName::declare(owner, holder, kSlotNames[kWorlds], std::move(worldsHeld));
}

void releasePhysicsHolds() {
    // What one hold let go of may be what kept the world of another (an island made by name keeps
    // the worlds of what it was given): until nothing more goes.
    while (pruneHolds(true)) {
    }
    heldByName::dropGoneNow();
    worldKeeps().schedule.pruneNow(worldKeeps().keeps,
                                   [](const auto& entry) { return entry.second.expired(); });
}

// ---- the search for a path back to a holder ----

bool sameOwner(const std::shared_ptr<void>& a, const std::shared_ptr<void>& b) {
    return !a.owner_before(b) && !b.owner_before(a);
}

/// Whether what `todo` holds leads back to what keeps `holder`: the values and the owners met,
/// the owners followed through what they hold (see HeldByName.h).
bool heldLeadsBackTo(heldByName::Held todo, const std::shared_ptr<void>& holder) {
    const std::shared_ptr<void> target = outermostOwner(holder);
    if (!target) return false;
    std::unordered_set<const core::Object*> seen;
    std::set<std::weak_ptr<void>, std::owner_less<>> owners;
    while (!todo.values.empty() || !todo.keeps.empty()) {
        if (!todo.keeps.empty()) {
            std::shared_ptr<void> k = std::move(todo.keeps.back());
            todo.keeps.pop_back();
            for (; k;) {
                if (sameOwner(k, target)) return true;
                if (!owners.insert(k).second) break;
                heldByName::heldBy(k, todo);
                const core::NativeLife* life = std::get_deleter<core::NativeLife>(k);
                k = life ? life->owner : nullptr;
            }
            continue;
        }
        const core::Value v = std::move(todo.values.back());
        todo.values.pop_back();
        const core::Object* o = v.object().get();
        if (!o || !seen.insert(o).second) continue;
        if (const core::Array* a = v.array()) {
            todo.values.insert(todo.values.end(), a->items.begin(), a->items.end());
        } else if (const core::StrMap* m = v.map()) {
            m->map.forEach([&todo](const std::string&, const core::Value& e) { todo.values.push_back(e); });
        } else if (v.kind() == core::Kind::IntMap) {
            static_cast<const core::IntMap*>(o)->table.forEach(
                [&todo](int32_t, const core::Value& e) { todo.values.push_back(e); });
        } else if (const core::Closure* f = v.closure()) {
            if (core::Ref<core::Object> self = f->self()) todo.values.push_back(core::Value(std::move(self)));
        } else if (const auto* dispatcher = dynamic_cast<const platform::EventDispatcher*>(o)) {
            // A display object holds its listeners' functions, a container its children.
            for (core::Value& fn : dispatcher->listenerFunctions()) todo.values.push_back(std::move(fn));
            if (const auto* container = dynamic_cast<const platform::DisplayObjectContainer*>(o))
                for (const core::Ref<platform::DisplayObject>& child : container->children())
                    todo.values.emplace_back(child);
        }
        if (const auto* box = dynamic_cast<const core::NativeBox*>(o)) {
            if (box->live()) todo.keeps.push_back(box->keep());
        } else {
            // Any other object may hold by name too (a collision record's shapes).
            todo.keeps.push_back(v.object());
        }
    }
    return false;
}


void refuseCycle(const core::NativeBox& self, const core::Value& value) {
    throw core::ScriptError("The " + self.classInfo()->name + " is kept by what it would hold: " + value.toText());
}

bool leadsBackTo(const core::Value& value, const std::shared_ptr<void>& holder) {
    heldByName::Held todo;
    todo.values.push_back(value);
    return heldLeadsBackTo(std::move(todo), holder);
}

}  // namespace plindex

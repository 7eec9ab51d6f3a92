/*
 * Keeps a table of which objects and shared allocations each named member of a holder refers to,
 * so that heldBy can list all that an owner holds. declare files a place, the pair of holder and
 * member, under the outermost owner of the holder's life, replacing what was filed for it. The
 * table has weak references only and so prolongs no life; places whose parties have ended are
 * swept out from time to time during declare, or at once by dropGoneNow.
 */
#include "engine/physics/HeldByName.h"

#include <map>
#include <utility>

#include "core/Native.h"
#include "core/PruneSchedule.h"

namespace plindex::heldByName {

namespace {
using Place = std::pair<const void*, const char*>;
/// The places of each owner, by ownership.
using ByOwner = std::multimap<std::weak_ptr<void>, Place, std::owner_less<>>;
struct Entry {
    std::weak_ptr<void> owner;
    core::WeakKeep holder;  ///< the holder's life: its place holds nothing once that ends
    std::vector<std::weak_ptr<core::Object>> values;
    std::vector<std::weak_ptr<void>> keeps;
    ByOwner::iterator byOwner;  ///< this place's entry among its owner's
    bool gone() const {
        if (owner.expired() || holder.expired()) return true;
        for (const auto& v : values)
            if (!v.expired()) return false;
        for (const auto& k : keeps)
            if (!k.expired()) return false;
        return true;
    }
};
// Both tables change together: each entry in places has one in byOwner and stores its iterator,
// which stays valid while other elements come and go.
struct Record {
    std::map<Place, Entry> places;
    ByOwner byOwner;
    core::PruneSchedule schedule;
};
Record& record() {
    static Record r;
    return r;
}
void erasePlace(Record& r, std::map<Place, Entry>::iterator it) {
    // The index entry goes first, because the iterator to it is stored in the entry that the next
    // line destroys.
    r.byOwner.erase(it->second.byOwner);
    r.places.erase(it);
}
/// Those gone are dropped on the schedule of every record table (core/PruneSchedule.h), or `now`.
void dropGone(Record& r, bool now = false) {
    if (!now && !r.schedule.due(r.places.size())) return;
    for (auto it = r.places.begin(); it != r.places.end();) {
        auto next = std::next(it);
        if (it->second.gone()) erasePlace(r, it);
        it = next;
    }
    r.schedule.pruned(r.places.size());
}
}  // namespace

std::shared_ptr<void> outermostOwner(std::shared_ptr<void> keep) {
    while (const core::NativeLife* life = keep ? std::get_deleter<core::NativeLife>(keep) : nullptr) {
        if (!life->owner) break;
        keep = life->owner;
    }
    return keep;
}

void declare(const std::shared_ptr<void>& keep, const void* holder, const char* member, Held held) {
    Record& r = record();
    // Member names compare by address, not by text, so a member must be declared through the same
    // pointer each time to replace its place. Erasing before the checks below lets an empty
    // declaration clear it.
    if (auto it = r.places.find({holder, member}); it != r.places.end()) erasePlace(r, it);
    const std::shared_ptr<void> owner = outermostOwner(keep);
    if (!owner || held.empty()) return;
    dropGone(r);
    Entry e{owner, core::WeakKeep(keep), {}, {}, {}};
    for (const core::Value& v : held.values)
        if (v.object()) e.values.emplace_back(v.object());
    for (const std::shared_ptr<void>& k : held.keeps)
        if (k) e.keeps.emplace_back(k);
    // The new key is free by now, since any earlier entry was erased above; otherwise emplace
    // would insert nothing and leave this index entry without a place.
    e.byOwner = r.byOwner.emplace(owner, Place{holder, member});
    r.places.emplace(Place{holder, member}, std::move(e));
}

void declare(const std::shared_ptr<void>& keep, const void* holder, const char* member, const core::Value& value) {
    Held held;
    if (value.object()) held.values.push_back(value);
    declare(keep, holder, member, std::move(held));
}

void declareKeep(const std::shared_ptr<void>& keep, const void* holder, const char* member,
                 const std::shared_ptr<void>& held) {
    Held h;
    if (held) h.keeps.push_back(held);
    declare(keep, holder, member, std::move(h));
}

void dropGoneNow() {
    dropGone(record(), true);
}

void heldBy(const std::shared_ptr<void>& owner, Held& out) {
    if (!owner) return;
    Record& r = record();
    const std::weak_ptr<void> key = owner;
    // Matching is by shared ownership, not address. The owner is taken as given, while declare
    // files under the outermost one, so that is the one to pass.
    auto [from, to] = r.byOwner.equal_range(key);
    for (auto o = from; o != to; ++o) {
        auto it = r.places.find(o->second);
        if (it == r.places.end() || it->second.holder.expired()) continue;
        // Results are appended as strong references, keeping the objects alive while out has them;
        // an object held in two places appears twice.
        for (const auto& v : it->second.values)
            if (core::Ref<core::Object> object = v.lock()) out.values.emplace_back(std::move(object));
        for (const auto& k : it->second.keeps)
            if (std::shared_ptr<void> kept = k.lock()) out.keeps.push_back(std::move(kept));
    }
}

}  // namespace plindex::heldByName

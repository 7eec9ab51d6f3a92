#include "core/LiveContainers.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/Object.h"
#include "core/PruneSchedule.h"
#include "core/Registry.h"

namespace core {

namespace {
struct Noted {
    std::weak_ptr<Object> holder;
    uint64_t serial;
};
struct List {
    std::mutex lock;
    LiveContainer* head = nullptr;
    uint64_t made = 0;
    /// Objects noted by name, by address; an entry whose object is gone stays until pruned.
    std::unordered_map<const Object*, Noted> held;
    PruneSchedule heldSchedule{256};
};
List& list() {
    static List* l = new List;  // outlives every container, also those the program's statics hold
    return *l;
}
}  // namespace

LiveContainer::LiveContainer(Object* self) : self_(self) {
    List& l = list();
    std::lock_guard<std::mutex> guard(l.lock);
    serial_ = ++l.made;
    next_ = l.head;
    if (next_) next_->prev_ = this;
    l.head = this;
}

LiveContainer::~LiveContainer() {
    List& l = list();
    std::lock_guard<std::mutex> guard(l.lock);
    if (prev_) prev_->next_ = next_;
    else l.head = next_;
    if (next_) next_->prev_ = prev_;
}

void noteHeldByName(Object& holder) {
    std::weak_ptr<Object> weak = holder.weak_from_this();
    if (weak.expired()) return;  // not shared: nothing can hold it in a cycle
    List& l = list();
    std::lock_guard<std::mutex> guard(l.lock);
    l.held.insert_or_assign(&holder, Noted{std::move(weak), ++l.made});
    l.heldSchedule.prune(l.held, [](const auto& e) { return e.second.holder.expired(); });
}

namespace {
/// Empties every field of `o` that its class (or a base) registers as holding an object.
void emptyObjectFields(Object& o) {
    for (const ClassInfo* c = o.classInfo(); c; c = c->base)
        for (const Member& m : c->members)
            if (m.empty) m.empty(&o);
}
}  // namespace

uint64_t containerMark() {
    List& l = list();
    std::lock_guard<std::mutex> guard(l.lock);
    return l.made;
}

void releaseMadeSince(uint64_t mark) {
    // Every container to empty is held while they are emptied: letting contents go can end other
    // containers, which then leave the list, but none of these.
    std::vector<std::pair<std::shared_ptr<Object>, LiveContainer*>> alive;
    std::vector<std::shared_ptr<Object>> holders;
    {
        List& l = list();
        std::lock_guard<std::mutex> guard(l.lock);
        for (LiveContainer* c = l.head; c; c = c->next_)
            if (c->serial_ > mark)
                if (std::shared_ptr<Object> held = c->self_->weak_from_this().lock()) alive.emplace_back(std::move(held), c);
        std::erase_if(l.held, [&](const auto& e) {
            if (e.second.serial <= mark) return false;
            if (std::shared_ptr<Object> holder = e.second.holder.lock()) holders.push_back(std::move(holder));
            return true;
        });
    }
    for (auto& [held, container] : alive) container->dropContents();
    for (const std::shared_ptr<Object>& holder : holders) emptyObjectFields(*holder);
}

}  // namespace core

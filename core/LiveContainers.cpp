#include "core/LiveContainers.h"

#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "core/Object.h"

namespace core {

namespace {
struct List {
    std::mutex lock;
    LiveContainer* head = nullptr;
    uint64_t made = 0;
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

uint64_t containerMark() {
    List& l = list();
    std::lock_guard<std::mutex> guard(l.lock);
    return l.made;
}

void releaseMadeSince(uint64_t mark) {
    // Every container to empty is held while they are emptied: letting contents go can end other
    // containers, which then leave the list, but none of these.
    std::vector<std::pair<std::shared_ptr<Object>, LiveContainer*>> alive;
    {
        List& l = list();
        std::lock_guard<std::mutex> guard(l.lock);
        for (LiveContainer* c = l.head; c; c = c->next_)
            if (c->serial_ > mark)
                if (std::shared_ptr<Object> held = c->self_->weak_from_this().lock()) alive.emplace_back(std::move(held), c);
    }
    for (auto& [held, container] : alive) container->dropContents();
}

}  // namespace core

#include "engine/models/MadeByName.h"

#include <utility>
#include <vector>

#include "core/PruneSchedule.h"

namespace plindex {

namespace {
struct Made {
    std::weak_ptr<core::Object> object;
    void (*release)(core::Object&);
};
std::vector<Made>& made() {
    static std::vector<Made> list;
    return list;
}
core::PruneSchedule& madeSchedule() {
    static core::PruneSchedule schedule;
    return schedule;
}
}  // namespace

void releaseAtCleanup(const core::Ref<core::Object>& object, void (*release)(core::Object&)) {
    auto& list = made();
    // Those gone already are dropped now and then, so that the list stays as long as what lives.
    madeSchedule().prune(list, [](const Made& m) { return m.object.expired(); });
    list.push_back({object, release});
}

void releaseMadeByName() {
    // A release may make more by name (an actor's scripts at its end): those wait for the next one.
    std::vector<Made> now = std::exchange(made(), {});
    for (const Made& m : now)
        if (core::Ref<core::Object> o = m.object.lock()) m.release(*o);
}

}  // namespace plindex

#include "platform/memory/Collector.h"

#include <map>
#include <vector>

namespace platform {

namespace {

struct State {
    std::vector<core::Ref<core::Object>> deferred;
    std::map<int, std::function<void()>> hooks;
    int nextHook = 1;
    int collections = 0;
};

State& state() {
    static State s;
    return s;
}

}  // namespace

void Collector::deferRelease(core::Ref<core::Object> obj) {
    if (obj) state().deferred.push_back(std::move(obj));
}

int Collector::addHook(std::function<void()> hook) {
    int id = state().nextHook++;
    state().hooks[id] = std::move(hook);
    return id;
}

void Collector::removeHook(int id) {
    state().hooks.erase(id);
}

size_t Collector::collect() {
    State& s = state();
    ++s.collections;
    // Releasing may run destructors that defer more; those wait for the next collection.
    std::vector<core::Ref<core::Object>> dropping;
    dropping.swap(s.deferred);
    size_t n = dropping.size();
    dropping.clear();
    std::vector<std::function<void()>> hooks;
    for (auto& [id, h] : s.hooks) hooks.push_back(h);
    for (auto& h : hooks) h();
    return n;
}

int Collector::count() {
    return state().collections;
}

void Collector::reset() {
    State fresh;
    std::swap(state(), fresh);  // releasing may run destructors that reach the collector
}

}  // namespace platform

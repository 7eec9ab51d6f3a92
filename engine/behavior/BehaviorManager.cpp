#include "engine/behavior/BehaviorManager.h"

#include "core/Log.h"
#include "core/Registry.h"

namespace plindex {

namespace {
void warnMissing(const std::string& name) {
    core::log("BehaviorManager", 0, "Warning: Behavior does not exist - " + name);
}
}  // namespace

BehaviorManager::BehaviorManager() : behaviors(core::Array::make()), cache(core::StrMap::make()) {}

void BehaviorManager::destroy() {
    behaviors = nullptr;
    cache = nullptr;
}

void BehaviorManager::add(const core::Value& behavior) {
    if (!behaviors || !cache) return;  // destroyed: its owner is gone
    behaviors->push(behavior);
    if (core::Object* o = behavior.object().get())
        cache->set(core::Registry::get(*o, "name").toText(), behavior);
}

bool BehaviorManager::hasBehavior(const std::string& name) {
    return cache && cache->exists(name);
}

void BehaviorManager::initScripts() {}

core::Value BehaviorManager::getAttribute(const std::string& behaviorName, const std::string&) {
    warnMissing(behaviorName);
    return core::Value();
}

void BehaviorManager::setAttribute(const std::string& behaviorName, const std::string&, const core::Value&) {
    warnMissing(behaviorName);
}

core::Value BehaviorManager::call(const std::string&, core::Ref<core::Array>) {
    return core::Value();
}

core::Value BehaviorManager::call2(const std::string&, const std::string&, core::Ref<core::Array>) {
    return core::Value();
}

VOSTRIK_REGISTER(BehaviorManager, "com.plindex.behavior.BehaviorManager", "") {
    c.constructor<>()
        .field("behaviors", &BehaviorManager::behaviors)
        .field("cache", &BehaviorManager::cache)
        .method<&BehaviorManager::destroy>("destroy")
        .method<&BehaviorManager::add>("add")
        .method<&BehaviorManager::hasBehavior>("hasBehavior")
        .method<&BehaviorManager::initScripts>("initScripts")
        .method<&BehaviorManager::getAttribute>("getAttribute")
        .method<&BehaviorManager::setAttribute>("setAttribute")
        .method<&BehaviorManager::call>("call")
        .method<&BehaviorManager::call2>("call2");
}

}  // namespace plindex

/*
 * Keeps one owner's behaviours in two structures: a list that fixes the order of script creation
 * and message delivery, and a map that answers lookups by name. Behaviours are added first, then
 * `initScripts` creates their scripts, and from then on messages and attribute access can reach
 * them. A message goes to a registered method of the script, else to a field holding a closure,
 * else to the script's `forwardMessage`. Destroying the manager nulls both structures, and the
 * operations test for that.
 */
#include "engine/behavior/BehaviorManager.h"

#include "core/Closure.h"
#include "core/Log.h"
#include "core/Registry.h"
#include "engine/behavior/Behavior.h"
#include "engine/behavior/Script.h"

namespace plindex {

namespace {
// Logged as well for a behaviour that is filed but has no script, as is the case before
// `initScripts`.
void warnMissing(const std::string& name) {
    core::log("BehaviorManager", 85, "Warning: Behavior does not exist - " + name);
}
}  // namespace

BehaviorManager::BehaviorManager() : behaviors(core::Array::make()), cache(core::StrMap::make()) {}

void BehaviorManager::destroy() {
    // A script holds its behaviour; the behaviour lets go of the script here, so the pair goes
    // once no listener list holds the script any more.
    if (behaviors)
        for (const core::Value& v : behaviors->items)
            if (auto b = v.as<Behavior>()) b->script = nullptr;
    behaviors = nullptr;
    cache = nullptr;
}

core::Ref<Behavior> BehaviorManager::find(const std::string& name) const {
    return cache ? cache->get(name).as<Behavior>() : nullptr;
}

// With a duplicate name both behaviours stay in the list and get messages from `call`, but
// whatever looks up by name, such as enabling or `call2`, reaches the later one.
void BehaviorManager::add(core::Ref<Behavior> behavior) {
    if (!behaviors || !cache || !behavior) return;
    cache->set(behavior->name, core::Value(behavior));
    behaviors->push(core::Value(behavior));
}

bool BehaviorManager::hasBehavior(const std::string& name) {
    return cache && cache->exists(name);
}

void BehaviorManager::enableBehavior(const std::string& name) {
    core::Ref<Behavior> b = find(name);
    if (!b) return;
    // The deferred `init` runs while `enabled` is still false, so a message sent through `call` in
    // the meantime skips this behaviour.
    b->runDeferredInit();
    b->enabled = true;
}

void BehaviorManager::disableBehavior(const std::string& name) {
    if (core::Ref<Behavior> b = find(name)) b->enabled = false;
}

bool BehaviorManager::isBehaviorEnabled(const std::string& name) {
    core::Ref<Behavior> b = find(name);
    return b && b->enabled;
}

void BehaviorManager::initScripts() {
    if (!behaviors) return;
    // The loop holds its own reference and a fixed count, since an `init` may destroy the manager
    // or add behaviours: the list outlives the first, and newcomers get no script from this pass.
    const core::Ref<core::Array> list = behaviors;
    const int n = list->length();
    for (int i = 0; i < n; ++i)
        if (auto b = list->get(i).as<Behavior>()) b->initScript(!b->enabled);
}

core::Value BehaviorManager::getAttribute(const std::string& behaviorName, const std::string& attributeName) {
    core::Ref<Behavior> b = find(behaviorName);
    if (!b || !b->script) {
        warnMissing(behaviorName);
        return core::Value();
    }
    return core::Registry::get(*b->script, b->script->toInternalName(attributeName));
}

void BehaviorManager::setAttribute(const std::string& behaviorName, const std::string& attributeName,
                                   const core::Value& value) {
    core::Ref<Behavior> b = find(behaviorName);
    if (!b || !b->script) {
        warnMissing(behaviorName);
        return;
    }
    core::Registry::set(*b->script, attributeName, value);
}

core::Value BehaviorManager::deliver(Behavior& b, const std::string& msg, const core::Ref<core::Array>& args,
                                     bool& called) {
    called = false;
    const core::Ref<Script> script = b.script;  // the member may replace the behaviour's script
    const std::span<const core::Value> argv =
        args ? std::span<const core::Value>(args->items) : std::span<const core::Value>();
    try {
        const core::ClassInfo* cls = script->classInfo();
        // Matching is by registered name, so a C++ member that is not registered cannot receive a
        // message.
        const core::Member* m = cls ? cls->findMember(msg) : nullptr;
        if (m && m->type == core::Member::Type::Method) {
            called = true;
            return m->invoke(script.get(), argv);
        }
        // A field holding a closure answers like a method, but gets just the arguments; the script
        // is not passed along.
        if (m && m->get) {
            const core::Value f = m->get(script.get());
            if (const core::Closure* c = f.closure()) {
                called = true;
                return c->call(argv);
            }
        }
        // `called` stays false here, so `call` keeps the result of an earlier script.
        script->forwardMessage(msg);
    } catch (const core::ScriptError&) {
        // A thrown text is not logged: the script's forwardMessage hears the message instead and
        // delivery goes on with the next script.
        called = false;
        script->forwardMessage(msg);
    }
    return core::Value();
}

core::Value BehaviorManager::call(const std::string& msg, core::Ref<core::Array> args) {
    if (!cache || !behaviors) return core::Value();
    const core::Ref<core::Array> list = behaviors;
    const int n = list->length();
    core::Value result;
    for (int i = 0; i < n; ++i) {
        auto b = list->get(i).as<Behavior>();
        if (!b || !b->enabled || !b->script) continue;
        bool called = false;
        core::Value r = deliver(*b, msg, args, called);
        // A script without the member leaves the result alone, while a called one replaces it even
        // with null. If three scripts give 4, no member and 7, the result is 7; with the third
        // disabled it is 4.
        if (called) result = std::move(r);
    }
    return result;
}

core::Value BehaviorManager::call2(const std::string& behaviorName, const std::string& msg,
                                   core::Ref<core::Array> args) {
    core::Ref<Behavior> b = find(behaviorName);
    if (!b || !b->enabled || !b->script) return core::Value();
    bool called = false;
    return deliver(*b, msg, args, called);
}

VOSTRIK_REGISTER(BehaviorManager, "com.plindex.behavior.BehaviorManager", "") {
    c.constructor<>()
        .field("behaviors", &BehaviorManager::behaviors)
        .field("cache", &BehaviorManager::cache)
        .method<&BehaviorManager::destroy>("destroy")
        .method<&BehaviorManager::add>("add")
        .method<&BehaviorManager::hasBehavior>("hasBehavior")
        .method<&BehaviorManager::enableBehavior>("enableBehavior")
        .method<&BehaviorManager::disableBehavior>("disableBehavior")
        .method<&BehaviorManager::isBehaviorEnabled>("isBehaviorEnabled")
        .method<&BehaviorManager::initScripts>("initScripts")
        .method<&BehaviorManager::getAttribute>("getAttribute")
        .method<&BehaviorManager::setAttribute>("setAttribute")
        .method<&BehaviorManager::call>("call")
        .method<&BehaviorManager::call2>("call2");
}

}  // namespace plindex

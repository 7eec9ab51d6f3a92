// The engine's behaviour set-up: behaviour values (key to `BehaviorInstance`) become `Behavior`s
// of a manager, their attributes typed by the game data's definitions.
#include "core/Array.h"
#include "core/Log.h"
#include "core/StrMap.h"
#include "engine/behavior/Attribute.h"
#include "engine/behavior/Behavior.h"
#include "engine/behavior/BehaviorInstance.h"
#include "engine/behavior/BehaviorManager.h"
#include "engine/core/Engine.h"
#include "engine/io/Data.h"

namespace plindex {

namespace {
/// A copy of a definition's attribute carrying another value.
core::Ref<Attribute> withValue(const Attribute& def, core::Value value) {
    // Definitions are shared by all that attach them, so the value goes into a new `Attribute` and
    // the definition stays unchanged.
    return std::make_shared<Attribute>(def.ID, def.fieldName, def.fullName, std::move(value), def.type, core::Value(),
                                       def.hidden);
}
}  // namespace

void Engine::initBehaviors(core::Ref<BehaviorManager> manager, core::Ref<core::StrMap> behaviorValues,
                           const core::Value& parent, core::Ref<Engine> engine, bool initialize) {
    // Without values or a manager nothing happens at all, not even `initScripts` when `initialize`
    // is set.
    if (!behaviorValues || !manager) return;
    core::Ref<Data> data = Data::instance;
    behaviorValues->map.forEach([&](const std::string&, const core::Value& v) {
        auto bi = v.as<BehaviorInstance>();
        // A disabled instance is left out rather than attached in a disabled state, so enabling it
        // by name later finds nothing.
        if (!bi || !bi->enabled) return;
        core::Ref<Behavior> def = data && data->behaviors ? data->behaviors->get(bi->behaviorID) : nullptr;
        if (!def) {
            core::log("Engine", 1003, "Non-Existent Behavior ID (Init): " + std::to_string(bi->behaviorID));
            return;
        }
        auto attributes = core::StrMap::make();
        // A definition whose attribute map a script cleared by name attaches without attributes.
        const core::Ref<core::StrMap> defined = def->attributes ? def->attributes : core::StrMap::make();
        // Event sheets start with a new, empty container for each list or map attribute, so two
        // actors never fill the same one. This runs before the stored values are applied, which
        // lets a stored value under the same key replace the empty container.
        if (def->isEvent)
            defined->map.forEach([&](const std::string& key, const core::Value& a) {
                auto d = a.as<Attribute>();
                if (d && d->type == "list") attributes->set(key, core::Value(withValue(*d, core::Value(core::Array::make()))));
                if (d && d->type == "map") attributes->set(key, core::Value(withValue(*d, core::Value(core::StrMap::make()))));
            });
        if (bi->values)
            bi->values->map.forEach([&](const std::string& key, const core::Value& stored) {
                // The definition decides which keys exist: a stored value whose key it lacks is
                // dropped, and a kept one takes its type and names from the definition.
                if (auto d = defined->get(key).as<Attribute>()) attributes->set(key, core::Value(withValue(*d, stored)));
            });
        manager->add(std::make_shared<Behavior>(parent, core::Value(engine), def->ID, def->name, def->classname, true,
                                                false, attributes, def->type, def->isEvent));
    });
    // Scripts start after the whole set is filed, so an `init` can already find a later behaviour
    // by name, though that one's script is not created yet. With `initialize` false, scripts wait
    // for a separate `initScripts` call.
    if (initialize) manager->initScripts();
}

}  // namespace plindex

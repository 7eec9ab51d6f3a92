/*
 * Ties a behaviour's definition to a live script object. The constructor resolves the class name,
 * initScript creates the script and links it back to the behaviour, initAttributes writes the
 * converted attributes into its members, and runInit calls its init, at once or later through
 * runDeferredInit. Script errors are caught and logged at each stage, so one failing behaviour
 * does not stop the caller. If no script can be made, a plain SceneScript takes its place.
 */
#include "engine/behavior/Behavior.h"

#include "core/Array.h"
#include "core/Log.h"
#include "core/Registry.h"
#include "engine/behavior/Attribute.h"
#include "engine/behavior/Script.h"
#include "engine/core/Engine.h"
#include "engine/models/actor/Actor.h"
#include "engine/models/scene/Region.h"

namespace plindex {

Behavior::Behavior(core::Value parent, core::Value engine, int ID, std::string name, std::string classname,
                   bool enabled, bool drawable, core::Ref<core::StrMap> attributes, std::string type,
                   bool isEvent)
    : enabled(enabled),
      drawable(drawable),
      isEvent(isEvent),
      ID(ID),
      name(std::move(name)),
      type(std::move(type)),
      classname(std::move(classname)),
      attributes(attributes ? std::move(attributes) : core::StrMap::make()),
      parent_(parent.object()),
      engine_(engine.object()) {
    if (!engine.isNull()) cls = scriptClass(this->classname);
}

const core::ClassInfo* Behavior::scriptClass(const std::string& name) {
    // Only script classes count: an enumeration or any other registered class of that name
    // leaves the behaviour without a class, as an unknown name does.
    const core::ClassInfo* found = core::Registry::find(name);
    // A factory is required as well, since initScript creates the script by calling it.
    return found && found->isA(&Script::staticClass()) && found->factory ? found : nullptr;
}

// Must be called on a behaviour owned by a shared pointer, because shared_from_this is used below.
// With deferInit the attributes are still written now and just the script's init waits for
// runDeferredInit.
void Behavior::initScript(bool deferInit) {
    script = nullptr;
    // An actor behaviour's script is made on its actor only: its code takes the actor to be there.
    if (cls && (type != "actor" || parent().as<Actor>())) {
        // The argument lists differ by the actor in second place, which scene scripts do not take;
        // the last argument is null in both.
        const core::Value withActor[] = {core::Value(0), parent(), core::Value()};
        const core::Value forScene[] = {core::Value(0), core::Value()};
        try {
            // If the factory returns something that is not a Script the cast gives null, which is
            // then handled like a failed creation.
            script = std::dynamic_pointer_cast<Script>(
                type == "actor" ? cls->factory(withActor) : cls->factory(forScene));
        } catch (const core::ScriptError& e) {
            core::log("Behavior", 77, "Could not create script for behavior: " + name);
            core::log("Behavior", 78, e.text());
        }
    }
    if (!script) {
        core::log("Behavior", 70, "Could not init Behavior: " + name + " with " + classname);
        // Keeps script non-null for code that uses it. The early return means this one gets no
        // wrapper, no attributes and no init call.
        script = std::make_shared<SceneScript>();
        return;
    }
    script->wrapper = std::static_pointer_cast<Behavior>(shared_from_this());
    // Attributes come before init so that the script's init code already sees its configured
    // values.
    initAttributes();
    initPending_ = deferInit;
    if (!deferInit) runInit();
}

void Behavior::runDeferredInit() {
    if (!initPending_ || !script) return;
    // Cleared before the call, so a second or nested call does not run init twice.
    initPending_ = false;
    runInit();
}

void Behavior::runInit() {
    try {
        script->init();
        // Reached only when init returned normally; after an error the script is kept but not
        // marked as initialised.
        script->scriptInit = true;
    } catch (const core::ScriptError& e) {
        core::log("Behavior", 92, "Error in when created for behavior: " + name);
        core::log("Behavior", 93, e.text());
    }
}

// Each attribute has its own try block, so one that fails is logged and the rest are still
// written.
void Behavior::initAttributes() {
    if (!script || !attributes) return;  // a script may have cleared the map by name
    const bool actorScript = dynamic_cast<ActorScript*>(script.get()) != nullptr;
    attributes->map.forEach([&](const std::string&, const core::Value& v) {
        auto a = v.as<Attribute>();
        if (!a || a->hidden) return;
        try {
            // An actor script was already given its actor by the factory call in initScript, so
            // that member is not overwritten.
            if (a->type == "actor" && a->fieldName == "actor" && actorScript) return;
            // The definition's field name is translated by the script itself, as the member it
            // stands for may be called something else.
            const std::string member = script->toInternalName(a->fieldName);
            const std::string& t = a->type;
            core::Value out;
            if (t == "actor" || t == "region" || t == "joint" || t == "actorgroup") {
                if (t == "joint") {
                    a->getRealValue();  // converted for its errors; no joint is written
                    return;
                }
                const core::Value real = a->getRealValue();
                Engine* e = dynamic_cast<Engine*>(engine().object().get());
                // Tests the raw text because the converted value would be Attribute's own parent,
                // which is null unless something sets it.
                if (t == "actor" && a->value.isString() && a->value.toText() == "thisactor") {
                    // "thisactor" is the owning actor (a scene behaviour has none).
                    out = core::Value(std::dynamic_pointer_cast<Actor>(parent_.lock()));
                } else {
                    // Converts the value back to an ID: the text "17" became the integer 17 and
                    // leads to getActor(17). A null value has no digits and gives ID 0.
                    const int id = Attribute::leadingInt(real.toText()).value_or(0);
                    // If the engine is gone or was never given, the member is set to null.
                    if (!e) out = core::Value();
                    else if (t == "actor") out = core::Value(e->getActor(id));
                    else if (t == "region") out = core::Value(e->getRegion(id));
                    else out = e->getGroup(id);
                }
            } else if (t == "list") {
                auto copy = core::Array::make();
                // Each script gets its own array, so adding or removing items does not alter the
                // attribute's cached value. The copy is shallow: objects inside the list are still
                // shared.
                if (core::Array* src = a->getRealValue().array()) copy->items = src->items;
                out = core::Value(copy);
            } else if (t == "map") {
                auto copy = core::StrMap::make();
                const core::Value real = a->getRealValue();
                // Anything that is not a text map leaves the copy empty, so the script still
                // receives a usable map.
                if (real.isMap())
                    static_cast<core::StrMap&>(*real.object()).map.forEach(
                        [&](const std::string& k, const core::Value& x) { copy->set(k, x); });
                out = core::Value(copy);
            } else {
                // Other types are passed on uncopied, so sounds, fonts and actor types are the
                // shared resource objects.
                out = a->getRealValue();
            }
            core::Registry::set(*script, member, out);
        } catch (const core::ScriptError& e) {
            core::log("Behavior", 140, "Could not init attribute: " + a->fieldName + " - " + e.text());
        }
    });
}

VOSTRIK_REGISTER(Behavior, "com.plindex.behavior.Behavior", "") {
    // To scripts, cls appears as the class name or null. Assigning a name goes through
    // scriptClass, so a name that is no script class leaves it null, and the existing script stays
    // until initScript runs again.
    c.constructor<core::Value, core::Value, int, std::string, std::string, bool, bool, core::Ref<core::StrMap>,
                  std::string, bool>()
        .custom("parent", [](Behavior& b) { return b.parent(); },
                [](Behavior& b, const core::Value& v) { b.setParent(v); })
        .custom("engine", [](Behavior& b) { return b.engine(); },
                [](Behavior& b, const core::Value& v) { b.setEngine(v); })
        .field("enabled", &Behavior::enabled)
        .field("drawable", &Behavior::drawable)
        .field("isEvent", &Behavior::isEvent)
        .field("ID", &Behavior::ID)
        .field("name", &Behavior::name)
        .field("type", &Behavior::type)
        .field("classname", &Behavior::classname)
        .custom("cls", [](Behavior& b) { return b.cls ? core::Value(b.cls->name) : core::Value(); },
                [](Behavior& b, const core::Value& v) { b.cls = v.isNull() ? nullptr : Behavior::scriptClass(v.toText()); })
        .field("script", &Behavior::script)
        .fieldOrNull("attributes", &Behavior::attributes)
        .method<&Behavior::initScript>("initScript", {false})
        .method<&Behavior::initAttributes>("initAttributes");
}

}  // namespace plindex

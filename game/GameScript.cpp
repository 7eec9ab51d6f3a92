/*
 * Shared helpers behind the script classes: attribute naming, control and actor queries, checked
 * number reading, and the store of attribute tables. Registration files a class's table under its
 * `ClassInfo`, and later lookups find it by that same pointer. The game attributes are read from
 * the engine at each call, so no setting is cached.
 */
#include "game/GameScript.h"

#include <cmath>
#include <map>

#include "core/Array.h"
#include "core/Value.h"
#include "engine/behavior/Behavior.h"
#include "engine/core/Engine.h"
#include "engine/models/actor/Actor.h"

namespace scripts {

namespace {
std::map<const core::ClassInfo*, std::span<const AttributeDecl>>& tables() {
    // Built on the first call, so a registration that runs during static initialisation finds the
    // map ready whatever the order of the source files.
    static std::map<const core::ClassInfo*, std::span<const AttributeDecl>> t;
    return t;
}
}  // namespace

const char* kindName(AttributeKind kind) {
    switch (kind) {
        case AttributeKind::Boolean:
            return "bool";
        case AttributeKind::Number:
            return "number";
        case AttributeKind::Text:
            return "text";
        case AttributeKind::Control:
            return "control";
        case AttributeKind::Animation:
            return "animation";
        case AttributeKind::List:
            return "list";
        case AttributeKind::Map:
            return "map";
        case AttributeKind::Actor:
            return "actor";
        case AttributeKind::Image:
            return "image";
        case AttributeKind::ThisActor:
            return "actor";
    }
    return "";
}

std::string internalName(std::string_view displayName) {
    std::string out = "_";
    // Keeps the same ASCII characters as `isInternalNameOf`; the two tests must change together,
    // or names made here stop matching the names checked at compile time.
    for (char c : displayName)
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) out += c;
    return out;
}

core::Ref<core::Array> newList() {
    return core::Array::make();
}

bool behaviorEnabled(const plindex::Script& script) {
    return script.wrapper && script.wrapper->enabled;
}

bool isControlPressed(const std::string& control) {
    return plindex::Script::isKeyPressed(control) || plindex::Script::isKeyPressed(control + " 2");
}

bool isControlDown(const std::string& control) {
    return plindex::Script::isKeyDown(control) || plindex::Script::isKeyDown(control + " 2");
}

std::vector<core::Ref<plindex::Actor>> liveActorsOfType(int typeID) {
    std::vector<core::Ref<plindex::Actor>> out;
    const core::Ref<core::Array> all =
        plindex::Script::getActorsOfType(plindex::Script::getActorType(typeID));
    if (!all) return out;
    // A value that does not convert to an actor gives null and is skipped, so callers need no null
    // check on the results.
    for (const core::Value& v : all->items)
        if (core::Ref<plindex::Actor> a = v.as<plindex::Actor>(); a && !a->dead && !a->recycled)
            out.push_back(a);
    return out;
}

std::optional<double> numberAttribute(const std::string& name) {
    const core::Value v = plindex::Script::getGameAttribute(name);
    if (!v.isNumber()) return std::nullopt;
    return v.toFloat();
}

std::optional<int> wholeNumberIn(double v, int lo, int hi) {
    const double whole = std::trunc(v);
    // The fraction is cut first, so 3.9 passes a limit of 3 and -0.5 passes a lower limit of 0.
    // NaN fails both comparisons, and the negated test turns it away before the conversion.
    if (!(whole >= lo && whole <= hi)) return std::nullopt;
    return core::truncToInt(whole);
}

double settingsVolume() {
    if (plindex::Script::asBoolean(plindex::Script::getGameAttribute("Mute"))) return 0;
    // A "Volume" of 80 gives 0.8; nothing here limits a value above 100 or below 0.
    return numberAttribute("Volume").value_or(0) / 100;
}

void moveCameraTo(double x, double y) {
    // The local reference keeps the engine alive for the whole call.
    if (const core::Ref<plindex::Engine> engine = plindex::Script::engine) engine->moveCamera(x, y);
}

std::span<const AttributeDecl> declaredAttributes(const core::ClassInfo* cls) {
    auto it = tables().find(cls);
    return it == tables().end() ? std::span<const AttributeDecl>() : it->second;
}

void fileAttributes(const core::ClassInfo* cls, std::span<const AttributeDecl> table) {
    // Filing the same class again replaces its table. The span does not own its rows, so they must
    // live as long as the map, as the static tables of `VOSTRIK_ATTRIBUTES` do.
    tables()[cls] = table;
}

}  // namespace scripts

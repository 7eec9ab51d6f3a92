// The script members that register closures in listener lists, and property-change listeners.
#include "core/Array.h"
#include "core/Closure.h"
#include "core/IntMap.h"
#include "core/Log.h"
#include "core/Registry.h"
#include "core/StrMap.h"
#include "engine/behavior/Attribute.h"
#include "engine/behavior/Behavior.h"
#include "engine/behavior/Script.h"
#include "engine/core/Engine.h"
#include "engine/core/EventMaster.h"
#include "engine/core/NativeListener.h"
#include "engine/models/actor/Actor.h"

namespace plindex {

namespace {

/// The list under a key of a map of lists, created empty on first use.
template <class Map, class Key>
core::Ref<core::Array> listIn(const core::Ref<Map>& map, const Key& key) {
    // A null map gives a null list, which `join` ignores, so a registration into a missing map is
    // dropped without an error line.
    if (!map) return nullptr;
    core::Value v = map->get(key);
    // A key with no entry and a key whose entry is something other than a list are treated alike:
    // both get a new empty list.
    if (!v.isArray()) {
        v = core::Value(core::Array::make());
        map->set(key, v);
    }
    // The returned reference shares the list stored in the map, so a push through it is seen by
    // later lookups of the same key.
    return std::static_pointer_cast<core::Array>(v.object());
}

/// The list under an integer key of an integer-keyed map of lists, created on first use.
core::Ref<core::Array> listIn(core::IntMap& map, int key) {
    core::Value v = map.table.get(key);
    if (!v.isArray()) {
        v = core::Value(core::Array::make());
        replaceKey(map, key, v);
    }
    return std::static_pointer_cast<core::Array>(v.object());
}

/// The inner map under an integer key of an integer-keyed map of maps, created on first use.
core::IntMap& mapIn(core::IntMap& map, int key) {
    core::Value v = map.table.get(key);
    if (v.kind() != core::Kind::IntMap) {
        v = core::Value(core::IntMap::make());
        replaceKey(map, key, v);
    }
    // The reference is borrowed: once `v` goes out of scope it is the outer map that keeps the
    // inner one alive, so use it at once and do not store it.
    return static_cast<core::IntMap&>(*v.object());
}

/// A list field read by name from an object of another subsystem (a region's lists).
core::Ref<core::Array> listField(core::Object& o, const char* name) {
    const core::Value v = core::Registry::get(o, name);
    // A field that is not a list comes back as null, and `join` then registers nothing.
    return v.isArray() ? std::static_pointer_cast<core::Array>(v.object()) : nullptr;
}

Engine* running() {
    // Borrowed pointer, null while there is no engine; the callers test it before use.
    return Script::engine.get();
}

}  // namespace

// A script without an actor has nothing to file with, so `join` ends after the push.
void Script::fileListener(const core::Ref<core::Array>&, const core::Value&) {}

void ActorScript::fileListener(const core::Ref<core::Array>& list, const core::Value& fn) {
    // The registration is filed with the script's own actor, which need not be the actor listened
    // to. If a script of actor A listens for the death of actor B, the closure sits in B's list
    // but is filed with A, so it goes when A goes.
    if (actor) actor->registerListener(list, fn);
}

void Script::join(const core::Ref<core::Array>& list, const core::Value& fn) {
    // With no list the filing is skipped too, so an actor never holds a registration for a list
    // that does not exist.
    if (!list) return;
    list->push(fn);
    fileListener(list, fn);
}

bool Script::missingTarget(bool isNull, const char* what) const {
    // The test result is handed back unchanged so that a caller can log and branch in one
    // condition, and dereference the target only after a false answer.
    if (isNull)
        core::log("Script", 305, "Error in " + className() + ": Cannot add listener function to null " + what + ".");
    return isNull;
}

namespace {
/// An actor type's ID or `GROUP_OFFSET` plus a group's ID: a number, or a text that starts with
/// one. Anything else (an `ActorType` object, say) would read as 0 and file the listener under
/// the wrong key, so it is reported and nothing is registered.
bool typeGroupKey(const core::Value& key, const std::string& cls, const char* member, int& out) {
    if (key.isNumber()) {
        out = key.toInt();
        return true;
    }
    // A text with no leading number falls through to the error line below, like a value of another
    // kind.
    if (key.isString()) {
        if (std::optional<int> i = Attribute::leadingInt(key.toText())) {
            out = *i;
            return true;
        }
    }
    // `out` is left as it was on this path, so a caller must not use it after a false answer.
    core::log("Script", 330, "Error in " + cls + ": " + member +
                                 " needs an actor type ID or GROUP_OFFSET plus a group ID, not " + key.toText());
    return false;
}

void addNative(int metaType, int type, const core::Value& fn) {
    Engine* e = running();
    // The list gets a `NativeListener` that holds the closure with its two type numbers. This does
    // not go through `join`, so nothing is filed with the script's actor.
    if (e && e->nativeListeners) e->nativeListeners->push(core::Value(std::make_shared<NativeListener>(metaType, type, fn)));
}
}  // namespace

void Script::addMobileKeyboardListener(int type, const core::Value& fn) {
    // Keyboard, ad and game center listeners share one engine list; the first argument is what
    // tells them apart.
    addNative(EventMaster::TYPE_KEYBOARD, type, fn);
}

void Script::addMobileAdListener(int type, const core::Value& fn) {
    addNative(EventMaster::TYPE_ADS, type, fn);
}

void Script::addGameCenterListener(int type, const core::Value& fn) {
    addNative(EventMaster::TYPE_GAMECENTER, type, fn);
}

void Script::addWhenCreatedListener(core::Ref<Actor> a, const core::Value& fn) {
    if (!missingTarget(!a, "actor")) join(a->whenCreatedListeners, fn);
}

void Script::addWhenKilledListener(core::Ref<Actor> a, const core::Value& fn) {
    if (!missingTarget(!a, "actor")) join(a->whenKilledListeners, fn);
}

void Script::addWhenUpdatedListener(core::Ref<Actor> a, const core::Value& fn) {
    if (!a)
        if (auto* self = dynamic_cast<ActorScript*>(this)) a = self->actor;
    // `a` can still be null here, for a scene script or for an actor script whose `actor` is null;
    // both then use the engine's list.
    if (a) join(a->whenUpdatedListeners, fn);
    else if (Engine* e = running()) join(e->whenUpdatedListeners, fn);
}

void Script::addWhenDrawingListener(core::Ref<Actor> a, const core::Value& fn) {
    // The target is chosen as in `addWhenUpdatedListener`: the given actor, then the script's own,
    // then the engine.
    if (!a)
        if (auto* self = dynamic_cast<ActorScript*>(this)) a = self->actor;
    if (a) join(a->whenDrawingListeners, fn);
    else if (Engine* e = running()) join(e->whenDrawingListeners, fn);
}

void Script::addActorEntersRegionListener(const core::Value& region, const core::Value& fn) {
    core::Object* r = region.object().get();
    // `missingTarget` has to be evaluated first, since the lookup dereferences `r`.
    if (!missingTarget(!r, "region")) join(listField(*r, "whenActorEntersListeners"), fn);
}

void Script::addActorExitsRegionListener(const core::Value& region, const core::Value& fn) {
    core::Object* r = region.object().get();
    if (!missingTarget(!r, "region")) join(listField(*r, "whenActorExitsListeners"), fn);
}

void Script::addActorPositionListener(core::Ref<Actor> a, const core::Value& fn) {
    if (missingTarget(!a, "actor")) return;
    join(a->positionListeners, fn);
    // The actor keeps a count beside the list, so a registration has to raise both.
    ++a->positionListenerCount;
}

void Script::addActorTypeGroupPositionListener(const core::Value& key, const core::Value& fn) {
    Engine* e = running();
    int k = 0;
    // The engine and its table are tested before the key, so a bad key is reported only when there
    // is a table to register in.
    if (!e || !e->typeGroupPositionListeners ||
        !typeGroupKey(key, className(), "addActorTypeGroupPositionListener", k))
        return;
    join(listIn(*e->typeGroupPositionListeners, k), fn);
}

void Script::addSwipeListener(const core::Value& fn) {
    // Without an engine the registration is dropped silently; the other engine-wide lists below
    // follow the same rule.
    if (Engine* e = running()) join(e->whenSwipedListeners, fn);
}

void Script::addMultiTouchStartListener(const core::Value&) {}
void Script::addMultiTouchMoveListener(const core::Value&) {}
void Script::addMultiTouchEndListener(const core::Value&) {}

void Script::addKeyStateListener(const std::string& control, const core::Value& fn) {
    Engine* e = running();
    if (!e || !e->whenKeyPressedListeners) return;
    // One list per control name: a second listener for the same control is appended to the first
    // one's list.
    join(listIn(e->whenKeyPressedListeners, control), fn);
    e->hasKeyPressedListeners = true;
}

void Script::addAnyKeyPressedListener(const core::Value& fn) {
    if (Engine* e = running()) join(e->whenAnyKeyPressedListeners, fn);
}

void Script::addAnyKeyReleasedListener(const core::Value& fn) {
    if (Engine* e = running()) join(e->whenAnyKeyReleasedListeners, fn);
}

void Script::addAnyGamepadPressedListener(const core::Value& fn) {
    if (Engine* e = running()) join(e->whenAnyGamepadPressedListeners, fn);
}

void Script::addAnyGamepadReleasedListener(const core::Value& fn) {
    if (Engine* e = running()) join(e->whenAnyGamepadReleasedListeners, fn);
}

void Script::addMousePressedListener(const core::Value& fn) {
    if (Engine* e = running()) join(e->whenMousePressedListeners, fn);
}

void Script::addMouseReleasedListener(const core::Value& fn) {
    if (Engine* e = running()) join(e->whenMouseReleasedListeners, fn);
}

void Script::addMouseMovedListener(const core::Value& fn) {
    if (Engine* e = running()) join(e->whenMouseMovedListeners, fn);
}

void Script::addMouseDraggedListener(const core::Value& fn) {
    if (Engine* e = running()) join(e->whenMouseDraggedListeners, fn);
}

void Script::addMouseOverActorListener(core::Ref<Actor> a, const core::Value& fn) {
    if (!missingTarget(!a, "actor")) join(a->mouseOverListeners, fn);
}

void Script::addCollisionListener(core::Ref<Actor> a, const core::Value& fn) {
    if (missingTarget(!a, "actor")) return;
    join(a->collisionListeners, fn);
    // The count raised is that of the actor listened to, which may differ from the script's own
    // actor.
    ++a->collisionListenerCount;
}

void Script::addSceneCollisionListener(const core::Value& key1, const core::Value& key2, const core::Value& fn) {
    Engine* e = running();
    int k1 = 0, k2 = 0;
    // Both keys are checked before the table is touched, so a bad second key leaves no half-made
    // entry under the first.
    if (!e || !e->collisionListeners || !typeGroupKey(key1, className(), "addSceneCollisionListener", k1) ||
        !typeGroupKey(key2, className(), "addSceneCollisionListener", k2))
        return;
    // Each key has its inner map from here on, the second's empty when it had none.
    mapIn(*e->collisionListeners, k2);
    // With keys 3 and 7 the closure goes into the list at [3][7] alone; the inner map of 7 exists
    // but gets no list for 3. With equal keys both lookups reach the same inner map.
    join(listIn(mapIn(*e->collisionListeners, k1), k2), fn);
    // This registration names no target actor, so the count raised is that of the script's own
    // actor; a scene script raises none.
    if (auto* self = dynamic_cast<ActorScript*>(this))
        if (self->actor) ++self->actor->collisionListenerCount;
}

void Script::addWhenTypeGroupCreatedListener(const core::Value& typeOrGroup, const core::Value& fn) {
    if (Engine* e = running()) join(listIn(e->whenTypeGroupCreatedListeners, typeOrGroup), fn);
}

void Script::addWhenTypeGroupKilledListener(const core::Value& typeOrGroup, const core::Value& fn) {
    if (Engine* e = running()) join(listIn(e->whenTypeGroupDiesListeners, typeOrGroup), fn);
}

void Script::addSoundListener(const core::Value& soundOrChannel, const core::Value& fn) {
    // One map serves both kinds of key, a sound object and a channel number.
    if (Engine* e = running()) join(listIn(e->soundListeners, soundOrChannel), fn);
}

void Script::addFocusChangeListener(const core::Value& fn) {
    if (Engine* e = running()) join(e->whenFocusChangedListeners, fn);
}

void Script::addPauseListener(const core::Value& fn) {
    if (Engine* e = running()) join(e->whenPausedListeners, fn);
}

// ---- property-change listeners ----

void Script::addPropertyChangeListener(const std::string& property, const core::Value& second,
                                       const core::Value& fn) {
    // Maps a script cleared by name are made again, as `clearListeners` makes its map.
    if (!propertyChangeListeners) propertyChangeListeners = core::StrMap::make();
    if (!equalityPairs) equalityPairs = core::ValueMap::make();
    const core::Ref<core::Array> first = listIn(propertyChangeListeners, property);
    // The push is done directly instead of through `join`, so that the closure is in its lists and
    // the pair is recorded before anything is filed. The list cannot be null, because the map was
    // ensured above.
    first->push(fn);
    core::Ref<core::Array> other;
    if (!second.isNull()) {
        // If the second name equals the first, this is the same list again and the closure stands
        // in it twice.
        other = listIn(propertyChangeListeners, second.toText());
        other->push(fn);
        // Remembers both lists under the closure, so that `propertyChanged` can take it out of the
        // second list once it has left the first.
        equalityPairs->set(fn, core::Value(core::Array::make({core::Value(first), core::Value(other)})));
    }
    fileListener(first, fn);
    if (other) fileListener(other, fn);
    // Until this is set `propertyChanged` returns at once, so scripts that watch nothing pay
    // almost nothing per change.
    checkProperties = true;
}

void Script::propertyChanged(const std::string& property, const core::Value& value) {
    if (!checkProperties || !propertyChangeListeners) return;
    // This value keeps the list alive during the loop even if a closure clears or replaces the
    // map; the raw `list` pointer relies on it.
    const core::Value listValue = propertyChangeListeners->get(property);
    core::Array* list = listValue.array();
    if (!list) return;
    // The length is read again on each pass, so a closure appended by a listener is called in the
    // same run.
    for (int i = 0; i < list->length(); ++i) {
        try {
            // A copy, because the closure may take itself out of the list while it runs and is
            // still needed for the checks after the call.
            const core::Value f = list->items[size_t(i)];
            core::Closure* c = f.closure();
            // Thrown inside the loop's own try block, so a bad entry is logged and the remaining
            // listeners still run.
            if (!c) throw core::ScriptError(f.isNull() ? "Null Function Pointer" : "Not a function: " + f.toText());
            c->call({value, listValue});
            // A closure that removed itself has moved the later ones down by one, so the index
            // steps back. With [a, b, c] and a gone after its call at 0, the list is [b, c] and
            // the next pass calls b at 0 instead of skipping to c.
            if (!list->contains(f)) {
                --i;
                const core::Value pair = equalityPairs ? equalityPairs->get(f) : core::Value();
                // A closure watching two properties that has left this list is taken out of the
                // other one as well, and its pair is forgotten, so a change of the other property
                // no longer calls it.
                if (core::Array* lists = pair.array()) {
                    for (const core::Value& l : lists->items)
                        if (core::Array* other = l.array(); other && other != list) other->remove(f);
                    equalityPairs->remove(f);
                }
            }
        } catch (const core::ScriptError& e) {
            core::log("Script", 361, e.text());
        }
    }
}

}  // namespace plindex

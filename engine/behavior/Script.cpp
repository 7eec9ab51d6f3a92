/*
 * Implements the common base of behaviour scripts and its actor and scene variants, and registers
 * all three for access by name. A script reaches its behaviour through `wrapper`; scene-level
 * requests go to the shared static `engine`, while actor scripts pass theirs to their own actor.
 * Collision helpers turn a fixture or a collision record into a group. The statics are shared by
 * all scripts, and `resetStatics` must have run before code relies on the scratch objects among
 * them.
 */
#include "engine/behavior/Script.h"

#include <optional>

#include "core/Array.h"
#include "core/Closure.h"
#include "core/Log.h"
#include "core/Registry.h"
#include "core/StrMap.h"
#include "engine/behavior/Behavior.h"
#include "engine/behavior/BehaviorManager.h"
#include "engine/behavior/TimedTask.h"
#include "engine/core/Engine.h"
#include "engine/graphics/transitions/Transition.h"
#include "engine/models/GameModel.h"
#include "engine/models/Scene.h"
#include "engine/models/actor/Actor.h"
#include "engine/models/actor/ActorType.h"
#include "engine/models/actor/Collision.h"
#include "engine/models/actor/Group.h"
#include "engine/models/collision/Grid.h"
#include "engine/models/scene/Region.h"
#include "engine/models/scene/layers/RegularLayer.h"
#include "engine/physics/PhysicsNatives.h"
#include "engine/script/ScriptMediaTypes.h"
#include "physics/common/math/P2Vec2.h"
#include "physics/dynamics/P2Body.h"
#include "physics/dynamics/P2Fixture.h"
#include "platform/geom/Matrix.h"
#include "platform/geom/Point.h"
#include "platform/geom/Rectangle.h"
#include "platform/tween/Easing.h"
#include "platform/tween/Tween.h"
#include "platform/tween/Tweener.h"

namespace plindex {

// The maps exist from the start because `mapNames` writes to `nameMap` without testing it, and a
// derived constructor may call it at once.
Script::Script()
    : propertyChangeListeners(core::StrMap::make()),
      equalityPairs(core::ValueMap::make()),
      nameMap(core::StrMap::make()) {}

// Fills the table that `toInternalName` reads; a display name given twice keeps the later member.
void Script::mapNames(std::initializer_list<std::pair<const char*, const char*>> names) {
    for (const auto& [display, member] : names) nameMap->set(display, core::Value(member));
}

// The behaviour's registered class name comes first; a script without a wrapper falls back to its
// class info, and to empty text if it has none.
std::string Script::className() const {
    return wrapper ? wrapper->classname : std::string(classInfo() ? classInfo()->name : "");
}

// An unmapped name passes through unchanged. After `mapNames({{"Move Speed", "_speed"}})`, "Move
// Speed" gives "_speed", while "health" gives "health".
std::string Script::toInternalName(const std::string& name) {
    const core::Value v = nameMap ? nameMap->get(name) : core::Value();
    return v.isNull() ? name : v.toText();
}

// Empty hook for derived scripts: the manager calls it when a message matches no callable member,
// or when the member called throws a script error.
void Script::forwardMessage(const std::string&) {}

// Puts a new map in place instead of emptying the old one, so code still holding the old map keeps
// its entries.
void Script::clearListeners() {
    propertyChangeListeners = core::StrMap::make();
}

namespace {

/// The group ID that one side of a collision reports: the record's group for that side without
/// physics; else the fixture's group, or for a fixture that takes its actor's group, the group of
/// the actor its body carries. Empty when it cannot be told.
std::optional<int> sideGroupID(Actor* actor, const physics::P2Fixture* fixture, const Collision* record) {
    if (Engine::NO_PHYSICS) {
        if (!record) return std::nullopt;
        // Whatever is not `actorA` counts as side B. With `groupA` 3 and `groupB` 5, passing
        // `actorA` gives 3 and passing the other actor gives 5.
        return record->actorA.get() == actor ? record->groupA : record->groupB;
    }
    // With physics on, a missing fixture is logged but still answered from the actor when there is
    // one.
    if (!fixture) {
        core::log("Script", 420, "internalGetGroup - Warning - null shape passed in");
        return actor ? std::optional<int>(actor->getGroupID()) : std::nullopt;
    }
    // `INHERIT_ID` is a marker, not a real group, so the group has to be read from the actor that
    // owns the body.
    if (fixture->groupID == GameModel::INHERIT_ID) {
        if (const physics::P2Body* body = fixture->getBody()) {
            // The body's user data need not be an `Actor`; the checked cast turns anything else
            // into an empty answer.
            const auto* owner = dynamic_cast<const Actor*>(body->getUserData());
            return owner ? std::optional<int>(owner->groupID) : std::nullopt;
        }
        core::log("Script", 431,
                  "internalGetGroup - Warning - shape inherits groupID from actor but is not attached to a body");
    }
    return fixture->groupID;
}

}  // namespace

// Gives the group object for scripts, where `otherGroupID` gives the bare number. Null means that
// no engine is set or the group cannot be told.
core::Value Script::internalGetGroup(core::Ref<Actor> actor, const core::Value& shape, const core::Value& collision) {
    Engine* e = engine.get();
    if (!e) return core::Value();
    // Which inputs matter depends on the mode: without physics the shape is ignored and the record
    // decides, with physics the record is ignored.
    const std::optional<int> id = sideGroupID(actor.get(), core::Conv<physics::P2Fixture*>::from(shape),
                                              collision.as<Collision>().get());
    return id ? e->getGroup(*id) : core::Value();
}

int Script::otherGroupID(const core::Ref<Collision>& event) {
    if (!event || !engine) return -1;
    // An undecided group becomes -1, the same answer as for a missing event or engine, so callers
    // have one failure value to test.
    return sideGroupID(event->otherActor.get(), event->otherShape, event.get()).value_or(-1);
}

// Works by name on the scene's manager, so it hits this script's behaviour only while names there
// are unique. The member now running still finishes; `enabled` is tested before the next delivery.
void Script::disableThisBehavior() {
    if (engine && engine->behaviors && wrapper) engine->behaviors->disableBehavior(wrapper->name);
}

// The name goes to the tween as given, without `toInternalName`, so it must be the member's name
// and not its display name. The script must already be owned by a shared pointer, because
// `shared_from_this` throws otherwise.
void Script::tweenNumber(const std::string& name, double target, double duration, const core::Value& easing) {
    // The tween drives the member the caller names: the only member of the script that makes sense.
    core::Ref<platform::Tween> t = platform::Tweener::shared().to(
        std::static_pointer_cast<core::Object>(shared_from_this()), duration, {{name, target}}, true);
    // An `easing` value that is not an `Easing` arrives here as null.
    if (t) t->ease(easing.as<platform::Easing>());
}

// Inside the initializer `actor` means the parameter, which is moved into the member. The script
// thereby shares ownership of its actor for as long as it holds the reference.
ActorScript::ActorScript(core::Ref<Actor> actor) : actor(std::move(actor)) {}

// An actor's behaviours are in the actor's care and not in the scene's manager, so the base
// version would look in the wrong place.
void ActorScript::disableThisBehavior() {
    if (actor && wrapper) actor->disableBehavior(wrapper->name);
}

// Reads an attribute of any behaviour of the same actor by behaviour name; a script without an
// actor gets null.
core::Value ActorScript::getValue(const std::string& behaviorName, const std::string& attributeName) {
    return actor ? actor->getValue(behaviorName, attributeName) : core::Value();
}

void ActorScript::setValue(const std::string& behaviorName, const std::string& attributeName,
                           const core::Value& value) {
    if (actor) actor->setValue(behaviorName, attributeName, value);
}

// Passes the message to the actor, handing over the argument array; without an actor the result is
// null.
core::Value ActorScript::shout(const std::string& msg, core::Ref<core::Array> args) {
    return actor ? actor->shout(msg, std::move(args)) : core::Value();
}

// Returns the state shared by all scripts to its starting values. Since `engine` becomes null,
// group lookups answer null or -1 until an engine is set again.
void Script::resetStatics() {
    engine = nullptr;
    // These numbers are registered as ordinary static fields that can be written by name, so a
    // reset has to put them back.
    FRONT = 0;
    MIDDLE = 1;
    BACK = 2;
    CHANNELS = 32;
    lastCreatedActor = nullptr;
    lastCreatedJoint = lastCreatedTerrainRegion = core::Value();
    lastCreatedRegion = nullptr;
    forgetReportedLayers();
    mpx = mpy = mrx = mry = 0;
    // The scratch objects are replaced, not cleared, so a reference kept from before the reset no
    // longer shares data with the scripts.
    dummyVec = std::make_shared<physics::P2Vec2>(0, 0);
    drawData = core::Array::make();
    ma = std::make_shared<platform::Matrix>();
    dummyRect = std::make_shared<platform::Rectangle>(0, 0, 1, 1);
    dummyPoint = std::make_shared<platform::Point>(0, 0);
}

// Fills in just the scratch objects that are null and leaves existing ones with their contents,
// unlike `resetStatics`, which replaces them all.
void Script::keepScratch() {
    if (!drawData) drawData = core::Array::make();
    if (!ma) ma = std::make_shared<platform::Matrix>();
    if (!dummyRect) dummyRect = std::make_shared<platform::Rectangle>(0, 0, 1, 1);
    if (!dummyPoint) dummyPoint = std::make_shared<platform::Point>(0, 0);
}

// The texts here are what messages, attribute access and derived registrations match against, so
// renaming a C++ member is harmless only while its text stays the same.
VOSTRIK_REGISTER(Script, "com.plindex.behavior.Script", "") {
    using S = Script;
    c.constructor<>()
        .field("wrapper", &S::wrapper)
        .fieldOrNull("propertyChangeListeners", &S::propertyChangeListeners)
        .fieldOrNull("equalityPairs", &S::equalityPairs)
        .field("checkProperties", &S::checkProperties)
        .field("nameMap", &S::nameMap)
        .field("scriptInit", &S::scriptInit)
        .method<&S::toInternalName>("toInternalName")
        .method<&S::forwardMessage>("forwardMessage")
        .method<&S::clearListeners>("clearListeners")
        .method<&S::internalGetGroup>("internalGetGroup")
        .method<&S::init>("init")
        .method<&S::addMobileKeyboardListener>("addMobileKeyboardListener")
        .method<&S::addMobileAdListener>("addMobileAdListener")
        .method<&S::addGameCenterListener>("addGameCenterListener")
        .method<&S::addWhenCreatedListener>("addWhenCreatedListener")
        .method<&S::addWhenKilledListener>("addWhenKilledListener")
        .method<&S::addWhenUpdatedListener>("addWhenUpdatedListener")
        .method<&S::addWhenDrawingListener>("addWhenDrawingListener")
        .method<&S::addActorEntersRegionListener>("addActorEntersRegionListener")
        .method<&S::addActorExitsRegionListener>("addActorExitsRegionListener")
        .method<&S::addActorPositionListener>("addActorPositionListener")
        .method<&S::addActorTypeGroupPositionListener>("addActorTypeGroupPositionListener")
        .method<&S::addSwipeListener>("addSwipeListener")
        .method<&S::addMultiTouchStartListener>("addMultiTouchStartListener")
        .method<&S::addMultiTouchMoveListener>("addMultiTouchMoveListener")
        .method<&S::addMultiTouchEndListener>("addMultiTouchEndListener")
        .method<&S::addKeyStateListener>("addKeyStateListener")
        .method<&S::addAnyKeyPressedListener>("addAnyKeyPressedListener")
        .method<&S::addAnyKeyReleasedListener>("addAnyKeyReleasedListener")
        .method<&S::addAnyGamepadPressedListener>("addAnyGamepadPressedListener")
        .method<&S::addAnyGamepadReleasedListener>("addAnyGamepadReleasedListener")
        .method<&S::addMousePressedListener>("addMousePressedListener")
        .method<&S::addMouseReleasedListener>("addMouseReleasedListener")
        .method<&S::addMouseMovedListener>("addMouseMovedListener")
        .method<&S::addMouseDraggedListener>("addMouseDraggedListener")
        .method<&S::addMouseOverActorListener>("addMouseOverActorListener")
        .method<&S::addPropertyChangeListener>("addPropertyChangeListener")
        .method<&S::propertyChanged>("propertyChanged")
        .method<&S::addCollisionListener>("addCollisionListener")
        .method<&S::addSceneCollisionListener>("addSceneCollisionListener")
        .method<&S::addWhenTypeGroupCreatedListener>("addWhenTypeGroupCreatedListener")
        .method<&S::addWhenTypeGroupKilledListener>("addWhenTypeGroupKilledListener")
        .method<&S::addSoundListener>("addSoundListener")
        .method<&S::addFocusChangeListener>("addFocusChangeListener")
        .method<&S::addPauseListener>("addPauseListener")
        .method<&S::disableThisBehavior>("disableThisBehavior")
        .method<&S::tweenNumber>("tweenNumber", {1.0, core::Value()})
        .staticField("engine", &S::engine)
        .staticField("FRONT", &S::FRONT)
        .staticField("MIDDLE", &S::MIDDLE)
        .staticField("BACK", &S::BACK)
        // The engine makes a channel for each number at start and walks them all to stop,
        // pause or find a free one: a count within the engine's cap on what it makes at once.
        .staticFieldIn("CHANNELS", &S::CHANNELS, 0, int(Grid::kMaxCells))
        .staticField("lastCreatedActor", &S::lastCreatedActor)
        .staticField("lastCreatedJoint", &S::lastCreatedJoint)
        .staticField("lastCreatedRegion", &S::lastCreatedRegion)
        .staticField("lastCreatedTerrainRegion", &S::lastCreatedTerrainRegion)
        .staticField("mpx", &S::mpx)
        .staticField("mpy", &S::mpy)
        .staticField("mrx", &S::mrx)
        .staticField("mry", &S::mry)
        .staticFieldOrNull("dummyVec", &S::dummyVec)
        .staticFieldOrNull("drawData", &S::drawData)
        .staticFieldOrNull("ma", &S::ma)
        .staticFieldOrNull("dummyRect", &S::dummyRect)
        .staticFieldOrNull("dummyPoint", &S::dummyPoint)
        .staticInit([] { Script::resetStatics(); });
// Expands once for each entry of the `VOSTRIK_SCRIPT_STATICS` list, registering the function under
// its own C++ name. `params` is not used here, and the remaining arguments go into the braces
// after the name.
#define VOSTRIK_REGISTER_SCRIPT_STATIC(R, name, params, ...) c.staticMethod<&S::name>(#name, {__VA_ARGS__});
    VOSTRIK_SCRIPT_STATICS(VOSTRIK_REGISTER_SCRIPT_STATIC)
#undef VOSTRIK_REGISTER_SCRIPT_STATIC
}

// Names `Script` as its base by text, which must match the name registered above for the inherited
// members to be found.
VOSTRIK_REGISTER(ActorScript, "com.plindex.behavior.ActorScript", "com.plindex.behavior.Script") {
    c.constructor<core::Ref<Actor>>()
        .field("actor", &ActorScript::actor)
        .method<&ActorScript::getValue>("getValue")
        .method<&ActorScript::setValue>("setValue")
        .method<&ActorScript::shout>("shout");
}

// Registers no members of its own; what a scene script offers by name comes from `Script`, whose
// `disableThisBehavior` already targets the scene's manager.
VOSTRIK_REGISTER(SceneScript, "com.plindex.behavior.SceneScript", "com.plindex.behavior.Script") {
    c.constructor<>();
}

}  // namespace plindex

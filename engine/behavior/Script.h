#pragma once
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>

#include "core/Class.h"
#include "core/Value.h"
#include "engine/core/Forward.h"
#include "engine/script/ScriptInterface.h"

namespace platform {
class Matrix;
class Point;
class Rectangle;
}

namespace plindex {

class Behavior;
class Collision;
class Engine;

/// Base of every game script. A script belongs to one `Behavior` (`wrapper`), receives its
/// attribute values in members registered by name, registers closures in the engine's, actors'
/// and regions' listener lists (a closure made with `core::closure(this, &T::m)` is removed by the
/// same expression) and runs its "when created" code in `init`. Its statics are the static
/// script interface (engine/script/ScriptInterface.h), called directly by the game's scripts and
/// by name from data and closures.
class Script : public core::Object {
    VOSTRIK_CLASS(Script)
    Script();

    /// The behaviour that owns the script; null for the stand-in of a missing script class.
    core::Ref<Behavior> wrapper;
    /// Property name to the closures watching it.
    core::Ref<core::StrMap> propertyChangeListeners;
    /// Closure (by identity) to the two lists of a two-property registration.
    core::Ref<core::ValueMap> equalityPairs;
    bool checkProperties = false;
    /// Attribute display name to member name ("Speed" to "_Speed").
    core::Ref<core::StrMap> nameMap;
    /// True once `init` completed without a thrown text.
    bool scriptInit = false;

    /// The name map's entry for the name, else the name itself.
    virtual std::string toInternalName(const std::string& name);
    /// Receives a message for which the script has no member; does nothing.
    virtual void forwardMessage(const std::string& msg);
    /// Forgets every property-change listener.
    virtual void clearListeners();
    /// The group to report for one side of a collision: from the collision record without
    /// physics, else from the fixture (`shape`) or its body's actor.
    virtual core::Value internalGetGroup(core::Ref<Actor> actor, const core::Value& shape,
                                         const core::Value& collision);
    /// The ID of the group of the record's other side, as `internalGetGroup` finds it for
    /// `otherActor` and `otherShape`; -1 when it cannot be told (no record, no engine, or a shape
    /// that takes the group of a body that carries no actor).
    int otherGroupID(const core::Ref<Collision>& event);
    /// The script's "when created" code; registers its listeners.
    virtual void init() {}

    // Listener registration: the closure joins the named list; an actor's script also files it
    // with its actor, so the actor's death takes it out again.
    virtual void addMobileKeyboardListener(int type, const core::Value& fn);
    virtual void addMobileAdListener(int type, const core::Value& fn);
    virtual void addGameCenterListener(int type, const core::Value& fn);
    virtual void addWhenCreatedListener(core::Ref<Actor> a, const core::Value& fn);
    virtual void addWhenKilledListener(core::Ref<Actor> a, const core::Value& fn);
    /// Null actor: the script's own actor (actor scripts) or the engine's list (scene scripts).
    virtual void addWhenUpdatedListener(core::Ref<Actor> a, const core::Value& fn);
    virtual void addWhenDrawingListener(core::Ref<Actor> a, const core::Value& fn);
    virtual void addActorEntersRegionListener(const core::Value& region, const core::Value& fn);
    virtual void addActorExitsRegionListener(const core::Value& region, const core::Value& fn);
    virtual void addActorPositionListener(core::Ref<Actor> a, const core::Value& fn);
    /// `key`: an actor type's ID, or `Actor::GROUP_OFFSET` plus a group's ID (a number).
    virtual void addActorTypeGroupPositionListener(const core::Value& key, const core::Value& fn);
    virtual void addSwipeListener(const core::Value& fn);
    /// Touch listeners are not supported on this platform: they register nothing.
    virtual void addMultiTouchStartListener(const core::Value& fn);
    virtual void addMultiTouchMoveListener(const core::Value& fn);
    virtual void addMultiTouchEndListener(const core::Value& fn);
    virtual void addKeyStateListener(const std::string& control, const core::Value& fn);
    virtual void addAnyKeyPressedListener(const core::Value& fn);
    virtual void addAnyKeyReleasedListener(const core::Value& fn);
    virtual void addAnyGamepadPressedListener(const core::Value& fn);
    virtual void addAnyGamepadReleasedListener(const core::Value& fn);
    virtual void addMousePressedListener(const core::Value& fn);
    virtual void addMouseReleasedListener(const core::Value& fn);
    virtual void addMouseMovedListener(const core::Value& fn);
    virtual void addMouseDraggedListener(const core::Value& fn);
    virtual void addMouseOverActorListener(core::Ref<Actor> a, const core::Value& fn);
    /// Watches a property of this script (and a second one when `second` is a name).
    virtual void addPropertyChangeListener(const std::string& property, const core::Value& second,
                                           const core::Value& fn);
    /// Calls the closures watching the property with the new value.
    virtual void propertyChanged(const std::string& property, const core::Value& value);
    virtual void addCollisionListener(core::Ref<Actor> a, const core::Value& fn);
    /// Keys as for `addActorTypeGroupPositionListener`.
    virtual void addSceneCollisionListener(const core::Value& key1, const core::Value& key2, const core::Value& fn);
    /// `typeOrGroup`: the `ActorType` or `Group` object itself.
    virtual void addWhenTypeGroupCreatedListener(const core::Value& typeOrGroup, const core::Value& fn);
    virtual void addWhenTypeGroupKilledListener(const core::Value& typeOrGroup, const core::Value& fn);
    /// `soundOrChannel`: a `Sound` or a channel number.
    virtual void addSoundListener(const core::Value& soundOrChannel, const core::Value& fn);
    virtual void addFocusChangeListener(const core::Value& fn);
    virtual void addPauseListener(const core::Value& fn);
    /// Disables this script's behaviour in its owner's manager.
    virtual void disableThisBehavior();
    /// Tweens this script's member `name` to `target` over `duration` s (linear without easing).
    virtual void tweenNumber(const std::string& name, double target, double duration = 1,
                             const core::Value& easing = core::Value());

    // ---- statics: fields ----
    static inline core::Ref<Engine> engine;  ///< the running engine
    static inline int FRONT = 0, MIDDLE = 1, BACK = 2;  ///< layer positions for actor creation
    static inline int CHANNELS = 32;  ///< number of sound channels
    static inline core::Ref<Actor> lastCreatedActor;
    static inline core::Value lastCreatedJoint, lastCreatedTerrainRegion;
    static inline core::Ref<Region> lastCreatedRegion;
    /// Stage position (truncated) of the last mouse press and of the last mouse release.
    static inline double mpx = 0, mpy = 0, mrx = 0, mry = 0;
    /// The vector `getGravity` answers while there is no world (the same object every time).
    static inline std::shared_ptr<physics::P2Vec2> dummyVec;
    static inline core::Ref<core::Array> drawData;     ///< scratch numbers of the image statics
    static inline core::Ref<platform::Matrix> ma;      ///< scratch matrix of the image statics
    static inline core::Ref<platform::Rectangle> dummyRect;  ///< scratch rectangle of the image statics
    static inline core::Ref<platform::Point> dummyPoint;     ///< scratch point of the image statics
    /// The base 64 alphabet and padding; not reachable by name.
    static constexpr const char* BASE_64_ENCODINGS = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    static constexpr const char* BASE_64_PADDING = "=";

    // ---- statics: the interface ----
#define VOSTRIK_DECLARE_SCRIPT_STATIC(R, name, params, ...) static R name params;
    VOSTRIK_SCRIPT_STATICS(VOSTRIK_DECLARE_SCRIPT_STATIC)
#undef VOSTRIK_DECLARE_SCRIPT_STATIC

    /// Puts every static back to its start value.
    static void resetStatics();
    /// Makes the image statics' scratch objects again where a script cleared them by name.
    static void keepScratch();

private:
    /// Forgets which unknown layers were reported.
    static void forgetReportedLayers();

protected:
    /// Fills the name map: {{"Speed", "_Speed"}, ...}.
    void mapNames(std::initializer_list<std::pair<const char*, const char*>> names);
    /// Files a registration with the script's actor (actor scripts only).
    virtual void fileListener(const core::Ref<core::Array>& list, const core::Value& fn);
    /// Appends the closure to the list and files the registration.
    void join(const core::Ref<core::Array>& list, const core::Value& fn);
    /// Logs the null-target error line naming this script's class; true when `isNull`.
    bool missingTarget(bool isNull, const char* what) const;
    /// The script's class name for error lines.
    std::string className() const;
};

/// A script attached to an actor.
class ActorScript : public Script {
    VOSTRIK_CLASS(ActorScript)
    explicit ActorScript(core::Ref<Actor> actor);

    core::Ref<Actor> actor;

    void disableThisBehavior() override;
    core::Value getValue(const std::string& behaviorName, const std::string& attributeName);
    void setValue(const std::string& behaviorName, const std::string& attributeName, const core::Value& value);
    core::Value shout(const std::string& msg, core::Ref<core::Array> args = nullptr);

protected:
    void fileListener(const core::Ref<core::Array>& list, const core::Value& fn) override;
};

/// A script of the scene; a plain one stands in for a script class missing from the registry.
class SceneScript : public Script {
    VOSTRIK_CLASS(SceneScript)
    SceneScript() = default;
};

}  // namespace plindex

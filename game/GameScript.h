#pragma once
// The base of the game's script classes. A class reads:
//
//   class Design_66_66_Enemies : public ActorGameScript<Design_66_66_Enemies> {
//       VOSTRIK_GAME_SCRIPT(Design_66_66_Enemies)
//       VOSTRIK_ATTRIBUTES((actor, "Actor", ThisActor, ),
//                          (Health, "Health", Number, 0), ...)
//       virtual void _customEvent_death();
//       VOSTRIK_CUSTOM(_customEvent_death)
//       void init() override;
//   };
//
// and registers in its .cpp with `VOSTRIK_GAME_SCRIPT_REGISTRATION(Design_66_66_Enemies)`
// (game/ScriptRegistration.h). The base adds no virtual operation, so a class's operations are
// the script base's with `init` and `forwardMessage` replaced, then its own custom members.
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/Closure.h"
#include "engine/behavior/Script.h"
#include "game/AttributeDecl.h"

namespace core {
struct ClassInfo;
template <class T>
class ClassBuilder;
}  // namespace core

namespace plindex {
class BitmapWrapper;
}

namespace scripts {

/// A new empty list (the starting value of list attributes).
core::Ref<core::Array> newList();
/// True while the script's own behaviour is enabled (false without a behaviour).
bool behaviorEnabled(const plindex::Script& script);

/// True in the step in which the control or its second binding (its name + " 2", "G Left 2" for
/// "G Left") went down.
bool isControlPressed(const std::string& control);
/// True while the control or its second binding is held.
bool isControlDown(const std::string& control);
/// The actors of an actor type that are neither dead nor recycled, in the engine's order.
std::vector<core::Ref<plindex::Actor>> liveActorsOfType(int typeID);
/// The game attribute's value when it is a number (integer or floating point); none otherwise.
std::optional<double> numberAttribute(const std::string& name);
/// A number a script or the game's data hands over, taken as a whole number from `lo` to `hi`:
/// its whole part (towards 0), converted as the engine converts numbers (`core::truncToInt`); none
/// for a number outside the range or no number at all, which the game takes as no such entry (no
/// row, no press, no move). Every index, count or integer the scripts take from a number goes
/// through it.
std::optional<int> wholeNumberIn(double v, int lo, int hi);
/// The level for every sound channel that the player's settings ask for: "Volume" / 100 (0 when
/// it is not a number), or 0 while "Mute" holds true.
double settingsVolume();
/// Centres the running game's camera on (x, y); with no game running there is no camera to move.
void moveCameraTo(double x, double y);

/// Registers a game script's own operation `M` by name (game/ScriptRegistration.h).
template <auto M, class T>
void attachedOnly(core::ClassBuilder<T>& c, const char* name);

/// The attribute table filed for a registered game script class; empty for any other class.
std::span<const AttributeDecl> declaredAttributes(const core::ClassInfo* cls);
/// Files a class's attribute table (done by its registration).
void fileAttributes(const core::ClassInfo* cls, std::span<const AttributeDecl> table);

/// The base of a game script class `Self` deriving from the script base `Base` (`ActorScript` or
/// `SceneScript`): the constructor the behaviour layer calls, the name map from the class's
/// attribute table, the empty `forwardMessage`, and one-line listener and task registration.
template <class Self, class Base>
class GameScript : public Base {
public:
    using GameBase = GameScript;
    static constexpr bool isActorScript = std::is_base_of_v<plindex::ActorScript, Base>;

    /// (0, the owning actor, the engine): the integer and the engine are not used.
    GameScript(int, core::Ref<plindex::Actor> actor, core::Value) requires isActorScript
        : Base(std::move(actor)) {
        mapAttributes();
    }
    /// (0, the engine): neither is used.
    GameScript(int, core::Value) requires(!isActorScript) { mapAttributes(); }

    /// A class without attributes has an empty table.
    static std::span<const AttributeDecl> attributes() { return {}; }
    template <class B>
    static void describeAttributes(B&) {}
    template <class B>
    static void describeCustom(B&) {}

    void init() override {}
    /// Messages that name no member end here and do nothing.
    void forwardMessage(const std::string&) override {}

protected:
    // Listeners. Each handler does nothing while the script's behaviour is disabled; it may take
    // fewer parameters than its list passes (the step length, the collision record, ...).

    /// Every step: with the script's actor (actor scripts) or the scene (scene scripts).
    template <class F>
    void onUpdate(F&& f) {
        this->addWhenUpdatedListener(nullptr, guarded(std::forward<F>(f)));
    }
    /// When the script's actor (actor scripts) or the scene (scene scripts) is drawn: (G, x, y).
    template <class F>
    void onDraw(F&& f) {
        this->addWhenDrawingListener(nullptr, guarded(std::forward<F>(f)));
    }
    /// Every collision of the script's own actor: (collision record).
    template <class F>
    requires isActorScript void onCollision(F&& f) {
        this->addCollisionListener(this->actor, guarded(std::forward<F>(f)));
    }
    /// Any key going down: (the display layer's key event).
    template <class F>
    void onAnyKeyPressed(F&& f) {
        this->addAnyKeyPressedListener(guarded(std::forward<F>(f)));
    }
    /// Any gamepad input going down: (its input id text).
    template <class F>
    void onAnyGamepadPressed(F&& f) {
        this->addAnyGamepadPressedListener(guarded(std::forward<F>(f)));
    }
    /// The mouse state over an actor.
    template <class F>
    void onMouseOverActor(core::Ref<plindex::Actor> a, F&& f) {
        this->addMouseOverActorListener(std::move(a), guarded(std::forward<F>(f)));
    }
    template <class F>
    void onMultiTouchStart(F&& f) {
        this->addMultiTouchStartListener(guarded(std::forward<F>(f)));
    }
    template <class F>
    void onMultiTouchMove(F&& f) {
        this->addMultiTouchMoveListener(guarded(std::forward<F>(f)));
    }
    template <class F>
    void onMultiTouchEnd(F&& f) {
        this->addMultiTouchEndListener(guarded(std::forward<F>(f)));
    }

    // Timed tasks (they run whether the behaviour is enabled or not); the body may take its task.

    /// Once after `ms` milliseconds, bound to the script's actor (none for scene scripts).
    template <class F>
    core::Ref<plindex::TimedTask> later(double ms, F&& f) {
        return plindex::Script::runLater(ms, task(std::forward<F>(f)), ownActor());
    }
    /// Once after `ms` milliseconds, bound to `a` (null: to no actor).
    template <class F>
    core::Ref<plindex::TimedTask> later(double ms, core::Ref<plindex::Actor> a, F&& f) {
        return plindex::Script::runLater(ms, task(std::forward<F>(f)), std::move(a));
    }
    /// Every `ms` milliseconds, first after one interval, bound to the script's actor (none for
    /// scene scripts).
    template <class F>
    core::Ref<plindex::TimedTask> every(double ms, F&& f) {
        return plindex::Script::runPeriodically(ms, task(std::forward<F>(f)), ownActor());
    }
    template <class F>
    core::Ref<plindex::TimedTask> every(double ms, core::Ref<plindex::Actor> a, F&& f) {
        return plindex::Script::runPeriodically(ms, task(std::forward<F>(f)), std::move(a));
    }

private:
    void mapAttributes() {
        for (const AttributeDecl& a : Self::attributes()) this->nameMap->set(a.displayName, a.internalName);
    }
    core::Ref<plindex::Actor> ownActor() const {
        if constexpr (isActorScript)
            return this->actor;
        else
            return nullptr;
    }
    core::Ref<core::Object> self() {
        return std::static_pointer_cast<core::Object>(this->shared_from_this());
    }
    /// A closure bound to the script that runs `f` only while the behaviour is enabled.
    template <class F>
    core::Value guarded(F&& f) {
        auto body = core::detail::toFn(std::forward<F>(f));
        const plindex::Script* script = this;
        return core::Value(
            core::Closure::make(self(), core::fnId(&core::detail::TypeTag<std::decay_t<F>>::id),
                                [script, body = std::move(body)](std::span<const core::Value> args) mutable {
                                    return behaviorEnabled(*script) ? body(args) : core::Value();
                                }));
    }
    /// A closure bound to the script that runs `f`.
    template <class F>
    core::Value task(F&& f) {
        return core::Value(core::Closure::make(self(),
                                               core::fnId(&core::detail::TypeTag<std::decay_t<F>>::id),
                                               core::detail::toFn(std::forward<F>(f))));
    }
};

template <class Self>
using ActorGameScript = GameScript<Self, plindex::ActorScript>;
template <class Self>
using SceneGameScript = GameScript<Self, plindex::SceneScript>;

}  // namespace scripts

/// Opens a game script class's body: its registry hooks and its constructors.
#define VOSTRIK_GAME_SCRIPT(T) \
    VOSTRIK_CLASS(T)           \
    using Self = T;            \
    using GameBase::GameBase;

/*
 * Free functions that join the static Input handlers to the engine's state and to the display
 * layer's events. The hook functions attach listeners to the stage and record them in one table,
 * which `unhookAll` later walks to take them off again. From then on stage events reach the Input
 * handlers directly, except that touches also feed a swipe recogniser, which calls `Input::swipe`
 * itself. The event readers turn a dynamic event value into plain numbers, with a fallback for a
 * value of another type. The stage has to exist before hooking, since without it nothing is
 * attached or recorded.
 */
#include "engine/input/InputLink.h"

#include "core/Array.h"
#include "core/Closure.h"
#include "core/Fatal.h"
#include "core/StrMap.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/utils/SavedMaps.h"
#include "platform/app/Application.h"
#include "platform/assets/AssetLibrary.h"
#include "platform/display/BitmapData.h"
#include "platform/display/JoystickEvent.h"
#include "platform/display/KeyboardEvent.h"
#include "platform/display/MouseEvent.h"
#include "platform/display/Stage.h"
#include "platform/display/TouchEvent.h"
#include "platform/geom/Point.h"
#include "platform/gesture/SwipeRecognizer.h"

namespace plindex::link {

using core::Value;

// Picks one of the engine's listener lists by its enum value. Without an engine the result is an
// empty Value, so callers must cope with that as well as with a list.
Value engineList(List which) {
    Engine* e = Engine::engine.get();
    if (!e) return Value();
    switch (which) {
        case List::AnyKeyPressed:
            return Value(e->whenAnyKeyPressedListeners);
        case List::AnyKeyReleased:
            return Value(e->whenAnyKeyReleasedListeners);
        case List::AnyGamepadPressed:
            return Value(e->whenAnyGamepadPressedListeners);
        case List::AnyGamepadReleased:
            return Value(e->whenAnyGamepadReleasedListeners);
        case List::TouchStart:
            return Value(e->whenMTStartListeners);
        case List::TouchDrag:
            return Value(e->whenMTDragListeners);
        case List::TouchEnd:
            return Value(e->whenMTEndListeners);
        case List::Swiped:
            return Value(e->whenSwipedListeners);
    }
    return Value();
}

// The number of arguments selects the engine function, whose suffix is one higher than that
// number: one argument goes to `invokeListeners2`, two go to `invokeListeners3`. Three or more
// trip the assertion.
void invokeListeners(const Value& list, std::span<const Value> args) {
    switch (args.size()) {
        case 0:
            Engine::invokeListeners(list);
            break;
        case 1:
            Engine::invokeListeners2(list, args[0]);
            break;
        case 2:
            Engine::invokeListeners3(list, args[0], args[1]);
            break;
        default:
            VOSTRIK_ASSERT(false, "Input calls listeners with at most two arguments");
    }
}

bool keyPollOccurred() {
    return Engine::engine && Engine::engine->keyPollOccurred;
}

// Both the engine and its map of key listeners may be absent; either case gives an empty Value
// instead of a lookup through null.
Value keyStateListeners(const std::string& control) {
    Engine* e = Engine::engine.get();
    if (!e || !e->whenKeyPressedListeners) return Value();
    return e->whenKeyPressedListeners->get(control);
}

ScreenFit screenFit() {
    return {Engine::screenScaleX, Engine::screenScaleY, double(Engine::screenOffsetX),
            double(Engine::screenOffsetY)};
}

bool stageKnown() {
    return Engine::stage != nullptr;
}
namespace {

// Every listener Input put on the stage or the root, so a fresh start can take them off again.
struct Hook {
    // Weak, so that this table does not keep a dispatcher alive; `unhookAll` skips one that has
    // gone.
    std::weak_ptr<platform::EventDispatcher> target;
    std::string type;
    Value fn;
};
std::vector<Hook>& hooks() {
    static std::vector<Hook> h;
    return h;
}

// Attaches a listener and records it for `unhookAll`. A null target is skipped entirely. Calling
// it twice with the same arguments records two entries, as nothing here looks for duplicates.
void hook(const core::Ref<platform::EventDispatcher>& target, const char* type, Value fn) {
    if (!target) return;
    target->addEventListener(type, fn);
    // The move has to come after `addEventListener`, which still needs `fn`. The stored value is
    // the one later handed to `removeEventListener`.
    hooks().push_back(Hook{target, type, std::move(fn)});
}

template <auto Handler>
Value handler() {
    return core::Closure::bindStatic<Handler>();
}

// Swipes: the display layer's recogniser on the stage's touches, timed by the engine's clock.
platform::SwipeRecognizer& swipes() {
    // Built on first use and kept for the rest of the run, so the handler is set just once and
    // survives `unhookAll`.
    static platform::SwipeRecognizer r = [] {
        platform::SwipeRecognizer s;
        s.setHandler(&Input::swipe);
        return s;
    }();
    return r;
}
// Milliseconds from the engine's timer when one is set, otherwise from the platform. Down, move
// and up all take their time from here, so that the recogniser compares times from the same
// source.
double nowMs() {
    return Engine::timer ? double(Engine::timer()) : double(platform::getTimer());
}
// Values that are not touch events are dropped, here and in the move and end handlers. The touch
// ID goes along so that the recogniser can tell fingers apart.
void swipeTouchBegin(const Value& event) {
    if (auto e = event.as<platform::TouchEvent>())
        swipes().down(e->touchPointID, e->stageX, e->stageY, nowMs());
}
void swipeTouchMove(const Value& event) {
    if (auto e = event.as<platform::TouchEvent>())
        swipes().move(e->touchPointID, e->stageX, e->stageY, nowMs());
}
void swipeTouchEnd(const Value& event) {
    if (auto e = event.as<platform::TouchEvent>())
        swipes().up(e->touchPointID, e->stageX, e->stageY, nowMs());
}

}  // namespace

void hookStage() {
    const auto& stage = Engine::stage;
    using platform::KeyboardEvent;
    using platform::MouseEvent;
    hook(stage, KeyboardEvent::KEY_DOWN, handler<&Input::onKeyDown>());
    hook(stage, KeyboardEvent::KEY_UP, handler<&Input::onKeyUp>());
    hook(stage, MouseEvent::MOUSE_DOWN, handler<&Input::onMouseDown>());
    hook(stage, MouseEvent::MOUSE_UP, handler<&Input::onMouseUp>());
    hook(stage, MouseEvent::MOUSE_WHEEL, handler<&Input::onMouseWheel>());
    hook(stage, MouseEvent::RIGHT_MOUSE_DOWN, handler<&Input::onRightMouseDown>());
    hook(stage, MouseEvent::RIGHT_MOUSE_UP, handler<&Input::onRightMouseUp>());
    hook(stage, MouseEvent::MIDDLE_MOUSE_DOWN, handler<&Input::onMiddleMouseDown>());
    hook(stage, MouseEvent::MIDDLE_MOUSE_UP, handler<&Input::onMiddleMouseUp>());
}

bool touchSupported() {
    // The desktop display layer reports no touch screen.
    return false;
}

void hookTouch() {
    using platform::TouchEvent;
    hook(Engine::stage, TouchEvent::TOUCH_BEGIN, handler<&Input::onTouchBegin>());
    hook(Engine::stage, TouchEvent::TOUCH_MOVE, handler<&Input::onTouchMove>());
    hook(Engine::stage, TouchEvent::TOUCH_END, handler<&Input::onTouchEnd>());
}

// These listeners are separate from those of `hookTouch`, though they use the same three event
// types. Swipes can therefore be hooked without the touch handlers, and the other way round.
void hookSwipes() {
    // The recogniser watches touches anywhere on the stage (a touch on an empty part of the
    // screen does not pass through the root object).
    using platform::TouchEvent;
    hook(Engine::stage, TouchEvent::TOUCH_BEGIN, handler<&swipeTouchBegin>());
    hook(Engine::stage, TouchEvent::TOUCH_MOVE, handler<&swipeTouchMove>());
    hook(Engine::stage, TouchEvent::TOUCH_END, handler<&swipeTouchEnd>());
}

void hookGamepads() {
    using platform::JoystickEvent;
    hook(Engine::stage, JoystickEvent::AXIS_MOVE, handler<&Input::onJoyAxisMove>());
    hook(Engine::stage, JoystickEvent::BALL_MOVE, handler<&Input::onJoyBallMove>());
    hook(Engine::stage, JoystickEvent::HAT_MOVE, handler<&Input::onJoyHatMove>());
    hook(Engine::stage, JoystickEvent::BUTTON_DOWN, handler<&Input::onJoyButtonDown>());
    hook(Engine::stage, JoystickEvent::BUTTON_UP, handler<&Input::onJoyButtonUp>());
}

// Unlike `hook`, this records nothing, so `unhookAll` does not remove the listener. The caller has
// to pass the same type and function to `unlistenOnStage`.
void listenOnStage(const char* type, const Value& fn) {
    if (Engine::stage) Engine::stage->addEventListener(type, fn);
}

void unlistenOnStage(const char* type, const Value& fn) {
    if (Engine::stage) Engine::stage->removeEventListener(type, fn);
}

void unhookAll() {
    for (Hook& h : hooks())
        if (auto target = h.target.lock()) target->removeEventListener(h.type, h.fn);
    hooks().clear();
    // The recogniser outlives the listeners that feed it, so it is cancelled separately; with them
    // removed, the end of a touch in progress would no longer reach it.
    swipes().cancel();
}

// Returns false without a stage and then leaves `x` and `y` as the caller set them.
bool stageMouse(double& x, double& y) {
    if (!Engine::stage) return false;
    x = Engine::stage->mouseX;
    y = Engine::stage->mouseY;
    return true;
}

void readAccelerometer(double&, double&, double&) {
    // No accelerometer on the desktop: the readings stay 0.
}

// Accepts a keyboard event or a bare number as the key code: a Value holding 65 gives 65. Anything
// else gives 0.
int eventKeyCode(const Value& event) {
    if (auto e = event.as<platform::KeyboardEvent>()) return e->keyCode;
    return event.isNumber() ? event.toInt() : 0;
}

int eventWheelDelta(const Value& event) {
    auto e = event.as<platform::MouseEvent>();
    return e ? e->delta : 0;
}

// On a value that is not a mouse event this returns false and does not write `x` or `y`.
bool eventStagePosition(const Value& event, double& x, double& y) {
    auto e = event.as<platform::MouseEvent>();
    if (!e) return false;
    x = e->stageX;
    y = e->stageY;
    return true;
}

// The fallback 0 looks the same as a touch whose ID is 0, so the result alone does not show that
// the event was a touch.
int eventTouchID(const Value& event) {
    auto e = event.as<platform::TouchEvent>();
    return e ? e->touchPointID : 0;
}

// Reads the velocity from a point's `x` and `y`. Both outputs are always written, with 0 for a
// value that is not a point.
void eventSwipeVelocity(const Value& event, double& vx, double& vy) {
    auto p = event.as<platform::Point>();
    vx = p ? p->x : 0;
    vy = p ? p->y : 0;
}

// Flattens a gamepad event into one plain struct for axes, hats and buttons alike; the button
// number comes from the event's `id`. For another type of value the struct keeps its initial
// contents.
GamepadEvent gamepadEvent(const Value& event) {
    GamepadEvent g;
    if (auto e = event.as<platform::JoystickEvent>()) {
        g.device = e->device;
        g.button = e->id;
        g.x = e->x;
        g.y = e->y;
        g.axes = e->axis.toVector();
    }
    return g;
}

Value makeKeyEvent(int code, bool down) {
    using platform::KeyboardEvent;
    return std::make_shared<KeyboardEvent>(down ? KeyboardEvent::KEY_DOWN : KeyboardEvent::KEY_UP, code);
}

// Gives null when there is no asset library, so the result must be tested before use.
core::Ref<platform::BitmapData> loadBitmap(const std::string& path) {
    platform::AssetLibrary* lib = platform::AssetLibrary::get();
    return lib ? lib->getImage(path) : nullptr;
}

void saveMap(const core::Ref<core::StrMap>& map, const std::string& name) {
    SavedMaps::saveMap(map, name);
}
void loadMap(const core::Ref<core::StrMap>& map, const std::string& name) {
    SavedMaps::loadMap(map, name);
}

}  // namespace plindex::link

/*
 * Turns window input, size changes and frame ticks into display events. deliver handles each
 * InputEvent: pointer input is hit tested and bubbles from the object found up its parents, while
 * keys, controllers and activation go straight to the stage. State such as size, pointer position
 * and buttons is updated before the event is sent, so listeners see the new values. The back end
 * is optional, and size and resolution queries fall back to the stage's own values without one.
 */
#include "platform/display/Stage.h"

#include <algorithm>

#include "core/Registry.h"
#include "platform/app/Backend.h"
#include "platform/display/Event.h"
#include "platform/display/InputEvent.h"
#include "platform/display/JoystickEvent.h"
#include "platform/display/KeyboardEvent.h"
#include "platform/display/MouseEvent.h"
#include "platform/display/TouchEvent.h"

namespace platform {

Stage::Stage(int width, int height, uint32_t color) : color(color), width_(width), height_(height) {}
Stage::~Stage() = default;

// Any string other than the two full screen names counts as normal, and setting the current state
// again does nothing. Going from one full screen state to the other is still a change and calls
// the back end again.
void Stage::setDisplayState(const std::string& state) {
    bool full = state == STATE_FULL_SCREEN || state == STATE_FULL_SCREEN_INTERACTIVE;
    std::string next = full ? state : std::string(STATE_NORMAL);
    if (next == displayState_) return;
    // Stored before the resize below, so a resize listener already reads the new state.
    displayState_ = next;
    if (backend_) {
        // Start from the current size: if the back end leaves them alone, resize sees no change
        // and sends nothing.
        int w = width_, h = height_;
        backend_->setFullScreen(full, w, h);
        resize(w, h);
    }
    // Sent on leaving full screen as well as entering it, after any resize event.
    auto e = std::make_shared<Event>(Event::FULLSCREEN);
    dispatchEvent(e);
}

void Stage::screenResolution(int& w, int& h) const {
    // These values stand as the answer when there is no back end.
    w = width_;
    h = height_;
    if (backend_) backend_->screenResolution(w, h);
}

double Stage::screenDPI() const {
    // 96 is the DPI reported without a back end.
    return backend_ ? backend_->screenDPI() : 96;
}

void Stage::resize(int w, int h) {
    // An unchanged size sends no event, so a window message repeating a size already set by
    // setDisplayState is silent.
    if (w == width_ && h == height_) return;
    width_ = w;
    height_ = h;
    dispatchEvent(std::make_shared<Event>(Event::RESIZE));
}

void Stage::broadcastEnterFrame() {
    auto& list = EventDispatcher::enterFrameListeners();
    // Listeners added while the event runs get it from the next frame on.
    std::vector<core::Ref<EventDispatcher>> live;
    live.reserve(list.size());
    // One pass does two jobs: it drops dispatchers that no longer exist and takes a strong
    // reference to the rest. Dispatching from that copy lets listeners change the shared list, and
    // keeps each dispatcher alive until its turn.
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&](const std::weak_ptr<EventDispatcher>& w) {
                                  auto p = w.lock();
                                  if (!p) return true;
                                  live.push_back(std::move(p));
                                  return false;
                              }),
               list.end());
    for (auto& d : live) {
        // An earlier listener in this same frame may have removed this one's handler, so it is
        // checked again.
        if (!d->hasEventListener(Event::ENTER_FRAME)) continue;
        d->dispatchEvent(std::make_shared<Event>(Event::ENTER_FRAME));
    }
}

// With no target the event goes to the stage itself. The parent chain is collected, with strong
// references, before anything is dispatched, so a listener that removes or reparents objects can't
// change the path or destroy an object on it. Objects not held by a shared pointer are left out.
void Stage::bubble(const core::Ref<Event>& e, DisplayObject* target) {
    if (!target) target = this;
    e->target = target->weak_from_this().lock();
    std::vector<core::Ref<core::Object>> chain;
    for (DisplayObject* o = target; o; o = o->parent())
        if (auto r = o->weak_from_this().lock()) chain.push_back(std::move(r));
    for (auto& o : chain) {
        static_cast<DisplayObject*>(o.get())->dispatchEvent(e);
        // Checked after each dispatch, so the object that stops the event is the last to receive
        // it.
        if (e->stopped) break;
    }
}

void Stage::deliver(const InputEvent& in) {
    using K = InputEvent::Kind;
    switch (in.kind) {
        case K::KeyDown:
        case K::KeyUp: {
            auto e = std::make_shared<KeyboardEvent>(
                in.kind == K::KeyDown ? KeyboardEvent::KEY_DOWN : KeyboardEvent::KEY_UP, in.code,
                in.charCode);
            e->shiftKey = in.shift, e->ctrlKey = in.ctrl, e->altKey = in.alt;
            // Keys are not hit tested and do not bubble; they are dispatched on the stage alone.
            dispatchEvent(e);
            break;
        }
        case K::MouseDown:
        case K::MouseUp:
        case K::MouseMove:
        case K::MouseWheel: {
            mouseX = in.x;
            mouseY = in.y;
            // Keeps the index within buttons_: a code of 5 counts as the right button (2) and -1
            // as the left (0).
            int button = std::clamp(in.code, 0, 2);
            const char* type = MouseEvent::MOUSE_MOVE;
            if (in.kind == K::MouseDown) {
                buttons_[button] = true;
                type = button == 0   ? MouseEvent::MOUSE_DOWN
                       : button == 1 ? MouseEvent::MIDDLE_MOUSE_DOWN
                                     : MouseEvent::RIGHT_MOUSE_DOWN;
            } else if (in.kind == K::MouseUp) {
                buttons_[button] = false;
                type = button == 0   ? MouseEvent::MOUSE_UP
                       : button == 1 ? MouseEvent::MIDDLE_MOUSE_UP
                                     : MouseEvent::RIGHT_MOUSE_UP;
            } else if (in.kind == K::MouseWheel) {
                type = MouseEvent::MOUSE_WHEEL;
            }
            auto e = std::make_shared<MouseEvent>(type, in.x, in.y);
            e->delta = in.delta;
            // Reports the left button whatever the event type. The array is already updated, so it
            // is true in a left press and false in its release.
            e->buttonDown = buttons_[0];
            DisplayObject* target = hitTarget(in.x, in.y);
            // Local coordinates belong to the object that was hit and stay the same while the
            // event bubbles. With nothing hit, or the stage itself, they equal the stage position.
            if (target && target != this) {
                Point l = target->globalToLocal(Point(in.x, in.y));
                e->localX = l.x, e->localY = l.y;
            } else {
                e->localX = in.x, e->localY = in.y;
            }
            bubble(e, target);
            break;
        }
        case K::TouchBegin:
        case K::TouchMove:
        case K::TouchEnd: {
            const char* type = in.kind == K::TouchBegin  ? TouchEvent::TOUCH_BEGIN
                               : in.kind == K::TouchMove ? TouchEvent::TOUCH_MOVE
                                                         : TouchEvent::TOUCH_END;
            auto e = std::make_shared<TouchEvent>(type, in.code, in.x, in.y);
            // Touch id 0 is the primary point.
            e->isPrimaryTouchPoint = in.code == 0;
            // Hit tested afresh for each touch event, so a moving finger can reach a different
            // object from the one it began on.
            bubble(e, hitTarget(in.x, in.y));
            break;
        }
        case K::AxisMove:
        case K::BallMove:
        case K::HatMove:
        case K::ButtonDown:
        case K::ButtonUp: {
            const char* type = in.kind == K::AxisMove     ? JoystickEvent::AXIS_MOVE
                               : in.kind == K::BallMove   ? JoystickEvent::BALL_MOVE
                               : in.kind == K::HatMove    ? JoystickEvent::HAT_MOVE
                               : in.kind == K::ButtonDown ? JoystickEvent::BUTTON_DOWN
                                                          : JoystickEvent::BUTTON_UP;
            auto e = std::make_shared<JoystickEvent>(type);
            e->device = in.device;
            e->id = in.code;
            e->x = in.x;
            e->y = in.y;
            e->axis = in.axis;
            dispatchEvent(e);
            break;
        }
        case K::Activate:
            dispatchEvent(std::make_shared<Event>(Event::ACTIVATE));
            break;
        case K::Deactivate:
            dispatchEvent(std::make_shared<Event>(Event::DEACTIVATE));
            break;
        case K::Resize:
            // Fractions are cut off, not rounded.
            resize(int(in.x), int(in.y));
            break;
        case K::Quit:
            break;
    }
}

// Assigning color keeps the low 24 bits, so -1 becomes 0xFFFFFF. Assigning displayState runs
// setDisplayState with its back end call and events. The stage size has no setter.
VOSTRIK_REGISTER(Stage, "platform.display.Stage", "platform.display.DisplayObjectContainer") {
    c.field("align", &Stage::align)
        .field("scaleMode", &Stage::scaleMode)
        .custom(
            "color", [](Stage& s) { return core::Value(int(s.color)); },
            [](Stage& s, const core::Value& v) { s.color = uint32_t(v.toInt()) & 0xFFFFFF; })
        .field("frameRate", &Stage::frameRate)
        .field("mouseX", &Stage::mouseX)
        .field("mouseY", &Stage::mouseY)
        .custom(
            "stageWidth", [](Stage& s) { return core::Value(s.stageWidth()); }, nullptr)
        .custom(
            "stageHeight", [](Stage& s) { return core::Value(s.stageHeight()); }, nullptr)
        .custom(
            "displayState", [](Stage& s) { return core::Value(s.displayState()); },
            [](Stage& s, const core::Value& v) { s.setDisplayState(v.toText()); });
}

}  // namespace platform

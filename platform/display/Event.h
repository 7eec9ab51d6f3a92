#pragma once
#include <string>
#include <vector>

#include "core/Registry.h"

namespace platform {

/// An event sent through the display list: its type name and the objects it is sent to.
class Event : public core::Object {
    VOSTRIK_CLASS(Event)
    explicit Event(std::string type, bool bubbles = false) : type(std::move(type)), bubbles(bubbles) {}

    static constexpr const char* ENTER_FRAME = "enterFrame";
    static constexpr const char* ACTIVATE = "activate";
    static constexpr const char* DEACTIVATE = "deactivate";
    static constexpr const char* ADDED = "added";
    static constexpr const char* ADDED_TO_STAGE = "addedToStage";
    static constexpr const char* REMOVED = "removed";
    static constexpr const char* REMOVED_FROM_STAGE = "removedFromStage";
    static constexpr const char* RESIZE = "resize";
    static constexpr const char* FULLSCREEN = "fullScreen";

    std::string type;
    bool bubbles = false;
    core::Ref<core::Object> target;         ///< the object the event is about
    core::Ref<core::Object> currentTarget;  ///< the object whose listeners run now
    bool stopped = false;                   ///< set by stopPropagation

    void stopPropagation() { stopped = true; }
    std::string toString() const override { return "[Event type=\"" + type + "\"]"; }
};

/// A key press or release; `keyCode` uses the codes of `Keyboard`.
class KeyboardEvent : public Event {
    VOSTRIK_CLASS(KeyboardEvent)
    KeyboardEvent(std::string type, int keyCode, int charCode = 0)
        : Event(std::move(type), true), keyCode(keyCode), charCode(charCode) {}

    static constexpr const char* KEY_DOWN = "keyDown";
    static constexpr const char* KEY_UP = "keyUp";

    int keyCode = 0;
    int charCode = 0;
    bool shiftKey = false;
    bool ctrlKey = false;
    bool altKey = false;
};

/// A mouse button, move or wheel event; positions in stage (window) pixels.
class MouseEvent : public Event {
    VOSTRIK_CLASS(MouseEvent)
    MouseEvent(std::string type, double stageX, double stageY)
        : Event(std::move(type), true), stageX(stageX), stageY(stageY) {}

    static constexpr const char* MOUSE_DOWN = "mouseDown";
    static constexpr const char* MOUSE_UP = "mouseUp";
    static constexpr const char* MOUSE_MOVE = "mouseMove";
    static constexpr const char* MOUSE_WHEEL = "mouseWheel";
    static constexpr const char* CLICK = "click";
    static constexpr const char* RIGHT_MOUSE_DOWN = "rightMouseDown";
    static constexpr const char* RIGHT_MOUSE_UP = "rightMouseUp";
    static constexpr const char* MIDDLE_MOUSE_DOWN = "middleMouseDown";
    static constexpr const char* MIDDLE_MOUSE_UP = "middleMouseUp";

    double stageX = 0;
    double stageY = 0;
    double localX = 0;  ///< position in the target's own coordinates
    double localY = 0;
    int delta = 0;  ///< wheel steps, positive away from the user
    bool buttonDown = false;
};

/// A touch point starting, moving or ending; positions in stage pixels.
class TouchEvent : public Event {
    VOSTRIK_CLASS(TouchEvent)
    TouchEvent(std::string type, int touchPointID, double stageX, double stageY)
        : Event(std::move(type), true), touchPointID(touchPointID), stageX(stageX), stageY(stageY) {}

    static constexpr const char* TOUCH_BEGIN = "touchBegin";
    static constexpr const char* TOUCH_MOVE = "touchMove";
    static constexpr const char* TOUCH_END = "touchEnd";

    int touchPointID = 0;
    double stageX = 0;
    double stageY = 0;
    bool isPrimaryTouchPoint = false;
};

/// A game controller event: device number, button or hat id, hat direction (x, y each -1, 0 or
/// +1) and, for axis events, every axis value of the device (-1 to 1).
class JoystickEvent : public Event {
    VOSTRIK_CLASS(JoystickEvent)
    explicit JoystickEvent(std::string type) : Event(std::move(type), true) {}

    static constexpr const char* AXIS_MOVE = "axisMove";
    static constexpr const char* BALL_MOVE = "ballMove";
    static constexpr const char* HAT_MOVE = "hatMove";
    static constexpr const char* BUTTON_DOWN = "buttonDown";
    static constexpr const char* BUTTON_UP = "buttonUp";
    static constexpr const char* DEVICE_ADDED = "deviceAdded";
    static constexpr const char* DEVICE_REMOVED = "deviceRemoved";

    int device = 0;
    int id = 0;
    double x = 0;
    double y = 0;
    double z = 0;
    std::vector<double> axis;
};

}  // namespace platform

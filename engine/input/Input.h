#pragma once
#include <string>
#include <vector>

#include "core/Object.h"
#include "core/Class.h"
#include "core/Value.h"

namespace core {
class Array;
class StrMap;
class IntMap;
}  // namespace core

namespace plindex {

/// The player's input as the fixed-step game reads it: per-key held, pressed and released state,
/// named controls bound to key codes, mouse buttons and position, touch points, swipes, the
/// accelerometer and gamepads. Static members only. Events arrive between steps; `update` runs
/// after every game step and ends the one-step state.
class Input final : public core::Object {
    VOSTRIK_CLASS(Input)

    // Keyboard.
    static std::string keyString;  ///< digits, capital letters and blanks typed (at most 101)
    static core::Value lastEvent;  ///< declared for scripts; nothing assigns it
    static int lastKey;            ///< key code of the last key-down event

    // Mouse: position in game pixels, refreshed after each step.
    static double mouseX, mouseY;
    static bool mouseDown, mouseUp, mousePressed, mouseReleased;
    static bool mouseWheel;  ///< set once any wheel event arrived
    static bool rightMouseDown, rightMouseUp, rightMousePressed, rightMouseReleased;
    static bool middleMouseDown, middleMouseUp, middleMousePressed, middleMouseReleased;
    static int mouseWheelDelta;  ///< delta of the last wheel event since the last step

    static double accelX, accelY, accelZ;
    static double joySensitivity;  ///< gamepad axis dead zone (absolute axis value)

    // Touch and swipes.
    static bool multiTouchEnabled;
    static core::Ref<core::StrMap> multiTouchPoints;  ///< touch ID as decimal text to its latest event
    static int numTouches;
    static int swipeDirection;  ///< pending swipe: 0 left, 1 right, 2 up, 3 down, -1 none
    static bool swipedUp, swipedDown, swipedLeft, swipedRight;

    static core::Ref<core::StrMap> joyData;  ///< transfer map while saving or loading gamepad mappings
    static constexpr int kKeyStringMax = 100;

    static bool _joystickEnabled;
    static bool _enabled;
    static core::Ref<core::Array> _key;    ///< held flag by key code
    static int _keyNum;                    ///< number of keys held
    static core::Ref<core::Array> _press;  ///< codes that went down since the last step
    static int _pressNum;
    static core::Ref<core::Array> _release;  ///< codes let go since the last step
    static int _releaseNum;
    static core::Ref<core::IntMap> _joyControllerReady, _joyHatState, _joyAxisState, _joyAxisPressure,
        _joyButtonState;
    static core::Ref<core::StrMap> _joyControlMap;     ///< gamepad input id to control name
    static core::Ref<core::StrMap> _controlButtonMap;  ///< control name to array of JoystickButton
    static core::Ref<core::StrMap> _control;           ///< control name to array of key codes

    /// Hooks every input event source of the stage; once, and only when the stage exists.
    static void enable();
    /// Binds a control to a list of key codes (the list itself is kept, not a copy).
    static void define(const std::string& control, const core::Value& keys);
    static core::Ref<core::StrMap> getControlMap();
    /// A control name or a key code (negative: any key) held now.
    static bool check(const core::Value& input);
    /// A control name or a key code that went down since the last step.
    static bool pressed(const core::Value& input);
    /// A control name or a key code let go since the last step.
    static bool released(const core::Value& input);
    static int indexOf(const core::Value& list, int value);

    /// Keyboard handlers; the event is the display layer's keyboard event.
    static void onKeyDown(const core::Value& event);
    static void onKeyUp(const core::Value& event);
    /// Key-down and key-up of a code; `event` is what the any-key listeners receive.
    static void keyDown(int code, const core::Value& event);
    static void keyUp(int code, const core::Value& event);

    /// The bookkeeping after every game step.
    static void update();
    /// A synthetic press or release of the control's first key.
    static void simulateKeyPress(const std::string& control);
    static void simulateKeyRelease(const std::string& control);

    // Mouse, touch and swipe handlers.
    static void onMouseDown(const core::Value& event);
    static void onMouseUp(const core::Value& event);
    static void onRightMouseDown(const core::Value& event);
    static void onRightMouseUp(const core::Value& event);
    static void onMiddleMouseDown(const core::Value& event);
    static void onMiddleMouseUp(const core::Value& event);
    static void onMouseWheel(const core::Value& event);
    static void mouseWheelMoved(int delta);
    static void onTouchBegin(const core::Value& event);
    static void onTouchMove(const core::Value& event);
    static void onTouchEnd(const core::Value& event);
    static void touchBegin(int touchID, const core::Value& event);
    static void touchMove(int touchID, const core::Value& event);
    static void touchEnd(int touchID, const core::Value& event);
    /// A recognised swipe; the event carries the swipe's velocity.
    static void onSwipe(const core::Value& event);
    /// A recognised swipe with its velocity in stage pixels per second (y down).
    static void swipe(double vx, double vy);
    static void enableSwipeDetection();
    static void disableSwipeDetection();

    // Gamepads.
    static void enableJoystick();
    static void initJoyController(const core::Value& event);
    static void onJoyAxisMove(const core::Value& event);
    static void onJoyBallMove(const core::Value& event);
    static void onJoyHatMove(const core::Value& event);
    static void onJoyButtonDown(const core::Value& event);
    static void onJoyButtonUp(const core::Value& event);
    /// Typed forms of the gamepad handlers: a device's axis values (-1 to 1), hat (x, y each -1, 0
    /// or +1, y down) and buttons.
    static void joyAxisMove(int device, const std::vector<double>& axes);
    static void joyHatMove(int device, double x, double y);
    static void joyButtonDown(int device, int button);
    static void joyButtonUp(int device, int button);
    static void joyPress(const std::string& id);
    static void joyRelease(const std::string& id);
    static void setJoySensitivity(double value);
    /// Maps a gamepad input id ("0, +axis 1", "0, up hat", "0, 3") to a control.
    static void mapJoystickButton(const std::string& id, const std::string& control);
    /// How far a control is pushed, 0 to 1 (axis values for axes, 1 for buttons, hats and keys).
    static double getButtonPressure(const std::string& control);
    /// Saves the gamepad mapping and dead zone in the shared object "_jc-" + name.
    static void saveJoystickConfig(const std::string& name);
    /// Restores them from the shared object "_jc-" + name; an empty or missing one changes nothing.
    static void loadJoystickConfig(const std::string& name);
    static void clearJoystickConfig();

    /// Back to the state before the first `enable` (a fresh start of the engine; tests).
    static void reset();

private:
    Input() = default;
};

}  // namespace plindex

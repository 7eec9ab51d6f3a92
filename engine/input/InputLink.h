#pragma once
// Everything Input needs of the stage, the display layer's events, the running Engine and the
// shared-object store, gathered in one place so the input logic stays free of those headers.
#include <span>
#include <string>
#include <vector>

#include "core/Object.h"
#include "core/Value.h"

namespace core {
class StrMap;
}
namespace platform {
class BitmapData;
}

namespace plindex::link {

/// The engine's listener lists that Input calls.
enum class List {
    AnyKeyPressed,
    AnyKeyReleased,
    AnyGamepadPressed,
    AnyGamepadReleased,
    TouchStart,
    TouchDrag,
    TouchEnd,
    Swiped
};

/// The running engine's list of that kind; null without an engine.
core::Value engineList(List which);
/// Calls a listener list with 0 to 2 arguments through the engine's own invoker for that count,
/// so a thrown text is logged exactly as the engine logs it.
void invokeListeners(const core::Value& list, std::span<const core::Value> args);
/// True while the current step has already polled the controls' key-state listeners.
bool keyPollOccurred();
/// The key-state listener list of a control; null when none (or no engine).
core::Value keyStateListeners(const std::string& control);

/// How the game screen sits in the window (stage pixels = game pixels × scale + offset).
struct ScreenFit {
    double scaleX = 1, scaleY = 1, offsetX = 0, offsetY = 0;
};
ScreenFit screenFit();

bool stageKnown();
/// Registers the key and mouse handlers on the stage.
void hookStage();
bool touchSupported();
void hookTouch();
/// Feeds the stage's touches to the swipe recogniser, which reports to `Input::swipe`.
void hookSwipes();
void hookGamepads();
/// Drops every registration made above (a fresh start).
void unhookAll();
/// Adds or removes one listener on the stage (nothing without a stage).
void listenOnStage(const char* type, const core::Value& fn);
void unlistenOnStage(const char* type, const core::Value& fn);
/// An image from the asset library; null when it is missing.
core::Ref<platform::BitmapData> loadBitmap(const std::string& path);

/// The stage's mouse position in stage pixels; false without a stage.
bool stageMouse(double& x, double& y);
/// Reads the accelerometer when the device has one (the values stay as they are otherwise).
void readAccelerometer(double& x, double& y, double& z);

/// Fields of the display layer's events.
int eventKeyCode(const core::Value& event);
int eventWheelDelta(const core::Value& event);
/// A mouse event's own position in stage pixels; false for any other event.
bool eventStagePosition(const core::Value& event, double& x, double& y);
int eventTouchID(const core::Value& event);
void eventSwipeVelocity(const core::Value& event, double& vx, double& vy);
struct GamepadEvent {
    int device = 0;
    int button = 0;
    double x = 0, y = 0;
    std::vector<double> axes;
};
GamepadEvent gamepadEvent(const core::Value& event);
/// A synthetic keyboard event of the display layer carrying the code.
core::Value makeKeyEvent(int code, bool down);

/// Writes every entry of the map as one field of the shared object `name`, then flushes it.
void saveMap(const core::Ref<core::StrMap>& map, const std::string& name);
/// Puts every field of the shared object `name` into the map (none when it has no data).
void loadMap(const core::Ref<core::StrMap>& map, const std::string& name);

}  // namespace plindex::link

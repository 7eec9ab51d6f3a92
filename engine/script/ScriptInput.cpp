// Script statics: controls, the mouse and the cursor.
#include "engine/behavior/Script.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "platform/display/DeviceInput.h"

namespace plindex {

bool Script::isCtrlDown() {
    // Keyboard state and controls share one lookup, Input::check; this passes the engine's
    // internal control name where isKeyDown passes the script's own.
    return Input::check(core::Value(Engine::INTERNAL_CTRL));
}

bool Script::isShiftDown() {
    return Input::check(core::Value(Engine::INTERNAL_SHIFT));
}

void Script::simulateKeyPress(const std::string& control) {
    Input::simulateKeyPress(control);
}

void Script::simulateKeyRelease(const std::string& control) {
    Input::simulateKeyRelease(control);
}

bool Script::isKeyDown(const std::string& control) {
    return Input::check(core::Value(control));
}

bool Script::isKeyPressed(const std::string& control) {
    return Input::pressed(core::Value(control));
}

bool Script::isKeyReleased(const std::string& control) {
    return Input::released(core::Value(control));
}

bool Script::isMouseDown() {
    return Input::mouseDown;
}

bool Script::isMousePressed() {
    return Input::mousePressed;
}

bool Script::isMouseReleased() {
    return Input::mouseReleased;
}

double Script::getMouseX() {
    // Mouse input is in drawing pixels, so dividing by SCALE gives scene pixels: at SCALE 2, a
    // mouseX of 300 reads as 150.
    return Input::mouseX / Engine::SCALE;
}

double Script::getMouseY() {
    return Input::mouseY / Engine::SCALE;
}

// The camera offset is added as the engine stores it (scaled and negated): the game relies on
// exactly this sum.
double Script::getMouseWorldX() {
    // Only the mouse term is divided. With SCALE 2, mouseX 300 and cameraX -200 the result is 150
    // - 200 = -50.
    return Input::mouseX / Engine::SCALE + Engine::cameraX;
}

double Script::getMouseWorldY() {
    return Input::mouseY / Engine::SCALE + Engine::cameraY;
}

double Script::getMousePressedX() {
    // Returned exactly as stored: unlike getMouseX, no division by SCALE happens here, so whoever
    // assigns mpx decides its units.
    return mpx;
}

double Script::getMousePressedY() {
    return mpy;
}

double Script::getMouseReleasedX() {
    return mrx;
}

double Script::getMouseReleasedY() {
    return mry;
}

void Script::showCursor() {
    // The cursor state belongs to the platform layer; nothing is remembered here, so the latest of
    // showCursor and hideCursor is the request that stands.
    platform::DeviceInput::showCursor(true);
}

void Script::hideCursor() {
    platform::DeviceInput::showCursor(false);
}

}  // namespace plindex

/*
 * Keeps the game's input state in static members and answers whether a key or a named control is
 * held, just pressed or just released. The on... handlers read stage events through `link` and
 * pass plain values to functions such as keyDown(), touchBegin() and joyAxisMove(), which change
 * the state and call the engine's listeners. Gamepad input takes one more step: its id is looked
 * up as a control, and that control's first key is pressed as if on the keyboard. Presses and
 * releases last until update() clears them, so a game step has to query them before update() runs.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "core/Array.h"
#include "core/IntMap.h"
#include "core/Log.h"
#include "core/Registry.h"
#include "core/ScriptError.h"
#include "core/StrMap.h"
#include "engine/input/InputLink.h"
#include "engine/input/JoystickButton.h"

namespace plindex {

using core::Array;
using core::IntMap;
using core::Ref;
using core::StrMap;
using core::Value;

// The digits, capital letters and spaces typed lately; keyDown() adds to it and backspace shortens
// it.
std::string Input::keyString;
Value Input::lastEvent;
int Input::lastKey = 0;
double Input::mouseX = 0, Input::mouseY = 0;
bool Input::mouseDown = false, Input::mouseUp = false, Input::mousePressed = false,
     Input::mouseReleased = false;
// Set by a wheel move. update() clears `mouseWheelDelta` but leaves this flag as it is.
bool Input::mouseWheel = false;
bool Input::rightMouseDown = false, Input::rightMouseUp = false, Input::rightMousePressed = false,
     Input::rightMouseReleased = false;
bool Input::middleMouseDown = false, Input::middleMouseUp = false, Input::middleMousePressed = false,
     Input::middleMouseReleased = false;
int Input::mouseWheelDelta = 0;
double Input::accelX = 0, Input::accelY = 0, Input::accelZ = 0;
// How far an axis must be pushed, either way, to count as pressed. At 0.12 a value of 0.1 is rest
// and 0.13 is a press.
double Input::joySensitivity = 0.12;
bool Input::multiTouchEnabled = false;
// The last event of each touch in progress, keyed by the touch id as text. It stays null until
// enable() finds touch support, so the touch functions test it before use.
Ref<StrMap> Input::multiTouchPoints;
int Input::numTouches = 0;
// The swipe waiting for the next update(): 0 left, 1 right, 2 up, 3 down, -1 none.
int Input::swipeDirection = -1;
bool Input::swipedUp = false, Input::swipedDown = false, Input::swipedLeft = false,
     Input::swipedRight = false;
// Working storage for saving and loading the gamepad mapping; null again when either is done.
Ref<StrMap> Input::joyData;
bool Input::_joystickEnabled = false;
bool Input::_enabled = false;
// Indexed by key code, true while that key is held. `_keyNum` must match the number of true
// entries, because "any key" queries look only at the count.
Ref<Array> Input::_key = Array::make();
int Input::_keyNum = 0;
// The first `_pressNum` entries are the presses of this step. Entries after them are -1, left from
// earlier steps. `_release` and `_releaseNum` work the same way.
Ref<Array> Input::_press = Array::make();
int Input::_pressNum = 0;
Ref<Array> Input::_release = Array::make();
int Input::_releaseNum = 0;
// Gamepad state by device number: whether the device is set up, the hat's x and y, each axis as
// -1, 0 or 1, each axis's raw value, and the held buttons.
Ref<IntMap> Input::_joyControllerReady = IntMap::make(), Input::_joyHatState = IntMap::make(),
            Input::_joyAxisState = IntMap::make(), Input::_joyAxisPressure = IntMap::make(),
            Input::_joyButtonState = IntMap::make();
// From an input id such as "0, -axis 1" to the name of the one control it drives.
Ref<StrMap> Input::_joyControlMap = StrMap::make();
// The reverse of `_joyControlMap`: from a control's name to a list of its JoystickButton objects.
// Both have to change together, since presses use the first and getButtonPressure() the second.
Ref<StrMap> Input::_controlButtonMap = StrMap::make();
// From a control's name to its list of key codes, where a negative code stands for any key.
Ref<StrMap> Input::_control = StrMap::make();

namespace {

// Key codes above this never reach the key table.
constexpr int kMaxKeyCode = 7000;

enum class Query { Check, Pressed, Released };

// The table only reaches as far as the codes that were written to it, so a code beyond its end is
// simply not held.
bool held(int code) {
    return code >= 0 && code < Input::_key->length() && Input::_key->items[size_t(code)].toBool();
}

// Looks at the whole list and not only the entries in use. This is why clearList() has to
// overwrite old codes: one left behind would still be found in the next step.
bool listed(const Ref<Array>& list, int code) {
    for (const Value& v : list->items)
        if (v.isNumber() && v.toInt() == code) return true;
    return false;
}

// Works from the counters alone, so it includes presses of code -1 that never enter the key table.
bool anyKey(Query q) {
    switch (q) {
        case Query::Check:
            return Input::_keyNum > 0;
        case Query::Pressed:
            return Input::_pressNum != 0;
        default:
            return Input::_releaseNum != 0;
    }
}

// Expects a code of 0 or more. A -1 would match the blanked entries of the press and release
// lists; query() sends negative codes to anyKey() instead.
bool keyState(Query q, int code) {
    switch (q) {
        case Query::Check:
            return held(code);
        case Query::Pressed:
            return listed(Input::_press, code);
        default:
            return listed(Input::_release, code);
    }
}

// Text is taken as a control's name and anything else as a key code. A control is active when at
// least one of its keys is. An unknown name, or a control whose value is not a list, answers
// false.
bool query(Query q, const Value& input) {
    if (input.isString()) {
        const Value* keys = Input::_control->map.find(input.str());
        Array* list = keys ? keys->array() : nullptr;
        if (!list) return false;
        for (int i = list->length() - 1; i >= 0; --i) {
            double code = list->items[size_t(i)].toFloat();
            // The sign is tested before the fraction is cut off, so -0.5 still means any key,
            // while 65.9 becomes key 65.
            if (code < 0 ? anyKey(q) : keyState(q, core::truncToInt(code))) return true;
        }
        return false;
    }
    double code = input.toFloat();
    return code < 0 ? anyKey(q) : keyState(q, core::truncToInt(code));
}

// Writes at the count instead of appending, so the slots blanked by clearList() are used again and
// the list grows no longer than the busiest step needed.
void push(const Ref<Array>& list, int& count, int code) {
    list->set(count, code);
    ++count;
}

void clearList(const Ref<Array>& list, int& count) {
    // -1 matches no key code that listed() is asked for. The second bound covers a list that is
    // shorter than its count.
    for (int i = 0; i < count && i < list->length(); ++i) list->items[size_t(i)] = -1;
    count = 0;
}

// The engine's listener rule for the number of arguments, log line included.
void callList(const Value& list, std::initializer_list<Value> args) {
    if (!list.isNull()) link::invokeListeners(list, std::span<const Value>(args.begin(), args.size()));
}

// The integer-keyed maps of the gamepad state hold one entry per device.
Value deviceEntry(const Ref<IntMap>& map, int device) {
    return map->table.get(device);
}
void setDeviceEntry(const Ref<IntMap>& map, int device, Value v) {
    if (Value* e = map->table.find(device))
        *e = std::move(v);
    else
        map->table.set(device, std::move(v));
}
bool deviceReady(int device) {
    return deviceEntry(Input::_joyControllerReady, device).toBool();
}

// Puts every input of the device at rest: axes 0, hat centred, no buttons held. The raw axis
// values are not set here; they first exist after an axis move, so readers must cope with their
// absence.
void initDevice(int device, int axisCount) {
    setDeviceEntry(Input::_joyControllerReady, device, true);
    auto axes = Array::make();
    for (int i = 0; i < axisCount; ++i) axes->push(0);
    setDeviceEntry(Input::_joyAxisState, device, axes);
    setDeviceEntry(Input::_joyHatState, device, Array::make({0, 0}));
    setDeviceEntry(Input::_joyButtonState, device, Array::make());
}

// Lets a device be used even when its first event is a move or a button and not its announcement.
// A device already set up keeps its state, whatever `axisCount` says.
void ensureDevice(int device, int axisCount) {
    if (!deviceReady(device)) initDevice(device, axisCount);
}

// A device's state list, made afresh when a script replaced it with something else.
Value deviceList(const Ref<IntMap>& map, int device) {
    Value v = deviceEntry(map, device);
    if (!v.array()) {
        v = Array::make();
        // The new list is stored too, so what the caller writes into it is seen by the next event.
        setDeviceEntry(map, device, v);
    }
    return v;
}

// Device 0 with ", left hat" gives "0, left hat". Mappings are looked up by this exact text, comma
// and space included.
std::string deviceId(int device, const char* suffix) {
    return std::to_string(device) + suffix;
}

// A centred hat (0) held nothing, so there is nothing to release.
void releaseHat(int device, int direction, const char* negative, const char* positive) {
    if (direction == -1)
        Input::joyRelease(deviceId(device, negative));
    else if (direction == 1)
        Input::joyRelease(deviceId(device, positive));
}
// Only exactly -1 or 1 presses; a value such as 0.5 presses nothing, and joyHatMove() stores it as
// 0.
void pressHat(int device, double direction, const char* negative, const char* positive) {
    if (direction == -1)
        Input::joyPress(deviceId(device, negative));
    else if (direction == 1)
        Input::joyPress(deviceId(device, positive));
}

int keyCodeOfEvent(const Value& event) {
    return link::eventKeyCode(event);
}

}  // namespace

// Does nothing before the stage is known, so it can be called again later; once it has succeeded,
// further calls return at once.
void Input::enable() {
    if (_enabled || !link::stageKnown()) return;
    link::hookStage();
    multiTouchEnabled = link::touchSupported();
    if (multiTouchEnabled) {
        // Made before the touch hooks go in, so the first touch finds a map to be stored in.
        multiTouchPoints = StrMap::make();
        link::hookTouch();
    }
    link::hookSwipes();
    mouseX = mouseY = 0;
    swipeDirection = -1;
    swipedUp = swipedDown = swipedLeft = swipedRight = false;
    accelX = accelY = accelZ = 0;
    numTouches = 0;
    _enabled = true;
}

// Replaces the control's earlier keys as a whole; a new name adds a control.
void Input::define(const std::string& control, const Value& keys) {
    _control->set(control, keys);
}

Ref<StrMap> Input::getControlMap() {
    return _control;
}

bool Input::check(const Value& input) {
    return query(Query::Check, input);
}
bool Input::pressed(const Value& input) {
    return query(Query::Pressed, input);
}
bool Input::released(const Value& input) {
    return query(Query::Released, input);
}

// Gives the first position that holds `value`, or -1 when it is not there or `list` is not a list.
int Input::indexOf(const Value& list, int value) {
    Array* a = list.array();
    if (!a) return -1;
    for (int i = 0; i < a->length(); ++i)
        if (a->items[size_t(i)] == Value(value)) return i;
    return -1;
}

void Input::onKeyDown(const Value& event) {
    keyDown(keyCodeOfEvent(event), event);
}
void Input::onKeyUp(const Value& event) {
    keyUp(keyCodeOfEvent(event), event);
}

// Real and simulated presses both end here. A repeated down event for a held key is not counted as
// a new press, but it still adds to `keyString` and still reaches the listeners.
void Input::keyDown(int code, const Value& event) {
    // Set before the limit is tested, so `lastKey` also shows codes that are otherwise ignored.
    lastKey = code;
    if (code > kMaxKeyCode) return;
    if (code == 8) {
        if (!keyString.empty()) keyString.pop_back();
    } else if ((code >= 48 && code <= 57) || (code >= 65 && code <= 90) || code == 32) {
        // The length is tested before the new character is added, so the text levels off at
        // kKeyStringMax + 1 characters, the oldest dropping out first.
        if (int(keyString.size()) > kKeyStringMax) keyString.erase(0, 1);
        // For these keys the code equals the ASCII character: 65 adds "A", whether or not shift is
        // down.
        keyString += char(code);
    }
    if (code < 0) {
        // Only a simulated press of a control bound to "any key" gets here: it counts as a press
        // in this step but holds no key, so "any key" is not left held for ever.
        push(_press, _pressNum, code);
    } else if (!held(code)) {
        _key->set(code, true);
        // Counted only when the key goes from up to down. Counting repeats would leave `_keyNum`
        // above 0 after the single release.
        ++_keyNum;
        push(_press, _pressNum, code);
    }
    callList(link::engineList(link::List::AnyKeyPressed), {event});
}

// A release counts only for a key that is held, which keeps `_keyNum` from falling below the
// number of held keys. The listeners hear of it either way, except for codes above the limit.
void Input::keyUp(int code, const Value& event) {
    if (code > kMaxKeyCode) return;
    if (code < 0) {
        // A code below 0 was never marked as held, so its release is recorded without touching the
        // table or `_keyNum`.
        push(_release, _releaseNum, code);
    } else if (held(code)) {
        _key->set(code, false);
        --_keyNum;
        push(_release, _releaseNum, code);
    }
    callList(link::engineList(link::List::AnyKeyReleased), {event});
}

namespace {
/// `mouseX` and `mouseY` from a position in stage pixels.
void placeMouse(double sx, double sy) {
    const link::ScreenFit fit = link::screenFit();
    // Undoes the offset and scale of the game area: with offset 100 and scale 2, stage x 500
    // becomes 200.
    Input::mouseX = (sx - fit.offsetX) / fit.scaleX;
    Input::mouseY = (sy - fit.offsetY) / fit.scaleY;
}
}  // namespace

// Ends one step's input and prepares the next. Presses that arrive after this call stay readable
// until the following call clears them. Held keys and held mouse buttons are not touched.
void Input::update() {
    swipedLeft = swipedRight = swipedUp = swipedDown = false;
    // A swipe is turned into one of the four flags for a single step: the line above clears them
    // in the next update(). The listeners are called while the flag is set and before the press
    // lists are cleared, so they can query both.
    if (swipeDirection >= 0) {
        switch (swipeDirection) {
            case 0:
                swipedLeft = true;
                break;
            case 1:
                swipedRight = true;
                break;
            case 2:
                swipedUp = true;
                break;
            case 3:
                swipedDown = true;
                break;
            default:
                break;
        }
        callList(link::engineList(link::List::Swiped), {});
        swipeDirection = -1;
    }
    link::readAccelerometer(accelX, accelY, accelZ);
    double sx, sy;
    // When there is no position to read, the mouse stays where it was.
    if (link::stageMouse(sx, sy)) placeMouse(sx, sy);
    clearList(_press, _pressNum);
    clearList(_release, _releaseNum);
    mousePressed = mouseReleased = false;
    rightMousePressed = rightMouseReleased = false;
    middleMousePressed = middleMouseReleased = false;
    mouseWheelDelta = 0;
}

namespace {
// The first key of a control, or nullopt when no control has that name.
std::optional<int> firstKey(const std::string& control) {
    const Value* keys = Input::_control->map.find(control);
    if (!keys) return std::nullopt;
    Array* list = keys->array();
    // A control that exists but has no keys gives 0, which differs from nullopt: simulate() then
    // goes on with key code 0.
    return list && !list->empty() ? list->items[0].toInt() : 0;
}

// Presses the control's first key and not the control itself, so other controls bound to the same
// key react as well.
void simulate(const std::string& control, bool down) {
    std::optional<int> code = firstKey(control);
    if (!code) return;  // no control of that name: no key to press
    Value event = link::makeKeyEvent(*code, down);
    if (down)
        Input::keyDown(*code, event);
    else
        Input::keyUp(*code, event);
    // The pair is "pressed, released": a press passes true and false, a release false and true.
    if (link::keyPollOccurred()) callList(link::keyStateListeners(control), {down, !down});
}
}  // namespace

void Input::simulateKeyPress(const std::string& control) {
    simulate(control, true);
}
void Input::simulateKeyRelease(const std::string& control) {
    simulate(control, false);
}

// Mouse -----------------------------------------------------------------------------------------

namespace {
void buttonDown(bool& down, bool& up, bool& pressed) {
    // A second down event while the button is held must not report a new press.
    if (down) return;
    down = true;
    up = false;
    pressed = true;
}
// Does not ask whether the button was down, so a release alone also counts. `up` then stays true
// until the next press, whereas `released` lasts until update(). Before the first release both
// `down` and `up` can be false.
void buttonUp(bool& down, bool& up, bool& released) {
    up = true;
    released = true;
    down = false;
}
void placeMouseAt(const Value& event) {
    double sx, sy;
    // An event without a position leaves the mouse where it was.
    if (link::eventStagePosition(event, sx, sy)) placeMouse(sx, sy);
}
}  // namespace

// A press or release counts where it happened: the event's own position, not the one the last
// step read (a tap moves and presses at once).
void Input::onMouseDown(const Value& event) {
    placeMouseAt(event);
    buttonDown(mouseDown, mouseUp, mousePressed);
}
void Input::onMouseUp(const Value& event) {
    placeMouseAt(event);
    buttonUp(mouseDown, mouseUp, mouseReleased);
}
void Input::onRightMouseDown(const Value& event) {
    placeMouseAt(event);
    buttonDown(rightMouseDown, rightMouseUp, rightMousePressed);
}
void Input::onRightMouseUp(const Value& event) {
    placeMouseAt(event);
    buttonUp(rightMouseDown, rightMouseUp, rightMouseReleased);
}
void Input::onMiddleMouseDown(const Value& event) {
    placeMouseAt(event);
    buttonDown(middleMouseDown, middleMouseUp, middleMousePressed);
}
void Input::onMiddleMouseUp(const Value& event) {
    placeMouseAt(event);
    buttonUp(middleMouseDown, middleMouseUp, middleMouseReleased);
}
void Input::onMouseWheel(const Value& event) {
    mouseWheelMoved(link::eventWheelDelta(event));
}

// The last movement in a step wins and is not added up: deltas 3 and then 1 leave 1.
void Input::mouseWheelMoved(int delta) {
    mouseWheel = true;
    mouseWheelDelta = delta;
}

// Touch and swipes ------------------------------------------------------------------------------

void Input::onTouchBegin(const Value& event) {
    touchBegin(link::eventTouchID(event), event);
}
void Input::onTouchMove(const Value& event) {
    touchMove(link::eventTouchID(event), event);
}
void Input::onTouchEnd(const Value& event) {
    touchEnd(link::eventTouchID(event), event);
}

// Listeners run first, so in them `numTouches` and `multiTouchPoints` do not yet include the new
// touch.
void Input::touchBegin(int touchID, const Value& event) {
    callList(link::engineList(link::List::TouchStart), {event});
    if (multiTouchPoints) multiTouchPoints->set(std::to_string(touchID), event);
    ++numTouches;
}

void Input::touchMove(int touchID, const Value& event) {
    callList(link::engineList(link::List::TouchDrag), {event});
    if (multiTouchPoints) multiTouchPoints->set(std::to_string(touchID), event);
}

// Listeners run before the touch is taken out, so they still find it in `multiTouchPoints` and in
// the count.
void Input::touchEnd(int touchID, const Value& event) {
    callList(link::engineList(link::List::TouchEnd), {event});
    if (multiTouchPoints) multiTouchPoints->remove(std::to_string(touchID));
    --numTouches;
}

void Input::onSwipe(const Value& event) {
    double vx = 0, vy = 0;
    link::eventSwipeVelocity(event, vx, vy);
    swipe(vx, vy);
}

// The larger component decides and a tie goes to the vertical; negative y is up. (-5, 3) gives 0,
// left; (4, -4) is a tie and gives 2, up. Only one swipe is remembered, so a later one before
// update() replaces it.
void Input::swipe(double vx, double vy) {
    if (std::fabs(vy) >= std::fabs(vx))
        swipeDirection = vy <= 0 ? 2 : 3;
    else
        swipeDirection = vx <= 0 ? 0 : 1;
}

void Input::enableSwipeDetection() {}
void Input::disableSwipeDetection() {}

// Gamepads --------------------------------------------------------------------------------------

void Input::enableJoystick() {
    if (_joystickEnabled || !link::stageKnown()) return;
    _joystickEnabled = true;
    link::hookGamepads();
}

void Input::initJoyController(const Value& event) {
    link::GamepadEvent e = link::gamepadEvent(event);
    // Unlike ensureDevice() this starts afresh even for a known device, so its stored axes, hat
    // and buttons return to rest.
    initDevice(e.device, int(e.axes.size()));
}

void Input::onJoyAxisMove(const Value& event) {
    link::GamepadEvent e = link::gamepadEvent(event);
    joyAxisMove(e.device, e.axes);
}

void Input::onJoyBallMove(const Value&) {}

void Input::onJoyHatMove(const Value& event) {
    link::GamepadEvent e = link::gamepadEvent(event);
    // Done here because the event knows the number of axes. joyHatMove() would set up an unknown
    // device with none.
    ensureDevice(e.device, int(e.axes.size()));
    joyHatMove(e.device, e.x, e.y);
}

void Input::onJoyButtonDown(const Value& event) {
    link::GamepadEvent e = link::gamepadEvent(event);
    ensureDevice(e.device, int(e.axes.size()));
    joyButtonDown(e.device, e.button);
}

void Input::onJoyButtonUp(const Value& event) {
    link::GamepadEvent e = link::gamepadEvent(event);
    ensureDevice(e.device, int(e.axes.size()));
    joyButtonUp(e.device, e.button);
}

// Turns raw axis values into presses and releases. With sensitivity 0.12, device 0 and all axes at
// rest, {0.05, -0.8} leaves axis 0 alone and presses "0, -axis 1".
void Input::joyAxisMove(int device, const std::vector<double>& axes) {
    ensureDevice(device, int(axes.size()));
    // Held by value: a listener reached from a press may replace the device's state.
    Value stateValue = deviceList(_joyAxisState, device);
    Array* state = stateValue.array();
    const std::string prefix = std::to_string(device);
    for (size_t i = 0; i < axes.size(); ++i) {
        const double value = axes[i];
        // Both comparisons are strict: a value equal to the sensitivity is still rest.
        const int now = value < -joySensitivity ? -1 : value > joySensitivity ? 1 : 0;
        const int before = state->get(int(i)).toInt();
        // Only a change of direction sends anything, so a stick held to one side presses once and
        // not with every event.
        if (now != before) {
            const std::string axis = std::to_string(i);
            // The direction left is released before the new one is pressed.
            if (before == -1)
                joyRelease(prefix + ", -axis " + axis);
            else if (before == 1)
                joyRelease(prefix + ", +axis " + axis);
            if (now == -1)
                joyPress(prefix + ", -axis " + axis);
            else if (now == 1)
                joyPress(prefix + ", +axis " + axis);
        }
        // Stored after the press and release calls, so a listener that reads this axis's state
        // still sees the old direction.
        state->set(int(i), now);
    }
    // The raw values go into a new list once all axes are done; until then getButtonPressure()
    // works with those of the previous move.
    auto pressure = Array::make();
    for (double v : axes) pressure->push(v);
    setDeviceEntry(_joyAxisPressure, device, pressure);
}

// Treats x and y separately and releases the old direction before pressing the new one. On device
// 0, going from (-1, 0) to (0, 1) releases "0, left hat" and then presses "0, down hat".
void Input::joyHatMove(int device, double x, double y) {
    ensureDevice(device, 0);
    Value old = deviceList(_joyHatState, device);
    // Both numbers are read before anything is released or pressed, so a listener that changes the
    // stored hat state can't affect the comparison for y.
    const int oldX = old.array()->get(0).toInt();
    const int oldY = old.array()->get(1).toInt();
    if (x != oldX) {
        releaseHat(device, oldX, ", left hat", ", right hat");
        pressHat(device, x, ", left hat", ", right hat");
    }
    if (y != oldY) {
        releaseHat(device, oldY, ", up hat", ", down hat");
        pressHat(device, y, ", up hat", ", down hat");
    }
    setDeviceEntry(_joyHatState, device, Array::make({core::truncToInt(x), core::truncToInt(y)}));
}

void Input::joyButtonDown(int device, int button) {
    ensureDevice(device, 0);
    // Stored before joyPress(), so listeners already find the button held. joyButtonUp() keeps the
    // same order.
    deviceList(_joyButtonState, device).array()->set(button, true);
    joyPress(std::to_string(device) + ", " + std::to_string(button));
}

void Input::joyButtonUp(int device, int button) {
    ensureDevice(device, 0);
    deviceList(_joyButtonState, device).array()->set(button, false);
    joyRelease(std::to_string(device) + ", " + std::to_string(button));
}

// The mapped control is pressed first, then the listeners get the id, so they can already query
// the control. An id without a mapping still reaches them.
void Input::joyPress(const std::string& id) {
    if (const Value* control = _joyControlMap->map.find(id)) simulateKeyPress(control->toText());
    callList(link::engineList(link::List::AnyGamepadPressed), {id});
}

void Input::joyRelease(const std::string& id) {
    if (const Value* control = _joyControlMap->map.find(id)) simulateKeyRelease(control->toText());
    callList(link::engineList(link::List::AnyGamepadReleased), {id});
}

void Input::setJoySensitivity(double value) {
    joySensitivity = value;
}

// An id drives one control, while a control may have many ids. Moving "0, 3" from "Jump" to "Fire"
// takes it out of Jump's list, adds it to Fire's and overwrites its entry in `_joyControlMap`.
void Input::mapJoystickButton(const std::string& id, const std::string& control) {
    Ref<JoystickButton> button = JoystickButton::fromID(id);
    // Runs even when the control stays the same; the old entry is removed before the push below,
    // so the list gets no duplicate.
    if (const Value* previous = _joyControlMap->map.find(id)) {
        Value list = _controlButtonMap->get(previous->toText());
        if (Array* buttons = list.array()) {
            // Counts down because erasing shifts the later entries, which have been checked by
            // then.
            for (int i = buttons->length() - 1; i >= 0; --i)
                if (button->equals(buttons->items[size_t(i)]))
                    buttons->items.erase(buttons->items.begin() + i);
        }
    }
    Value list = _controlButtonMap->get(control);
    if (!list.array()) {
        list = Array::make();
        _controlButtonMap->set(control, list);
    }
    list.array()->push(button);
    _joyControlMap->set(id, control);
}

// Gives 1 for a held button or hat direction, otherwise the strongest push among the control's
// axes, otherwise 1 or 0 from its keys. An axis at -0.8 mapped by its negative direction gives
// 0.8.
double Input::getButtonPressure(const std::string& control) {
    const Value list = _controlButtonMap->get(control);
    Array* buttons = list.array();
    if (!buttons) return check(control) ? 1 : 0;
    double pressure = 0;
    for (const Value& v : buttons->items) {
        auto button = v.as<JoystickButton>();
        // Index 2 is read for each kind of input below, so shorter entries are skipped. The axis
        // and hat cases also read index 3 and test for it themselves.
        if (!button || button->a.size() < 3) continue;
        const int device = button->a[JoystickButton::DEVICE];
        if (!deviceReady(device)) continue;
        const int index = button->a[2];
        switch (button->a[JoystickButton::TYPE]) {
            case JoystickButton::AXIS: {
                if (button->a.size() < 4) break;
                Value state = deviceEntry(_joyAxisState, device);
                Value values = deviceEntry(_joyAxisPressure, device);
                // The stored direction must match the mapped one, so a push the other way, or one
                // within the sensitivity, adds nothing. Of several matching axes the strongest
                // counts.
                if (state.array() && values.array() && state.array()->get(index).toInt() == button->a[3])
                    pressure = std::max(pressure, std::fabs(values.array()->get(index).toFloat()));
                break;
            }
            case JoystickButton::HAT: {
                // A hat id without a direction names no input and is never pushed.
                if (button->a.size() < 4 || button->a[3] == 0) break;
                Value state = deviceEntry(_joyHatState, device);
                if (state.array() && state.array()->get(index).toInt() == button->a[3]) return 1;
                break;
            }
            case JoystickButton::BUTTON: {
                Value state = deviceEntry(_joyButtonState, device);
                if (state.array() && state.array()->get(index).toBool()) return 1;
                break;
            }
            default:
                break;
        }
    }
    if (pressure != 0) return pressure;
    // Reached when no mapped gamepad input is active, so a control held on the keyboard still
    // reports 1.
    return check(control) ? 1 : 0;
}

// Stores the id-to-control map and the sensitivity under "_jc-" plus the name. `_controlButtonMap`
// is left out because loading rebuilds it from the ids. A refused save is logged and not passed on
// to the caller.
void Input::saveJoystickConfig(const std::string& name) {
    joyData = StrMap::make();
    joyData->set("_joyControlMap", _joyControlMap);
    joyData->set("joySensitivity", joySensitivity);
    try {
        link::saveMap(joyData, "_jc-" + name);
    } catch (const core::ScriptError& e) {
        // The store refuses names that could address anything but its own file.
        core::log("Input", 590, "Could not save gamepad mapping: " + std::string(e.text()));
    }
    joyData = nullptr;
}

// A failed load, or one that brings no entries, leaves the current mapping and sensitivity in
// place.
void Input::loadJoystickConfig(const std::string& name) {
    joyData = StrMap::make();
    try {
        link::loadMap(joyData, "_jc-" + name);
    } catch (const core::ScriptError& e) {
        core::log("Input", 605, "Could not load gamepad mapping: " + std::string(e.text()));
        joyData = nullptr;
        return;
    }
    if (joyData && joyData->size() > 0) {
        Value saved = joyData->get("_joyControlMap");
        if (StrMap* ids = saved.map()) {
            _joyControlMap = std::static_pointer_cast<StrMap>(saved.object());
            // Rebuilt from the loaded ids so that the two maps agree: "0, 3" and "0, -axis 1",
            // both saved for "Jump", become one Jump list with two buttons.
            _controlButtonMap = StrMap::make();
            ids->map.forEach([](const std::string& id, const Value& control) {
                const std::string controlName = control.toText();
                Value list = _controlButtonMap->get(controlName);
                if (!list.array()) {
                    list = Array::make();
                    _controlButtonMap->set(controlName, list);
                }
                list.array()->push(JoystickButton::fromID(id));
            });
        } else {
            core::log("Input", 624,
                      "Saved gamepad mapping _jc-" + name + " holds no mapping; kept the current one.");
        }
        // Taken over even when the mapping itself was missing and the current one was kept.
        joySensitivity = joyData->get("joySensitivity").toFloat();
        // Comparisons with NaN are always false, so no axis could ever press. With 0, any push
        // away from the centre counts.
        if (std::isnan(joySensitivity)) joySensitivity = 0;
    }
    joyData = nullptr;
}

// Returns to no mappings and the starting sensitivity; the keys of the controls stay defined.
void Input::clearJoystickConfig() {
    _joyControlMap = StrMap::make();
    _controlButtonMap = StrMap::make();
    joySensitivity = 0.12;
}

// Returns all the state to its starting values, including the controls set by define(), so these
// must be defined again afterwards. The lists and maps are replaced and not emptied, so a
// reference taken earlier keeps the old content.
void Input::reset() {
    keyString.clear();
    lastEvent = Value();
    lastKey = 0;
    mouseX = mouseY = 0;
    mouseDown = mouseUp = mousePressed = mouseReleased = mouseWheel = false;
    rightMouseDown = rightMouseUp = rightMousePressed = rightMouseReleased = false;
    middleMouseDown = middleMouseUp = middleMousePressed = middleMouseReleased = false;
    mouseWheelDelta = 0;
    accelX = accelY = accelZ = 0;
    joySensitivity = 0.12;
    multiTouchEnabled = false;
    multiTouchPoints = nullptr;
    numTouches = 0;
    swipeDirection = -1;
    swipedUp = swipedDown = swipedLeft = swipedRight = false;
    joyData = nullptr;
    // Both flags have to be false once the hooks are gone, or enable() and enableJoystick() would
    // return without hooking again.
    _joystickEnabled = false;
    _enabled = false;
    _key = Array::make();
    _keyNum = 0;
    _press = Array::make();
    _pressNum = 0;
    _release = Array::make();
    _releaseNum = 0;
    _joyControllerReady = IntMap::make();
    _joyHatState = IntMap::make();
    _joyAxisState = IntMap::make();
    _joyAxisPressure = IntMap::make();
    _joyButtonState = IntMap::make();
    _joyControlMap = StrMap::make();
    _controlButtonMap = StrMap::make();
    _control = StrMap::make();
    link::unhookAll();
}

// The functions behind the handlers, such as keyDown(), touchBegin(), swipe() and joyAxisMove(),
// are not registered, and neither is reset(). By name, input comes in through the handlers, the
// simulate functions, joyPress() and joyRelease().
VOSTRIK_REGISTER(Input, "com.plindex.Input", "") {
    c.staticField("keyString", &Input::keyString)
        .staticField("lastEvent", &Input::lastEvent)
        .staticField("lastKey", &Input::lastKey)
        .staticField("mouseX", &Input::mouseX)
        .staticField("mouseY", &Input::mouseY)
        .staticField("mouseDown", &Input::mouseDown)
        .staticField("mouseUp", &Input::mouseUp)
        .staticField("mousePressed", &Input::mousePressed)
        .staticField("mouseReleased", &Input::mouseReleased)
        .staticField("mouseWheel", &Input::mouseWheel)
        .staticField("rightMouseDown", &Input::rightMouseDown)
        .staticField("rightMouseUp", &Input::rightMouseUp)
        .staticField("rightMousePressed", &Input::rightMousePressed)
        .staticField("rightMouseReleased", &Input::rightMouseReleased)
        .staticField("middleMouseDown", &Input::middleMouseDown)
        .staticField("middleMouseUp", &Input::middleMouseUp)
        .staticField("middleMousePressed", &Input::middleMousePressed)
        .staticField("middleMouseReleased", &Input::middleMouseReleased)
        .staticField("mouseWheelDelta", &Input::mouseWheelDelta)
        .staticField("accelX", &Input::accelX)
        .staticField("accelY", &Input::accelY)
        .staticField("accelZ", &Input::accelZ)
        .staticField("joySensitivity", &Input::joySensitivity)
        .staticField("multiTouchEnabled", &Input::multiTouchEnabled)
        .staticField("multiTouchPoints", &Input::multiTouchPoints)
        .staticField("numTouches", &Input::numTouches)
        .staticField("swipeDirection", &Input::swipeDirection)
        .staticField("swipedUp", &Input::swipedUp)
        .staticField("swipedDown", &Input::swipedDown)
        .staticField("swipedLeft", &Input::swipedLeft)
        .staticField("swipedRight", &Input::swipedRight)
        .staticField("joyData", &Input::joyData)
        .staticField("_joystickEnabled", &Input::_joystickEnabled)
        .staticField("_enabled", &Input::_enabled)
        .staticField("_key", &Input::_key, false)
        .staticField("_keyNum", &Input::_keyNum)
        .staticField("_press", &Input::_press, false)
        // The entries of the step's press and release lists in use: the next one is written at
        // that index, so each is a count within its list.
        .staticFieldIn("_pressNum", &Input::_pressNum, 0, +[] { return Input::_press->length(); })
        .staticField("_release", &Input::_release, false)
        .staticFieldIn("_releaseNum", &Input::_releaseNum, 0, +[] { return Input::_release->length(); })
        .staticField("_joyControllerReady", &Input::_joyControllerReady, false)
        .staticField("_joyHatState", &Input::_joyHatState, false)
        .staticField("_joyAxisState", &Input::_joyAxisState, false)
        .staticField("_joyAxisPressure", &Input::_joyAxisPressure, false)
        .staticField("_joyButtonState", &Input::_joyButtonState, false)
        .staticField("_joyControlMap", &Input::_joyControlMap, false)
        .staticField("_controlButtonMap", &Input::_controlButtonMap, false)
        .staticField("_control", &Input::_control, false)
        .staticMethod<&Input::enable>("enable")
        .staticMethod<&Input::define>("define")
        .staticMethod<&Input::getControlMap>("getControlMap")
        .staticMethod<&Input::check>("check")
        .staticMethod<&Input::pressed>("pressed")
        .staticMethod<&Input::released>("released")
        .staticMethod<&Input::indexOf>("indexOf")
        .staticMethod<&Input::onKeyDown>("onKeyDown")
        .staticMethod<&Input::onKeyUp>("onKeyUp")
        .staticMethod<&Input::update>("update")
        .staticMethod<&Input::simulateKeyPress>("simulateKeyPress")
        .staticMethod<&Input::simulateKeyRelease>("simulateKeyRelease")
        .staticMethod<&Input::onMouseDown>("onMouseDown")
        .staticMethod<&Input::onMouseUp>("onMouseUp")
        .staticMethod<&Input::onRightMouseDown>("onRightMouseDown")
        .staticMethod<&Input::onRightMouseUp>("onRightMouseUp")
        .staticMethod<&Input::onMiddleMouseDown>("onMiddleMouseDown")
        .staticMethod<&Input::onMiddleMouseUp>("onMiddleMouseUp")
        .staticMethod<&Input::onMouseWheel>("onMouseWheel")
        .staticMethod<&Input::onTouchBegin>("onTouchBegin")
        .staticMethod<&Input::onTouchMove>("onTouchMove")
        .staticMethod<&Input::onTouchEnd>("onTouchEnd")
        .staticMethod<&Input::onSwipe>("onSwipe")
        .staticMethod<&Input::enableSwipeDetection>("enableSwipeDetection")
        .staticMethod<&Input::disableSwipeDetection>("disableSwipeDetection")
        .staticMethod<&Input::enableJoystick>("enableJoystick")
        .staticMethod<&Input::initJoyController>("initJoyController")
        .staticMethod<&Input::onJoyAxisMove>("onJoyAxisMove")
        .staticMethod<&Input::onJoyBallMove>("onJoyBallMove")
        .staticMethod<&Input::onJoyHatMove>("onJoyHatMove")
        .staticMethod<&Input::onJoyButtonDown>("onJoyButtonDown")
        .staticMethod<&Input::onJoyButtonUp>("onJoyButtonUp")
        .staticMethod<&Input::joyPress>("joyPress")
        .staticMethod<&Input::joyRelease>("joyRelease")
        .staticMethod<&Input::setJoySensitivity>("setJoySensitivity")
        .staticMethod<&Input::mapJoystickButton>("mapJoystickButton")
        .staticMethod<&Input::getButtonPressure>("getButtonPressure")
        .staticMethod<&Input::saveJoystickConfig>("saveJoystickConfig")
        .staticMethod<&Input::loadJoystickConfig>("loadJoystickConfig")
        .staticMethod<&Input::clearJoystickConfig>("clearJoystickConfig");
}

}  // namespace plindex

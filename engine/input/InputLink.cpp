#include "engine/input/InputLink.h"

#include "core/Array.h"
#include "core/Registry.h"
#include "core/StrMap.h"
#include "engine/Engine.h"
#include "engine/utils/SavedMaps.h"

namespace plindex::link {

using core::Value;

namespace {
Value field(const Value& event, const char* name) {
    if (event.isNull() || !event.object() || !event.object()->classInfo()) return Value();
    return core::Registry::get(*event.object(), name);
}
}  // namespace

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

bool keyPollOccurred() {
    return Engine::engine && Engine::engine->keyPollOccurred;
}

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
void hookStage() {}
bool touchSupported() {
    return false;
}
void hookTouch() {}
void hookSwipes() {}
void hookGamepads() {}
void unhookAll() {}
bool stageMouse(double&, double&) {
    return false;
}
void readAccelerometer(double&, double&, double&) {}

int eventKeyCode(const Value& event) {
    return event.isNumber() ? event.toInt() : field(event, "keyCode").toInt();
}
int eventWheelDelta(const Value& event) {
    return field(event, "delta").toInt();
}
int eventTouchID(const Value& event) {
    return field(event, "touchPointID").toInt();
}
void eventSwipeVelocity(const Value& event, double& vx, double& vy) {
    vx = field(event, "x").toFloat();
    vy = field(event, "y").toFloat();
}
GamepadEvent gamepadEvent(const Value& event) {
    GamepadEvent e;
    e.device = field(event, "device").toInt();
    e.button = field(event, "id").toInt();
    e.x = field(event, "x").toFloat();
    e.y = field(event, "y").toFloat();
    if (core::Array* axes = field(event, "axis").array())
        for (auto& v : axes->items) e.axes.push_back(v.toFloat());
    return e;
}
Value makeKeyEvent(int code, bool) {
    return Value(code);
}

void saveMap(const core::Ref<core::StrMap>& map, const std::string& name) {
    SavedMaps::saveMap(map, name);
}
void loadMap(const core::Ref<core::StrMap>& map, const std::string& name) {
    SavedMaps::loadMap(map, name);
}

}  // namespace plindex::link

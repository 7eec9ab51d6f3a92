#include "platform/display/Event.h"

#include "core/Array.h"

namespace platform {

VOSTRIK_REGISTER(Event, "platform.display.Event", "") {
    c.constructor<std::string, bool>()
        .readOnly("type", &Event::type)
        .readOnly("bubbles", &Event::bubbles)
        .readOnly("target", &Event::target)
        .readOnly("currentTarget", &Event::currentTarget)
        .method<&Event::stopPropagation>("stopPropagation");
}

VOSTRIK_REGISTER(KeyboardEvent, "platform.display.KeyboardEvent", "platform.display.Event") {
    c.constructor<std::string, int, int>()
        .field("keyCode", &KeyboardEvent::keyCode)
        .field("charCode", &KeyboardEvent::charCode)
        .field("shiftKey", &KeyboardEvent::shiftKey)
        .field("ctrlKey", &KeyboardEvent::ctrlKey)
        .field("altKey", &KeyboardEvent::altKey);
}

VOSTRIK_REGISTER(MouseEvent, "platform.display.MouseEvent", "platform.display.Event") {
    c.constructor<std::string, double, double>()
        .field("stageX", &MouseEvent::stageX)
        .field("stageY", &MouseEvent::stageY)
        .field("localX", &MouseEvent::localX)
        .field("localY", &MouseEvent::localY)
        .field("delta", &MouseEvent::delta)
        .field("buttonDown", &MouseEvent::buttonDown);
}

VOSTRIK_REGISTER(TouchEvent, "platform.display.TouchEvent", "platform.display.Event") {
    c.constructor<std::string, int, double, double>()
        .field("touchPointID", &TouchEvent::touchPointID)
        .field("stageX", &TouchEvent::stageX)
        .field("stageY", &TouchEvent::stageY)
        .field("isPrimaryTouchPoint", &TouchEvent::isPrimaryTouchPoint);
}

VOSTRIK_REGISTER(JoystickEvent, "platform.display.JoystickEvent", "platform.display.Event") {
    c.constructor<std::string>()
        .field("device", &JoystickEvent::device)
        .field("id", &JoystickEvent::id)
        .field("x", &JoystickEvent::x)
        .field("y", &JoystickEvent::y)
        .field("z", &JoystickEvent::z)
        .custom(
            "axis",
            [](JoystickEvent& e) {
                auto a = std::make_shared<core::Array>();
                for (double v : e.axis) a->push(v);
                return core::Value(a);
            },
            nullptr);
}

}  // namespace platform

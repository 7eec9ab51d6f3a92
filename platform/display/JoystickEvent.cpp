#include "platform/display/JoystickEvent.h"

#include "core/Array.h"
#include "core/Registry.h"

namespace platform {

VOSTRIK_REGISTER(JoystickEvent, "platform.display.JoystickEvent", "platform.display.Event") {
    c.constructor<std::string>()
        .field("device", &JoystickEvent::device)
        .field("id", &JoystickEvent::id)
        .field("x", &JoystickEvent::x)
        .field("y", &JoystickEvent::y)
        .field("z", &JoystickEvent::z)
        .field("axis", &JoystickEvent::axis);
}

}  // namespace platform

#include "platform/display/JoystickEvent.h"

#include "core/Array.h"
#include "core/Registry.h"

#include <stdexcept>

/// By name, the axis values are numbers: a list, map, function or object there could hold the
/// event itself and keep it alive forever.
template <>
struct core::FieldCheck<platform::JoystickEvent> {
    static void check(const platform::JoystickEvent& e) {
        for (const core::Value& v : e.axis.shared()->items)
            if (v.isReference())
                throw std::invalid_argument("the axis values are numbers, not texts, lists, maps, functions or objects");
    }
};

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

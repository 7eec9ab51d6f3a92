/*
 * Registers MouseEvent by name as a kind of Event, with its constructor and fields.
 */
#include "platform/display/MouseEvent.h"
#include "core/Registry.h"

namespace platform {

VOSTRIK_REGISTER(MouseEvent, "platform.display.MouseEvent", "platform.display.Event") {
    // Besides the type, only the stage position is passed in; the other fields start at zero or
    // false.
    c.constructor<std::string, double, double>()
        .field("stageX", &MouseEvent::stageX)
        .field("stageY", &MouseEvent::stageY)
        .field("localX", &MouseEvent::localX)
        .field("localY", &MouseEvent::localY)
        .field("delta", &MouseEvent::delta)
        .field("buttonDown", &MouseEvent::buttonDown);
}

}  // namespace platform

/*
 * Registers touch events by name; the primary flag isn't a constructor argument, so it is set
 * afterwards, as Stage::deliver does.
 */
#include "platform/display/TouchEvent.h"
#include "core/Registry.h"

namespace platform {

VOSTRIK_REGISTER(TouchEvent, "platform.display.TouchEvent", "platform.display.Event") {
    c.constructor<std::string, int, double, double>()
        .field("touchPointID", &TouchEvent::touchPointID)
        .field("stageX", &TouchEvent::stageX)
        .field("stageY", &TouchEvent::stageY)
        .field("isPrimaryTouchPoint", &TouchEvent::isPrimaryTouchPoint);
}

}  // namespace platform

/*
 * Registers the event class for scripts, which can construct events and stop their propagation but
 * read the type and targets without setting them.
 */
#include "platform/display/Event.h"
#include "core/Registry.h"

namespace platform {

VOSTRIK_REGISTER(Event, "platform.display.Event", "") {
    c.constructor<std::string, bool>()
        .readOnly("type", &Event::type)
        .readOnly("bubbles", &Event::bubbles)
        .readOnly("target", &Event::target)
        .readOnly("currentTarget", &Event::currentTarget)
        .method<&Event::stopPropagation>("stopPropagation");
}

}  // namespace platform

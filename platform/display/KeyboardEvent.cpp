/*
 * Registers KeyboardEvent by name as a kind of Event, with its constructor and fields.
 */
#include "platform/display/KeyboardEvent.h"
#include "core/Registry.h"

namespace platform {

VOSTRIK_REGISTER(KeyboardEvent, "platform.display.KeyboardEvent", "platform.display.Event") {
    // The modifier flags are not constructor arguments; they start false until set through their
    // fields.
    c.constructor<std::string, int, int>()
        .field("keyCode", &KeyboardEvent::keyCode)
        .field("charCode", &KeyboardEvent::charCode)
        .field("shiftKey", &KeyboardEvent::shiftKey)
        .field("ctrlKey", &KeyboardEvent::ctrlKey)
        .field("altKey", &KeyboardEvent::altKey);
}

}  // namespace platform

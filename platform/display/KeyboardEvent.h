#pragma once
#include "platform/display/Event.h"

namespace platform {

/// A key press or release; `keyCode` uses the codes of `Keyboard`.
class KeyboardEvent : public Event {
    VOSTRIK_CLASS(KeyboardEvent)
    KeyboardEvent(std::string type, int keyCode, int charCode = 0)
        : Event(std::move(type), true), keyCode(keyCode), charCode(charCode) {}

    static constexpr const char* KEY_DOWN = "keyDown";
    static constexpr const char* KEY_UP = "keyUp";

    int keyCode = 0;
    int charCode = 0;
    bool shiftKey = false;
    bool ctrlKey = false;
    bool altKey = false;
};

}  // namespace platform

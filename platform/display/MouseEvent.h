#pragma once
#include "platform/display/Event.h"

namespace platform {

/// A mouse button, move or wheel event; positions in stage (window) pixels.
class MouseEvent : public Event {
    VOSTRIK_CLASS(MouseEvent)
    MouseEvent(std::string type, double stageX, double stageY)
        : Event(std::move(type), true), stageX(stageX), stageY(stageY) {}

    static constexpr const char* MOUSE_DOWN = "mouseDown";
    static constexpr const char* MOUSE_UP = "mouseUp";
    static constexpr const char* MOUSE_MOVE = "mouseMove";
    static constexpr const char* MOUSE_WHEEL = "mouseWheel";
    static constexpr const char* CLICK = "click";
    static constexpr const char* RIGHT_MOUSE_DOWN = "rightMouseDown";
    static constexpr const char* RIGHT_MOUSE_UP = "rightMouseUp";
    static constexpr const char* MIDDLE_MOUSE_DOWN = "middleMouseDown";
    static constexpr const char* MIDDLE_MOUSE_UP = "middleMouseUp";

    double stageX = 0;
    double stageY = 0;
    double localX = 0;  ///< position in the target's own coordinates
    double localY = 0;
    int delta = 0;  ///< wheel steps, positive away from the user
    bool buttonDown = false;
};

}  // namespace platform

#pragma once
#include "platform/display/Event.h"

namespace platform {

/// A touch point starting, moving or ending; positions in stage pixels.
class TouchEvent : public Event {
    VOSTRIK_CLASS(TouchEvent)
    TouchEvent(std::string type, int touchPointID, double stageX, double stageY)
        : Event(std::move(type), true), touchPointID(touchPointID), stageX(stageX), stageY(stageY) {}

    static constexpr const char* TOUCH_BEGIN = "touchBegin";
    static constexpr const char* TOUCH_MOVE = "touchMove";
    static constexpr const char* TOUCH_END = "touchEnd";

    int touchPointID = 0;
    double stageX = 0;
    double stageY = 0;
    bool isPrimaryTouchPoint = false;
};

}  // namespace platform

#pragma once
#include <vector>

#include "core/Shared.h"
#include "platform/display/Event.h"

namespace platform {

/// A game controller event: device number, button or hat id, hat direction (x, y each -1, 0 or
/// +1) and, for axis events, every axis value of the device (-1 to 1).
class JoystickEvent : public Event {
    VOSTRIK_CLASS(JoystickEvent)
    explicit JoystickEvent(std::string type) : Event(std::move(type), true) {}

    static constexpr const char* AXIS_MOVE = "axisMove";
    static constexpr const char* BALL_MOVE = "ballMove";
    static constexpr const char* HAT_MOVE = "hatMove";
    static constexpr const char* BUTTON_DOWN = "buttonDown";
    static constexpr const char* BUTTON_UP = "buttonUp";
    static constexpr const char* DEVICE_ADDED = "deviceAdded";
    static constexpr const char* DEVICE_REMOVED = "deviceRemoved";

    int device = 0;
    int id = 0;
    double x = 0;
    double y = 0;
    double z = 0;
    core::ArrayOf<double> axis;
};

}  // namespace platform

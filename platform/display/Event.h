#pragma once
#include <string>

#include "core/Class.h"

namespace platform {

/// An event sent through the display list: its type name and the objects it is sent to.
class Event : public core::Object {
    VOSTRIK_CLASS(Event)
    explicit Event(std::string type, bool bubbles = false) : type(std::move(type)), bubbles(bubbles) {}

    static constexpr const char* ENTER_FRAME = "enterFrame";
    static constexpr const char* ACTIVATE = "activate";
    static constexpr const char* DEACTIVATE = "deactivate";
    static constexpr const char* ADDED = "added";
    static constexpr const char* ADDED_TO_STAGE = "addedToStage";
    static constexpr const char* REMOVED = "removed";
    static constexpr const char* REMOVED_FROM_STAGE = "removedFromStage";
    static constexpr const char* RESIZE = "resize";
    static constexpr const char* FULLSCREEN = "fullScreen";

    std::string type;
    bool bubbles = false;
    core::Ref<core::Object> target;         ///< the object the event is about
    core::Ref<core::Object> currentTarget;  ///< the object whose listeners run now
    bool stopped = false;                   ///< set by stopPropagation

    void stopPropagation() { stopped = true; }
    std::string toString() const override { return "[Event type=\"" + type + "\"]"; }
};

}  // namespace platform

#pragma once
#include <functional>
#include <string>
#include <vector>

#include "core/Class.h"
#include "core/LiveContainers.h"
#include "core/Value.h"

namespace platform {

class Event;

/// Keeps listeners per event type and calls them when an event is dispatched. A live container
/// of its listeners: one bound to the object itself (or to what holds it) is let go with the run
/// that made the object.
class EventDispatcher : public core::Object, public core::LiveContainer {
    VOSTRIK_CLASS(EventDispatcher)
    EventDispatcher() : core::LiveContainer(this) {}
    ~EventDispatcher() override;

    /// Adds a listener (a closure taking the event); higher priority runs first, equal
    /// priorities in the order added. Adding the same listener for the same type again does nothing.
    void addEventListener(const std::string& type, const core::Value& listener, bool useCapture = false,
                          int priority = 0);
    /// Adds a C++ listener; returns the closure to pass to `removeEventListener`.
    core::Value on(const std::string& type, std::function<void(Event&)> fn, int priority = 0);
    void removeEventListener(const std::string& type, const core::Value& listener, bool useCapture = false);
    bool hasEventListener(const std::string& type) const;
    /// Every listener's function, in calling order: what the object holds for its listeners.
    std::vector<core::Value> listenerFunctions() const;
    /// Calls the listeners of the event's type on this object only (no bubbling); sets the
    /// event's target when it has none. Returns false when a listener stopped it.
    bool dispatchEvent(const core::Ref<Event>& event);

    /// Every dispatcher that has enter-frame listeners, whether on the display list or not.
    static std::vector<std::weak_ptr<EventDispatcher>>& enterFrameListeners();

protected:
    /// Runs this object's listeners for the event with `currentTarget` = this.
    void invokeListeners(Event& event, const core::Ref<Event>& ref);
    /// Lets the listeners go.
    void dropContents() override;

private:
    struct Listener {
        std::string type;
        core::Value fn;
        int priority;
    };
    std::vector<Listener> listeners_;
    bool inEnterFrameList_ = false;
};

}  // namespace platform

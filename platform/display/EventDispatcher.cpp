/*
 * Stores listeners of all event types in one list sorted by falling priority and calls the
 * matching ones when an event is dispatched. Script closures and native functions share this list,
 * since on() wraps a native function in a closure. Objects that listen for "enterFrame" are also
 * entered in one list shared by all dispatchers, held weakly.
 */
#include "platform/display/EventDispatcher.h"

#include <algorithm>

#include "core/Closure.h"
#include "core/Registry.h"
#include "platform/display/Event.h"

namespace platform {

EventDispatcher::~EventDispatcher() = default;

void EventDispatcher::dropContents() {
    std::vector<Listener> gone;
    // The closures are released from a local list, so anything their destruction runs finds
    // listeners_ already empty.
    gone.swap(listeners_);
}

// Weak entries do not keep an object alive, so an entry may lock to null once its object is gone.
std::vector<std::weak_ptr<EventDispatcher>>& EventDispatcher::enterFrameListeners() {
    static std::vector<std::weak_ptr<EventDispatcher>> list;
    return list;
}

void EventDispatcher::addEventListener(const std::string& type, const core::Value& listener, bool,
                                       int priority) {
    if (!listener.isClosure()) return;
    for (auto& l : listeners_)
        if (l.type == type && l.fn == listener) return;
    // Inserting before the first lower priority keeps equal ones in the order they were added:
    // with 5, 0, 0 a new 3 goes second and a new 0 goes last.
    auto at = std::find_if(listeners_.begin(), listeners_.end(),
                           [&](const Listener& l) { return l.priority < priority; });
    listeners_.insert(at, Listener{type, listener, priority});
    if (type == Event::ENTER_FRAME && !inEnterFrameList_) {
        // Only shared objects can be tracked (an object on the stack gets no enter-frame).
        if (auto self = weak_from_this().lock()) {
            inEnterFrameList_ = true;
            enterFrameListeners().push_back(std::static_pointer_cast<EventDispatcher>(self));
        }
    }
}

core::Value EventDispatcher::on(const std::string& type, std::function<void(Event&)> fn, int priority) {
    core::Value c(core::Closure::make([fn = std::move(fn)](std::span<const core::Value> args) {
        if (!args.empty()) {
            if (auto e = args[0].as<Event>()) fn(*e);
        }
        return core::Value();
    }));
    addEventListener(type, c, false, priority);
    // The caller needs this value to unregister, because removeEventListener compares closures and
    // not the wrapped function.
    return c;
}

// The enter-frame entry and its flag stay, so adding such a listener again makes no second entry.
void EventDispatcher::removeEventListener(const std::string& type, const core::Value& listener, bool) {
    auto it = std::find_if(listeners_.begin(), listeners_.end(),
                           [&](const Listener& l) { return l.type == type && l.fn == listener; });
    if (it != listeners_.end()) listeners_.erase(it);
}

std::vector<core::Value> EventDispatcher::listenerFunctions() const {
    std::vector<core::Value> fns;
    fns.reserve(listeners_.size());
    for (const Listener& l : listeners_) fns.push_back(l.fn);
    return fns;
}

bool EventDispatcher::hasEventListener(const std::string& type) const {
    return std::any_of(listeners_.begin(), listeners_.end(),
                       [&](const Listener& l) { return l.type == type; });
}

bool EventDispatcher::dispatchEvent(const core::Ref<Event>& event) {
    if (!event) return false;
    // A target already set is kept, so an event sent on through another dispatcher still names its
    // first object.
    if (!event->target) event->target = weak_from_this().lock();
    invokeListeners(*event, event);
    return !event->stopped;
}

void EventDispatcher::invokeListeners(Event& event, const core::Ref<Event>& ref) {
    if (listeners_.empty()) return;
    // A snapshot, so listeners may add or remove listeners while the event runs.
    std::vector<core::Value> fns;
    for (auto& l : listeners_)
        if (l.type == event.type) fns.push_back(l.fn);
    if (fns.empty()) return;
    auto self = weak_from_this().lock();  // keeps a shared object alive while its listeners run
    event.currentTarget = self;
    core::Value arg(std::static_pointer_cast<core::Object>(ref));
    // The stopped flag is not read in this loop: the object's remaining listeners still run, and
    // only dispatchEvent's result turns false. Listeners added meanwhile wait for the next event.
    for (auto& fn : fns) {
        // A listener removed by an earlier one in this dispatch is not called.
        bool still = std::any_of(listeners_.begin(), listeners_.end(),
                                 [&](const Listener& l) { return l.type == event.type && l.fn == fn; });
        if (!still) continue;
        fn.closure()->call({arg});
    }
}

VOSTRIK_REGISTER(EventDispatcher, "platform.display.EventDispatcher", "") {
    c.method<&EventDispatcher::addEventListener>("addEventListener")
        .method<&EventDispatcher::removeEventListener>("removeEventListener")
        .method<&EventDispatcher::hasEventListener>("hasEventListener")
        .method<&EventDispatcher::dispatchEvent>("dispatchEvent");
}

}  // namespace platform

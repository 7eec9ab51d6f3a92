#pragma once
#include "core/Class.h"
#include "core/Value.h"

namespace plindex {

class EventMaster;

/// One script's interest in one event code of one platform-service category.
class NativeListener : public core::Object {
    VOSTRIK_CLASS(NativeListener)
    NativeListener(int metaType, int type, core::Value fn);

    int metaType = 0;  ///< category number
    int type = 0;      ///< event code listened for
    core::Value fn;    ///< closure

    /// Calls `fn` for every queued event of this category and code (advertising events with no
    /// argument, the others with the event's text); the events stay queued.
    virtual void checkEvents(core::Ref<EventMaster> events);
};

}  // namespace plindex

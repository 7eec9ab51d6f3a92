#pragma once
#include "core/IntMap.h"
#include "core/Class.h"

namespace plindex {

class PlindexEvent;

/// The queue of platform-service events, one list per service category. Nothing on this
/// platform adds events; scripts may still register listeners for them.
class EventMaster : public core::Object {
    VOSTRIK_CLASS(EventMaster)
    /// Puts an empty list under each category number.
    EventMaster();

    core::Ref<core::IntMap> eventTable;  ///< category number -> array of PlindexEvent

    // Category numbers.
    static inline int TYPE_ADS = 1, TYPE_GAMECENTER = 3, TYPE_KEYBOARD = 4;

    virtual void addAdEvent(core::Ref<PlindexEvent> e);
    virtual void addGameCenterEvent(core::Ref<PlindexEvent> e);
    virtual void addKeyboardEvent(core::Ref<PlindexEvent> e);
    /// Empties every category's list in place (holders of a list see it empty).
    virtual void clear();

private:
    void append(int category, core::Ref<PlindexEvent> e);
    void empty(int category);
};

}  // namespace plindex

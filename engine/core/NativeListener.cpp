/*
 * Delivers queued platform events to a script closure: the event master's table is looked up by
 * category, and each queued event whose code matches leads to one call of the closure.
 */
#include "engine/core/NativeListener.h"

#include "core/Array.h"
#include "core/Closure.h"
#include "core/Registry.h"
#include "engine/core/EventMaster.h"
#include "engine/core/PlindexEvent.h"

namespace plindex {

NativeListener::NativeListener(int metaType, int type, core::Value fn)
    : metaType(metaType), type(type), fn(std::move(fn)) {}

void NativeListener::checkEvents(core::Ref<EventMaster> events) {
    if (!events || !events->eventTable) return;
    if (metaType != EventMaster::TYPE_ADS && metaType != EventMaster::TYPE_GAMECENTER &&
        metaType != EventMaster::TYPE_KEYBOARD)
        return;
    const core::Value* listValue = events->eventTable->table.find(metaType);
    if (!listValue) return;
    // The list is reached through this copy, not through the table's slot, which a closure may
    // change while the loop runs.
    core::Value keep = *listValue;
    core::Array* list = keep.array();
    if (!list) return;
    // The length is read again on each pass, so an event that a closure appends to this list is
    // still handled in this call.
    for (int i = 0; i < list->length(); ++i) {
        auto e = list->get(i).as<PlindexEvent>();
        if (!e || e->type != type) continue;
        // Called through a copy: a closure that writes `fn` keeps running to its end.
        const core::Value callee = fn;
        core::Closure* c = callee.closure();
        // A missing closure shows only once an event matches.
        if (!c) throw core::ScriptError("Null Function Pointer");
        if (metaType == EventMaster::TYPE_ADS)
            c->call({});
        else
            c->call({core::Value(e->data1)});
    }
}

VOSTRIK_REGISTER(NativeListener, "com.plindex.event.NativeListener", "") {
    c.constructor<int, int, core::Value>()
        .field("metaType", &NativeListener::metaType)
        .field("type", &NativeListener::type)
        .field("fn", &NativeListener::fn)
        .method<&NativeListener::checkEvents>("checkEvents");
}

}  // namespace plindex

#include "engine/core/EventMaster.h"

#include "core/Array.h"
#include "core/Registry.h"
#include "engine/core/PlindexEvent.h"

namespace plindex {

EventMaster::EventMaster() : eventTable(core::IntMap::make()) {
    eventTable->table.set(TYPE_ADS, core::Value(core::Array::make()));
    eventTable->table.set(TYPE_GAMECENTER, core::Value(core::Array::make()));
    eventTable->table.set(TYPE_KEYBOARD, core::Value(core::Array::make()));
}

void EventMaster::append(int category, core::Ref<PlindexEvent> e) {
    if (core::Array* list = eventTable->table.get(category).array()) list->push(core::Value(std::move(e)));
}

void EventMaster::empty(int category) {
    if (core::Array* list = eventTable->table.get(category).array()) list->clear();
}

void EventMaster::addAdEvent(core::Ref<PlindexEvent> e) {
    append(TYPE_ADS, std::move(e));
}
void EventMaster::addGameCenterEvent(core::Ref<PlindexEvent> e) {
    append(TYPE_GAMECENTER, std::move(e));
}
void EventMaster::addKeyboardEvent(core::Ref<PlindexEvent> e) {
    append(TYPE_KEYBOARD, std::move(e));
}

void EventMaster::clear() {
    empty(TYPE_ADS);
    empty(TYPE_GAMECENTER);
    empty(TYPE_KEYBOARD);
}


VOSTRIK_REGISTER(EventMaster, "com.plindex.event.EventMaster", "") {
    c.constructor<>()
        .field("eventTable", &EventMaster::eventTable)
        .staticField("TYPE_ADS", &EventMaster::TYPE_ADS)
        .staticField("TYPE_GAMECENTER", &EventMaster::TYPE_GAMECENTER)
        .staticField("TYPE_KEYBOARD", &EventMaster::TYPE_KEYBOARD)
        .method<&EventMaster::addAdEvent>("addAdEvent")
        .method<&EventMaster::addGameCenterEvent>("addGameCenterEvent")
        .method<&EventMaster::addKeyboardEvent>("addKeyboardEvent")
        .method<&EventMaster::clear>("clear");
}

}  // namespace plindex

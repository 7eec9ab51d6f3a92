/*
 * Maps slot names to shared objects and keeps no state of its own: each call fetches the store by
 * name again. Whole maps go through `SavedMaps`, while single tags are set or read here directly,
 * with saving left to the common flush.
 */
#include "engine/utils/SaveSlots.h"

#include "core/Closure.h"
#include "core/StrMap.h"
#include "engine/utils/Completion.h"
#include "engine/utils/SavedMaps.h"
#include "platform/store/SharedObject.h"

namespace plindex {

using platform::SharedObject;

void SaveSlots::saveGame(const std::string& slot, const core::Ref<core::StrMap>& attributes,
                         const core::Value& onComplete) {
    SavedMaps::saveMap(attributes, slot, onComplete);
}

void SaveSlots::loadGame(const std::string& slot, const core::Ref<core::StrMap>& attributes,
                         const core::Value& onComplete) {
    SavedMaps::loadMap(attributes, slot, onComplete);
}

void SaveSlots::saveData(const std::string& slot, const std::string& tag, const core::Value& value,
                         const core::Value& onComplete) {
    auto so = SharedObject::getLocal(slot);
    so->data()->set(tag, value);
    SavedMaps::flushSharedObject(so, onComplete);
}

core::Value SaveSlots::loadData(const std::string& slot, const std::string& tag,
                                const core::Value& onComplete) {
    auto so = SharedObject::getLocal(slot);
    // Read before the report, so a callback that sets the same tag again does not change what is
    // returned.
    core::Value v = so->data()->get(tag);
    reportCompletion(onComplete, so->state() != SharedObject::State::Unreadable);
    return v;
}

bool SaveSlots::checkData(const std::string& slot, const std::string& tag) {
    // A tag saved as null is indistinguishable from one never saved.
    return !SharedObject::getLocal(slot)->data()->get(tag).isNull();
}

}  // namespace plindex

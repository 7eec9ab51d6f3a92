/*
 * Moves values between script maps and shared objects. Setting a field changes only the store's
 * record; `flushSharedObject` is the one step that writes it out, and `saveMap` ends with it.
 * Arguments are checked before a store is opened or touched.
 */
#include "engine/utils/SavedMaps.h"

#include <stdexcept>

#include "core/Closure.h"
#include "core/Log.h"
#include "core/ScriptError.h"
#include "core/StrMap.h"
#include "engine/utils/Completion.h"
#include "platform/store/SharedObject.h"

namespace plindex {

namespace {
/// A store or map a caller hands over must be there: null is the caller's fault (by name, a
/// script error naming the member), and nothing is done or reported for it.
template <class T>
const core::Ref<T>& given(const core::Ref<T>& object) {
    if (!object) throw std::invalid_argument("takes an object, not null");
    return object;
}
}  // namespace

void SavedMaps::saveToSharedObject(const core::Ref<platform::SharedObject>& so, const std::string& key,
                                   const core::Value& value) {
    given(so)->data()->set(key, value);
}

core::Value SavedMaps::loadFromSharedObject(const core::Ref<platform::SharedObject>& so,
                                            const std::string& key) {
    return given(so)->data()->get(key);
}

bool SavedMaps::flushSharedObject(const core::Ref<platform::SharedObject>& so,
                                  const core::Value& onComplete) {
    // Checked outside the try block, so a null store reaches the caller as an exception and is not
    // logged as a failed write.
    given(so);
    int status;
    try {
        status = so->flush();
    } catch (const std::exception& e) {
        core::log("Utils", 362, std::string("Error: Failed to flush save file: ") + e.what());
        reportCompletion(onComplete, false);
        return false;
    }
    // The success report also stays outside the try block, so an exception from the callback is
    // not mistaken for a failed flush. A nonzero status shows only in the return value.
    if (status == 0) reportCompletion(onComplete, true);
    return status == 0;
}

void SavedMaps::saveMap(const core::Ref<core::StrMap>& map, const std::string& fileName,
                        const core::Value& onComplete) {
    given(map);
    auto so = platform::SharedObject::getLocal(fileName);
    map->map.forEach([&](const std::string& k, const core::Value& v) { so->data()->set(k, v); });
    // The returned flag is not passed on; callers learn the outcome through onComplete.
    flushSharedObject(so, onComplete);
}

void SavedMaps::loadMap(const core::Ref<core::StrMap>& map, const std::string& fileName,
                        const core::Value& onComplete) {
    given(map);
    auto so = platform::SharedObject::getLocal(fileName);
    // Tested before the first copy, so an unreadable store leaves the map as it was.
    if (so->state() == platform::SharedObject::State::Unreadable) {
        reportCompletion(onComplete, false);
        return;
    }
    for (const std::string& k : so->data()->map.keys()) map->set(k, so->data()->get(k));
    // Reported last, so the callback already sees the filled map.
    reportCompletion(onComplete, true);
}

}  // namespace plindex

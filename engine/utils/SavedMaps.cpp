#include "engine/utils/SavedMaps.h"

#include "core/Closure.h"
#include "core/Log.h"
#include "core/ScriptError.h"
#include "core/StrMap.h"
#include "engine/utils/Completion.h"
#include "platform/store/SharedObject.h"

namespace plindex {

void SavedMaps::saveToSharedObject(const core::Ref<platform::SharedObject>& so, const std::string& key,
                                   const core::Value& value) {
    if (so) so->data()->set(key, value);
}

core::Value SavedMaps::loadFromSharedObject(const core::Ref<platform::SharedObject>& so,
                                            const std::string& key) {
    return so ? so->data()->get(key) : core::Value();
}

bool SavedMaps::flushSharedObject(const core::Ref<platform::SharedObject>& so,
                                  const core::Value& onComplete) {
    if (!so) {
        reportCompletion(onComplete, false);
        return false;
    }
    int status;
    try {
        status = so->flush();
    } catch (const std::exception& e) {
        core::log("Utils", 362, std::string("Error: Failed to flush save file: ") + e.what());
        reportCompletion(onComplete, false);
        return false;
    }
    if (status == 0) reportCompletion(onComplete, true);
    return status == 0;
}

void SavedMaps::saveMap(const core::Ref<core::StrMap>& map, const std::string& fileName,
                        const core::Value& onComplete) {
    if (!map) {
        reportCompletion(onComplete, false);
        return;
    }
    auto so = platform::SharedObject::getLocal(fileName);
    map->map.forEach([&](const std::string& k, const core::Value& v) { so->data()->set(k, v); });
    flushSharedObject(so, onComplete);
}

void SavedMaps::loadMap(const core::Ref<core::StrMap>& map, const std::string& fileName,
                        const core::Value& onComplete) {
    auto so = platform::SharedObject::getLocal(fileName);
    if (!map || so->state() == platform::SharedObject::State::Unreadable) {
        reportCompletion(onComplete, false);
        return;
    }
    for (const std::string& k : so->data()->map.keys()) map->set(k, so->data()->get(k));
    reportCompletion(onComplete, true);
}

}  // namespace plindex

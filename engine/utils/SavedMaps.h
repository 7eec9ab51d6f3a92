#pragma once
#include <string>

#include "core/Value.h"

namespace core {
class StrMap;
}
namespace platform {
class SharedObject;
}

namespace plindex {

/// Keeps values between runs in shared objects: single fields, or a whole text-keyed map merged
/// into a store and back. The `Utils` statics of the same names forward here. Completion
/// callbacks are closures of one boolean (null for none) and run before the call returns. A null
/// store or map is refused (`std::invalid_argument`, a script error by name) before anything is
/// done or reported.
class SavedMaps {
public:
    /// Sets one field of the store's record; writes nothing to disk.
    static void saveToSharedObject(const core::Ref<platform::SharedObject>& so, const std::string& key,
                                   const core::Value& value);
    /// The field's value, null when the record has none.
    static core::Value loadFromSharedObject(const core::Ref<platform::SharedObject>& so,
                                            const std::string& key);
    /// Writes the store; calls onComplete(true) once written. A failed write is logged ("Error:
    /// Failed to flush save file: " + its text) and reported as onComplete(false); it goes no
    /// further. Returns whether the store was written.
    static bool flushSharedObject(const core::Ref<platform::SharedObject>& so,
                                  const core::Value& onComplete = {});
    /// Merges every entry of `map` into the store `fileName` (never removes a field) and flushes.
    static void saveMap(const core::Ref<core::StrMap>& map, const std::string& fileName,
                        const core::Value& onComplete = {});
    /// Copies every field of the store `fileName` into `map` (keeps keys the store lacks), then
    /// onComplete(true); a store that exists but cannot be read changes nothing and reports false.
    static void loadMap(const core::Ref<core::StrMap>& map, const std::string& fileName,
                        const core::Value& onComplete = {});
};

}  // namespace plindex

#pragma once
#include <string>

#include "core/Value.h"

namespace core {
class StrMap;
}

namespace plindex {

/// Save slots: named stores holding the game attributes and single tagged values. The script
/// interface's saveGame/loadGame/saveData/loadData/checkData pass the engine's game attributes
/// here. Callbacks are closures of one boolean (null for none). A slot name that could leave the
/// save folder throws a core::ScriptError.
class SaveSlots {
public:
    /// Sets one field per attribute (in the map's order) over what the slot holds, then writes it
    /// through SavedMaps::flushSharedObject (true once written, false when the write failed).
    static void saveGame(const std::string& slot, const core::Ref<core::StrMap>& attributes,
                         const core::Value& onComplete);
    /// Copies every field of the slot into `attributes` (nothing is cleared) and reports true; a
    /// slot that exists but cannot be read copies nothing and reports false.
    static void loadGame(const std::string& slot, const core::Ref<core::StrMap>& attributes,
                         const core::Value& onComplete);
    /// Sets the slot's field `tag` and writes it as saveGame does.
    static void saveData(const std::string& slot, const std::string& tag, const core::Value& value,
                         const core::Value& onComplete);
    /// The slot's field `tag` (null when absent); reports true, or false for an unreadable slot.
    static core::Value loadData(const std::string& slot, const std::string& tag,
                                const core::Value& onComplete);
    /// True when the slot's field `tag` holds a value other than null.
    static bool checkData(const std::string& slot, const std::string& tag);
};

}  // namespace plindex

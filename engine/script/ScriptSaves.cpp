// Script statics: save slots holding the game attributes and single tagged values.
#include "core/StrMap.h"
#include "engine/behavior/Script.h"
#include "engine/core/Engine.h"
#include "engine/utils/SaveSlots.h"

namespace plindex {

namespace {
/// The engine's game attributes; a map of their own while no engine runs.
core::Ref<core::StrMap> attributes() {
    if (Script::engine && Script::engine->gameAttributes) return Script::engine->gameAttributes;
    return core::StrMap::make();
}
}  // namespace

void Script::saveGame(const std::string& slot, const core::Value& onComplete) {
    SaveSlots::saveGame(slot, attributes(), onComplete);
}

void Script::loadGame(const std::string& slot, const core::Value& onComplete) {
    SaveSlots::loadGame(slot, attributes(), onComplete);
}

void Script::saveData(const std::string& slot, const std::string& tag, const core::Value& value,
                      const core::Value& onComplete) {
    SaveSlots::saveData(slot, tag, value, onComplete);
}

core::Value Script::loadData(const std::string& slot, const std::string& tag, const core::Value& onComplete) {
    return SaveSlots::loadData(slot, tag, onComplete);
}

bool Script::checkData(const std::string& slot, const std::string& tag) {
    return SaveSlots::checkData(slot, tag);
}

}  // namespace plindex

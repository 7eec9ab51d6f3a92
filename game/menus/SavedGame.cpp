/*
 * Turns what a save slot holds into values the game can use: a scene name that exists, and a list
 * of key bindings that can be applied. Bad data is logged and replaced or skipped, so a damaged
 * save still leads to a room and leaves usable controls.
 */
#include "game/menus/SavedGame.h"

#include <vector>

#include "core/Array.h"
#include "core/Log.h"
#include "core/StrMap.h"
#include "engine/input/CustomControls.h"
#include "engine/input/Input.h"
#include "engine/input/JoystickButton.h"
#include "engine/io/DataParse.h"
#include "engine/models/GameModel.h"
#include "engine/models/Scene.h"

namespace scripts {

namespace {

constexpr const char* kSource = "SavedGame";

bool sceneNamed(const std::string& name) {
    const core::Ref<plindex::GameModel> model = plindex::GameModel::get();
    if (!model) return false;
    bool found = false;
    // The walk visits every scene even after a match; empty entries are passed over.
    model->scenes.forEach([&](int32_t, const core::Ref<plindex::Scene>& s) { found = found || (s && s->name == name); });
    return found;
}

/// Why a saved control text cannot be applied; empty when it can.
std::string faultOf(const core::Value& entry) {
    if (!entry.isString()) return "not a text";
    const std::string& text = entry.str();
    if (text.find(';') == std::string::npos) return "no \";\"";
    const std::vector<std::string> pieces = plindex::DataParse::split(text, ";");
    // The control must exist before its codes are looked at, so an entry with both faults is
    // reported for its name.
    if (!plindex::Input::getControlMap()->exists(pieces[0])) return "no control of that name";
    for (const std::string& piece : plindex::DataParse::split(pieces.size() > 1 ? pieces[1] : "", ","))
        if (plindex::JoystickButton::parseInt(piece) < 0) return "a negative key code";
    return {};
}

}  // namespace

std::string sceneOfSaveLocation(const std::string& location) {
    // Without a "-", find gives npos and substr then takes the whole text.
    return location.substr(0, location.find('-'));
}

std::string knownSceneOrStart(const std::string& name, const char* who) {
    if (sceneNamed(name)) return name;
    core::log(who, 1, "The saved game names no scene \"" + name + "\"; going to \"" + kStartRoom + "\" instead.");
    return kStartRoom;
}

void applySavedControls(const core::Value& saved) {
    // No saved controls is a normal case and returns without a log line.
    if (saved.isNull()) return;
    const core::Array* list = saved.array();
    if (!list) {
        core::log(kSource, 1, "The saved controls are not a list (" + saved.toText() + "); the controls stay as they are.");
        return;
    }
    const core::Ref<core::Array> valid = core::Array::make();
    size_t ignored = 0;
    for (const core::Value& entry : list->items) {
        const std::string fault = faultOf(entry);
        if (fault.empty()) {
            valid->push(entry);
        } else if (++ignored == 1) {
            // Only the first bad entry is described; with three of them, the log gets this line
            // and then the total of 3.
            core::log(kSource, 2, "Ignored the saved control \"" + entry.toText() + "\": " + fault + ".");
        }
    }
    if (ignored > 1)
        core::log(kSource, 3, "Ignored " + std::to_string(ignored) + " saved controls in all.");
    plindex::CustomControls::applyControlConfig(core::Value(valid));
}

}  // namespace scripts

/*
 * Restores the saved state when the scene starts, then switches scene from the update handler.
 * init asks for the save slot and passes savedGameLoaded as the completion, which applies the
 * controls, hands play time and deaths to the global blocks and limits the volume. A save that
 * cannot be read is logged and does not stop the sequence.
 */
#include "game/menus/SceneEvents_7.h"

#include "core/Closure.h"
#include "core/Log.h"
#include "engine/input/Input.h"
#include "game/Design_19_19_GlobalCustomBlocks.h"
#include "game/ScriptRegistration.h"
#include "game/menus/SavedGame.h"
#include "platform/achievements/Achievements.h"

namespace scripts {

using plindex::Input;
using Globals = Design_19_19_GlobalCustomBlocks;

void SceneEvents_7::init() {
    Input::enableJoystick();
    Input::setJoySensitivity(0.3);
    loadGame(kSaveSlot, core::Value(core::closure(this, 0, [this](bool readable) { savedGameLoaded(readable); })));
    Globals::_customBlock_setCurrHealth(asNumber(getGameAttribute("Total Health")));
    setGameAttribute("Mute", core::Value(false));
    // Must run before "Version Number" is overwritten below, because upgradeSave decides by the
    // number found there.
    upgradeSave();
    setGameAttribute("Version Number", core::Value(kSaveVersion));
    hideCursor();
    platform::Achievements::current().init(kAchievementsAppID, core::Value());
    onUpdate([] { switchScene(21, createFadeOut(0, 0), createFadeIn(0, 0)); });
}

void SceneEvents_7::savedGameLoaded(bool readable) {
    // A missing save reads as an empty one; only a save that is there and cannot be read is told.
    if (!readable)
        core::log("SceneEvents_7", 1,
                  std::string("The saved game \"") + kSaveSlot + "\" could not be read; starting from the defaults.");
    applySavedControls(getGameAttribute("Controls"));
    Input::loadJoystickConfig("Controls");
    Globals::_customBlock_setGameTime(asNumber(getGameAttribute("Time")));
    Globals::_customBlock_setDeaths(asNumber(getGameAttribute("Deaths")));
    // The menu moves "Volume" within 0 to 100; a saved one beyond is brought into that range.
    const core::Value volume = getGameAttribute("Volume");
    // The negated test also catches NaN, which fails both comparisons. So 140 becomes 100, while
    // -5 and NaN become 0.
    if (volume.isNumber() && !(volume.toFloat() >= 0 && volume.toFloat() <= 100))
        setGameAttribute("Volume", core::Value(volume.toFloat() > 100 ? 100 : 0));
}

void SceneEvents_7::upgradeSave() {
    const core::Value version = getGameAttribute("Version Number");
    // Both tests must hold: version 0 and no save location, so a game with a stored location keeps
    // its setting.
    if (version.isNumber() && version.toFloat() == 0 && getGameAttribute("Save Location").toText().empty())
        setGameAttribute("Double Tap Dash", core::Value(false));
}

VOSTRIK_GAME_SCRIPT_REGISTRATION(SceneEvents_7)

}  // namespace scripts

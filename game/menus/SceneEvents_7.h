#pragma once
#include "game/GameScript.h"

namespace scripts {

/// The loading scene: restores the save slot and the saved controls, then opens the main menu.
class SceneEvents_7 : public SceneGameScript<SceneEvents_7> {
    VOSTRIK_GAME_SCRIPT(SceneEvents_7)
    // clang-format off
    VOSTRIK_ATTRIBUTES((NextSceneName, "Next Scene Name", Text, ))
    // clang-format on

    /// The game's ID with the store's achievements service.
    static constexpr const char* kAchievementsAppID = "248020";
    /// The version of the save's contents that this game writes.
    static constexpr int kSaveVersion = 2;

    void init() override;

private:
    /// Re-applies what the save holds beyond plain attributes: key and gamepad bindings, play
    /// time and deaths.
    void savedGameLoaded(bool readable);
    /// Saves of the first version did not know the double-tap dash: a game started afresh gets it
    /// switched off.
    void upgradeSave();
};

}  // namespace scripts

#pragma once
#include "game/GameScript.h"

namespace scripts {

/// The loading scene: restores the save slot and the saved controls, then opens the main menu.
class SceneEvents_7 : public SceneGameScript<SceneEvents_7> {
    VOSTRIK_GAME_SCRIPT(SceneEvents_7)
    // clang-format off
    VOSTRIK_ATTRIBUTES((NextSceneName, "Next Scene Name", Text, ))
    // clang-format on

    void init() override;
};

}  // namespace scripts

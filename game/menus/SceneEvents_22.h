#pragma once
#include "game/GameScript.h"

namespace scripts {

/// The second loading scene: reloads the save slot and resumes the saved room.
class SceneEvents_22 : public SceneGameScript<SceneEvents_22> {
    VOSTRIK_GAME_SCRIPT(SceneEvents_22)
    // clang-format off
    VOSTRIK_ATTRIBUTES((NextSceneName, "Next Scene Name", Text, ))
    // clang-format on

    void init() override;
};

}  // namespace scripts

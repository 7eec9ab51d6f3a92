#pragma once
#include "game/GameScript.h"

namespace scripts {

/// "Start Zone": shows every door closed when the scene starts.
class SceneEvents_23 : public SceneGameScript<SceneEvents_23> {
    VOSTRIK_GAME_SCRIPT(SceneEvents_23)

    void init() override;
};

}  // namespace scripts

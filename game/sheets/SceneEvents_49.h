#pragma once
#include "game/GameScript.h"

namespace scripts {

/// "Trailer End": the view is centred on the middle of the scene.
class SceneEvents_49 : public SceneGameScript<SceneEvents_49> {
    VOSTRIK_GAME_SCRIPT(SceneEvents_49)

    void init() override;
};

}  // namespace scripts

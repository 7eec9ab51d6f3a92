#pragma once
#include "game/GameScript.h"

namespace scripts {

/// The first boss's arena: starts the fight once the player is in, ends it when the boss is gone.
class SceneEvents_29 : public SceneGameScript<SceneEvents_29> {
    VOSTRIK_GAME_SCRIPT(SceneEvents_29)
    // clang-format off
    VOSTRIK_ATTRIBUTES((Boss, "Boss", Actor, ),
        (Player, "Player", Actor, ),
        (FightOver, "Fight Over", Boolean, false))
    // clang-format on

    virtual void _customEvent_fightOver();
    VOSTRIK_CUSTOM(_customEvent_fightOver)

    void init() override;
};

}  // namespace scripts

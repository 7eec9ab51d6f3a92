#pragma once
#include "game/GameScript.h"

namespace scripts {

/// The second boss's arena: starts the fight once the player is in, ends it when the boss is gone.
class SceneEvents_38 : public SceneGameScript<SceneEvents_38> {
    VOSTRIK_GAME_SCRIPT(SceneEvents_38)
    // clang-format off
    VOSTRIK_ATTRIBUTES((FightOver, "Fight Over", Boolean, false),
        (Player, "Player", Actor, ),
        (Boss, "Boss", Actor, ))
    // clang-format on

    virtual void _customEvent_fightOver();
    VOSTRIK_CUSTOM(_customEvent_fightOver)

    void init() override;
};

}  // namespace scripts

#pragma once
#include "game/GameScript.h"

namespace scripts {

/// The final boss's arena: starts the fight once the player is in, ends it when the boss is gone.
class SceneEvents_55 : public SceneGameScript<SceneEvents_55> {
    VOSTRIK_GAME_SCRIPT(SceneEvents_55)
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

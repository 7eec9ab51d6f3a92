#pragma once
#include "game/GameScript.h"

namespace scripts {

/// Pulses its opacity between 0.2 and 1 once a second (the main menu's button border).
class ActorEvents_151 : public ActorGameScript<ActorEvents_151> {
    VOSTRIK_GAME_SCRIPT(ActorEvents_151)

    void init() override;
};

}  // namespace scripts

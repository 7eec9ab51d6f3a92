#pragma once
#include "game/GameScript.h"

namespace scripts {

/// The higher-jump pickup: gone at once when the player already jumps higher.
class ActorEvents_21 : public ActorGameScript<ActorEvents_21> {
    VOSTRIK_GAME_SCRIPT(ActorEvents_21)

    void init() override;
};

}  // namespace scripts

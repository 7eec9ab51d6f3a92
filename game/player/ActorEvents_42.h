#pragma once
#include "game/GameScript.h"

namespace scripts {

/// The double-jump pickup: gone at once when the player can double jump.
class ActorEvents_42 : public ActorGameScript<ActorEvents_42> {
    VOSTRIK_GAME_SCRIPT(ActorEvents_42)

    void init() override;
};

}  // namespace scripts

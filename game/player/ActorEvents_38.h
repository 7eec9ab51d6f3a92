#pragma once
#include "game/GameScript.h"

namespace scripts {

/// The dash pickup: gone at once when the player can dash.
class ActorEvents_38 : public ActorGameScript<ActorEvents_38> {
    VOSTRIK_GAME_SCRIPT(ActorEvents_38)

    void init() override;
};

}  // namespace scripts

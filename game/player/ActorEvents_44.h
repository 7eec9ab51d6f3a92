#pragma once
#include "game/GameScript.h"

namespace scripts {

/// The super-dash pickup: gone at once when the player has the super dash.
class ActorEvents_44 : public ActorGameScript<ActorEvents_44> {
    VOSTRIK_GAME_SCRIPT(ActorEvents_44)

    void init() override;
};

}  // namespace scripts

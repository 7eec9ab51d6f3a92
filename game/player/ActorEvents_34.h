#pragma once
#include "game/GameScript.h"

namespace scripts {

/// The extra-heart pickup: gone at once when this room's heart was taken.
class ActorEvents_34 : public ActorGameScript<ActorEvents_34> {
    VOSTRIK_GAME_SCRIPT(ActorEvents_34)

    void init() override;
};

}  // namespace scripts

#pragma once
#include "game/GameScript.h"

namespace scripts {

/// The turret's shot: goes at its first collision.
class ActorEvents_119 : public ActorGameScript<ActorEvents_119> {
    VOSTRIK_GAME_SCRIPT(ActorEvents_119)

    void init() override;
};

}  // namespace scripts

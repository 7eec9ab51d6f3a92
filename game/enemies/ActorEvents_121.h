#pragma once
#include "game/GameScript.h"

namespace scripts {

/// The turret: fires three shots every two seconds until its death starts.
class ActorEvents_121 : public ActorGameScript<ActorEvents_121> {
    VOSTRIK_GAME_SCRIPT(ActorEvents_121)

    void init() override;
};

}  // namespace scripts

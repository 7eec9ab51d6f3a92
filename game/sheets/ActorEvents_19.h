#pragma once
#include "game/GameScript.h"

namespace scripts {

/// Keeps its actor updated while off screen and no longer draws it.
class ActorEvents_19 : public ActorGameScript<ActorEvents_19> {
    VOSTRIK_GAME_SCRIPT(ActorEvents_19)

    void init() override;
};

}  // namespace scripts

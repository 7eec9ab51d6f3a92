#pragma once
#include "game/GameScript.h"

namespace scripts {

/// Pulses its opacity between 0.2 and 1 once a second.
class ActorEvents_164 : public ActorGameScript<ActorEvents_164> {
    VOSTRIK_GAME_SCRIPT(ActorEvents_164)

    void init() override;
};

}  // namespace scripts

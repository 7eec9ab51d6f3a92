#pragma once
#include "game/GameScript.h"

namespace scripts {

/// A memory-puzzle button: turns contacts into presses for "Simon Behavior" and blinks when asked.
class ActorEvents_110 : public ActorGameScript<ActorEvents_110> {
    VOSTRIK_GAME_SCRIPT(ActorEvents_110)
    // clang-format off
    VOSTRIK_ATTRIBUTES((CollisionCounter, "Collision Counter", Number, 0),
        (BlinkLock, "Blink Lock", Boolean, false),
        (NextButton, "Next Button", Boolean, false),
        (Reset, "Reset", Boolean, false))
    // clang-format on

    void init() override;
};

}  // namespace scripts

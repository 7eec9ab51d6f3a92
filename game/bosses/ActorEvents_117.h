#pragma once
#include "game/GameScript.h"

namespace scripts {

/// A segment of the second boss's wall: turns to face the player every step.
class ActorEvents_117 : public ActorGameScript<ActorEvents_117> {
    VOSTRIK_GAME_SCRIPT(ActorEvents_117)
    // clang-format off
    VOSTRIK_ATTRIBUTES((Direction, "Direction", Number, 0))
    // clang-format on

    void init() override;
};

}  // namespace scripts

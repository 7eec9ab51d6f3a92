#pragma once
#include "game/GameScript.h"

namespace scripts {

/// A spinner: turns its actor at a constant angular velocity, set once at creation.
class Design_40_40_RotationalMovement : public ActorGameScript<Design_40_40_RotationalMovement> {
    VOSTRIK_GAME_SCRIPT(Design_40_40_RotationalMovement)
    // clang-format off
    VOSTRIK_ATTRIBUTES((actor, "Actor", ThisActor, ),
        (TurningSpeed, "Turning Speed", Number, 0))
    // clang-format on

    void init() override;
};

}  // namespace scripts

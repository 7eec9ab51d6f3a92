#pragma once
#include "game/GameScript.h"

namespace scripts {

/// A walker: moves at a constant speed along an axis and turns when it bumps into something ahead.
class Design_30_30_TwoWayPatrol : public ActorGameScript<Design_30_30_TwoWayPatrol> {
    VOSTRIK_GAME_SCRIPT(Design_30_30_TwoWayPatrol)
    // clang-format off
    VOSTRIK_ATTRIBUTES((actor, "Actor", ThisActor, ),
        (FacingRight, "Facing Right", Boolean, false),
        (Speed, "Speed", Number, 0),
        (Direction, "Direction", Number, 0))
    // clang-format on

    void init() override;
};

}  // namespace scripts

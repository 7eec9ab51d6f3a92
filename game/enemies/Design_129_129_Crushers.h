#pragma once
#include "game/GameScript.h"

namespace scripts {

/// A crusher: shoots towards a wall when the player comes into its line, slides back and returns to its
/// place.
class Design_129_129_Crushers : public ActorGameScript<Design_129_129_Crushers> {
    VOSTRIK_GAME_SCRIPT(Design_129_129_Crushers)
    // clang-format off
    VOSTRIK_ATTRIBUTES((actor, "Actor", ThisActor, ),
        (Direction, "Direction", Number, 0),
        (Phase, "Phase", Number, 0),
        (Player, "Player", Actor, ),
        (Speed, "Speed", Number, 0),
        (StartX, "Start X", Number, 0),
        (StartY, "Start Y", Number, 0))
    // clang-format on

    void init() override;
};

}  // namespace scripts

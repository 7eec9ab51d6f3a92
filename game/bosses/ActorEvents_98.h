#pragma once
#include "game/GameScript.h"

namespace scripts {

/// The first boss: circles its arena faster as it loses health and fires aimed shots.
class ActorEvents_98 : public ActorGameScript<ActorEvents_98> {
    VOSTRIK_GAME_SCRIPT(ActorEvents_98)
    // clang-format off
    VOSTRIK_ATTRIBUTES((Active, "Active", Boolean, false),
        (Started, "Started", Boolean, false),
        (CenterX, "Center X", Number, 0),
        (CenterY, "Center Y", Number, 0),
        (Distance, "Distance", Number, 0),
        (Direction, "Direction", Number, 0),
        (Player, "Player", Actor, ),
        (ShotLock, "Shot Lock", Boolean, false),
        (TriggerStart, "Trigger Start", Boolean, false),
        (MaxHealth, "Max Health", Number, 0))
    // clang-format on

    virtual void _customEvent_start();
    VOSTRIK_CUSTOM(_customEvent_start)

    void init() override;

private:
    /// One step of the running fight: turn on the circle, and fire when the lock allows.
    void fightStep();
};

}  // namespace scripts

#pragma once
#include "game/GameScript.h"

namespace scripts {

/// The third boss: rolls, bounces off the walls, hops, and carries its face.
class ActorEvents_134 : public ActorGameScript<ActorEvents_134> {
    VOSTRIK_GAME_SCRIPT(ActorEvents_134)
    // clang-format off
    VOSTRIK_ATTRIBUTES((Active, "Active", Boolean, false),
        (Started, "Started", Boolean, false),
        (ShotLock, "Shot Lock", Boolean, false),
        (TriggerStart, "Trigger Start", Boolean, false),
        (CenterX, "Center X", Number, 0),
        (CenterY, "Center Y", Number, 0),
        (Direction, "Direction", Number, 0),
        (Distance, "Distance", Number, 0),
        (Player, "Player", Actor, ),
        (Speed, "Speed", Number, 0),
        (Face, "Face", Actor, ))
    // clang-format on

    virtual void _customEvent_start();
    VOSTRIK_CUSTOM(_customEvent_start)

    void init() override;

private:
    /// One step of the running fight: the face follows, and the speed follows the health.
    void fightStep();
};

}  // namespace scripts

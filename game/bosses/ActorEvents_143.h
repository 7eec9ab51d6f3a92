#pragma once
#include "game/GameScript.h"

namespace scripts {

/// The final boss: jumps between four positions and fires fans of three shots at the player.
class ActorEvents_143 : public ActorGameScript<ActorEvents_143> {
    VOSTRIK_GAME_SCRIPT(ActorEvents_143)
    // clang-format off
    VOSTRIK_ATTRIBUTES((Active, "Active", Boolean, false),
        (Started, "Started", Boolean, false),
        (ShotLock, "Shot Lock", Boolean, false),
        (TriggerStart, "Trigger Start", Boolean, false),
        (Direction, "Direction", Number, 0),
        (Distance, "Distance", Number, 0),
        (Player, "Player", Actor, ),
        (TempNumber, "Temp Number", Number, 0),
        (PositionList, "Position List", List, ),
        (BackupPosition, "Backup Position", Number, 0))
    // clang-format on

    virtual void _customEvent_start();
    virtual void _customEvent_teleport();
    virtual void _customEvent_shoot();
    VOSTRIK_CUSTOM(_customEvent_start, _customEvent_teleport, _customEvent_shoot)

    void init() override;
};

}  // namespace scripts

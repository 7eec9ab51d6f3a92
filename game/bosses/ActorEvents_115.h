#pragma once
#include "game/GameScript.h"

namespace scripts {

/// The second boss: a wall of eight segments that creeps left and fires from a random segment.
class ActorEvents_115 : public ActorGameScript<ActorEvents_115> {
    VOSTRIK_GAME_SCRIPT(ActorEvents_115)
    // clang-format off
    VOSTRIK_ATTRIBUTES((Player, "Player", Actor, ),
        (Active, "Active", Boolean, false),
        (Started, "Started", Boolean, false),
        (TriggerStart, "Trigger Start", Boolean, false),
        (TempNumber, "Temp Number", Number, 0),
        (TempList, "Temp List", List, ),
        (TempActor, "Temp Actor", Actor, ))
    // clang-format on

    virtual void _customEvent_start();
    virtual void _customEvent_shoot();
    VOSTRIK_CUSTOM(_customEvent_start, _customEvent_shoot)

    void init() override;

private:
    /// One step of the running fight: creep left; die once no segment is left.
    void fightStep();
};

}  // namespace scripts

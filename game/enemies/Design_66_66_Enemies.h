#pragma once
#include "game/GameScript.h"

namespace scripts {

/// The actor behaviour "Enemies": an enemy's hit points by actor type, the hits it takes from group 10, its
/// death sequence and the boss achievements.
class Design_66_66_Enemies : public ActorGameScript<Design_66_66_Enemies> {
    VOSTRIK_GAME_SCRIPT(Design_66_66_Enemies)
    // clang-format off
    VOSTRIK_ATTRIBUTES((actor, "Actor", ThisActor, ),
        (Health, "Health", Number, 0),
        (RecentlyHit, "Recently Hit", Boolean, false),
        (HitDelay, "Hit Delay", Number, 0))
    // clang-format on

    virtual void _customEvent_death();
    virtual void _customEvent_achievementCheck();
    virtual double _customBlock_getHealth();
    VOSTRIK_CUSTOM(_customEvent_death, _customEvent_achievementCheck, _customBlock_getHealth)

    void init() override;
};

}  // namespace scripts

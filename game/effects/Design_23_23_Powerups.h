#pragma once
#include "game/GameScript.h"

namespace scripts {

/// The pulse of power-up items: shrink to 40 %, then swell and shrink once a second.
class Design_23_23_Powerups : public ActorGameScript<Design_23_23_Powerups> {
    VOSTRIK_GAME_SCRIPT(Design_23_23_Powerups)
    // clang-format off
    VOSTRIK_ATTRIBUTES((actor, "Actor", ThisActor, ))
    // clang-format on

    void init() override;
};

}  // namespace scripts

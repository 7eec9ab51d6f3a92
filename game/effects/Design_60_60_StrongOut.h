#pragma once
#include "game/GameScript.h"

namespace scripts {

/// The pop-in: its actor grows from nothing to full size when it is created.
class Design_60_60_StrongOut : public ActorGameScript<Design_60_60_StrongOut> {
    VOSTRIK_GAME_SCRIPT(Design_60_60_StrongOut)
    // clang-format off
    VOSTRIK_ATTRIBUTES((actor, "Actor", ThisActor, ))
    // clang-format on

    void init() override;
};

}  // namespace scripts

#pragma once
#include "game/GameScript.h"

namespace scripts {

/// The player's shot: flies on through group 4, goes at any other contact or off screen.
class ActorEvents_88 : public ActorGameScript<ActorEvents_88> {
    VOSTRIK_GAME_SCRIPT(ActorEvents_88)

    void init() override;
};

}  // namespace scripts

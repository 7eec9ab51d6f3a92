#pragma once
#include "game/GameScript.h"

namespace scripts {

/// Keeps its actor updated while off screen, and removes it once it has left the screen.
class ActorEvents_52 : public ActorGameScript<ActorEvents_52> {
    VOSTRIK_GAME_SCRIPT(ActorEvents_52)

    void init() override;
};

}  // namespace scripts

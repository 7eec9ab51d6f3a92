#pragma once
#include "game/GameScript.h"

namespace scripts {

/// Keeps its actor updated, and its body active, while off screen.
class ActorEvents_92 : public ActorGameScript<ActorEvents_92> {
    VOSTRIK_GAME_SCRIPT(ActorEvents_92)

    void init() override;
};

}  // namespace scripts

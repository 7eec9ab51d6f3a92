#pragma once
#include "game/GameScript.h"

namespace scripts {

/// The final boss's shot: goes once its centre leaves the arena's box.
class ActorEvents_145 : public ActorGameScript<ActorEvents_145> {
    VOSTRIK_GAME_SCRIPT(ActorEvents_145)

    void init() override;
};

}  // namespace scripts

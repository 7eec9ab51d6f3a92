#pragma once
#include "game/GameScript.h"

namespace scripts {

/// The main menu's volume read-out: draws "Volume" centred on the actor.
class ActorEvents_166 : public ActorGameScript<ActorEvents_166> {
    VOSTRIK_GAME_SCRIPT(ActorEvents_166)

    void init() override;
};

}  // namespace scripts

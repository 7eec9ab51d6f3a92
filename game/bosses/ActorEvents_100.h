#pragma once
#include "game/GameScript.h"

namespace scripts {

/// A boss shot: in "Boss 1 Fight" it goes once its centre leaves the arena's box.
class ActorEvents_100 : public ActorGameScript<ActorEvents_100> {
    VOSTRIK_GAME_SCRIPT(ActorEvents_100)

    void init() override;
};

}  // namespace scripts

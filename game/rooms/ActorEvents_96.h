#pragma once
#include "game/GameScript.h"

namespace scripts {

/// A door: the one-shot animations "Open" and "Close" come to rest as "Opened" and "Closed".
class ActorEvents_96 : public ActorGameScript<ActorEvents_96> {
    VOSTRIK_GAME_SCRIPT(ActorEvents_96)

    void init() override;
};

}  // namespace scripts

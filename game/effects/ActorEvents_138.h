#pragma once
#include "game/GameScript.h"

namespace scripts {

/// After one second, shrinks to nothing at once and grows back to full size.
class ActorEvents_138 : public ActorGameScript<ActorEvents_138> {
    VOSTRIK_GAME_SCRIPT(ActorEvents_138)

    void init() override;
};

}  // namespace scripts

#pragma once
#include "game/GameScript.h"

namespace scripts {

/// A heart icon of the health row: full or empty by its number and the current hearts.
class ActorEvents_14 : public ActorGameScript<ActorEvents_14> {
    VOSTRIK_GAME_SCRIPT(ActorEvents_14)

    void init() override;
};

}  // namespace scripts

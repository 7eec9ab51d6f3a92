#pragma once
#include "game/GameScript.h"

namespace scripts {

/// A debris piece: flies off downwards, fades out and disappears.
class ActorEvents_65 : public ActorGameScript<ActorEvents_65> {
    VOSTRIK_GAME_SCRIPT(ActorEvents_65)

    void init() override;
};

}  // namespace scripts

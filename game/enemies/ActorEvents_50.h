#pragma once
#include "game/GameScript.h"

namespace scripts {

/// A breakable object with five hit points, hurt only by actors whose value "Number" is 2.
class ActorEvents_50 : public ActorGameScript<ActorEvents_50> {
    VOSTRIK_GAME_SCRIPT(ActorEvents_50)
    // clang-format off
    VOSTRIK_ATTRIBUTES((Health, "Health", Number, 0),
        (RecentlyHit, "Recently Hit", Boolean, false),
        (Blink, "Blink", Boolean, false))
    // clang-format on

    void init() override;
};

}  // namespace scripts

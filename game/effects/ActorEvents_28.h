#pragma once
#include "game/GameScript.h"

namespace scripts {

/// The save prompt: bobs 14 pixels up and down and darkens every other half second.
class ActorEvents_28 : public ActorGameScript<ActorEvents_28> {
    VOSTRIK_GAME_SCRIPT(ActorEvents_28)
    // clang-format off
    VOSTRIK_ATTRIBUTES((Speed, "Speed", Number, 0),
        (StartY, "Start Y", Number, 0))
    // clang-format on

    void init() override;
};

}  // namespace scripts

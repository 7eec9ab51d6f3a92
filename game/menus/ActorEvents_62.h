#pragma once
#include "game/GameScript.h"

namespace scripts {

/// The main menu's Continue button: darkened when no game is in progress.
class ActorEvents_62 : public ActorGameScript<ActorEvents_62> {
    VOSTRIK_GAME_SCRIPT(ActorEvents_62)
    // clang-format off
    VOSTRIK_ATTRIBUTES((NextSceneName, "Next Scene Name", Text, ))
    // clang-format on

    void init() override;
};

}  // namespace scripts

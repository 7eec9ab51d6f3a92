#pragma once
#include "game/GameScript.h"

namespace scripts {

/// A heart icon of the health row: full or empty by its number and the current hearts.
class ActorEvents_14 : public ActorGameScript<ActorEvents_14> {
    VOSTRIK_GAME_SCRIPT(ActorEvents_14)

    void init() override;

private:
    /// Every step outside transitions: "Filled" while the icon's number is within the hearts.
    void showWhetherFilled();
};

}  // namespace scripts

#pragma once
#include "game/GameScript.h"

namespace scripts {

/// "Simon Says 1": declares the puzzle's values and leaves the puzzle to "Simon Behavior".
class SceneEvents_34 : public SceneGameScript<SceneEvents_34> {
    VOSTRIK_GAME_SCRIPT(SceneEvents_34)
    // clang-format off
    VOSTRIK_ATTRIBUTES((Started, "Started", Boolean, false),
        (ButtonList, "Button List", List, ),
        (SequenceList, "Sequence List", List, ),
        (Round, "Round", Number, 0))
    // clang-format on

    void init() override;
};

}  // namespace scripts

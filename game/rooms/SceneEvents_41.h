#pragma once
#include "game/GameScript.h"

namespace scripts {

/// "Simon Says 2": declares the puzzle's values and leaves the puzzle to "Simon Behavior".
class SceneEvents_41 : public SceneGameScript<SceneEvents_41> {
    VOSTRIK_GAME_SCRIPT(SceneEvents_41)
    // clang-format off
    VOSTRIK_ATTRIBUTES((Started, "Started", Boolean, false),
        (ButtonList, "Button List", List, ),
        (SequenceList, "Sequence List", List, ),
        (Round, "Round", Number, 0))
    // clang-format on

    void init() override;
};

}  // namespace scripts

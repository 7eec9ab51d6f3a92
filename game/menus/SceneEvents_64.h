#pragma once
#include "game/GameScript.h"

namespace plindex {
class G;
}

namespace scripts {

/// The game-end screen: the summary of play time, power-ups and deaths, the end achievements, and the way
/// back to the main menu.
class SceneEvents_64 : public SceneGameScript<SceneEvents_64> {
    VOSTRIK_GAME_SCRIPT(SceneEvents_64)
    // clang-format off
    VOSTRIK_ATTRIBUTES((Powerups, "Powerups", Number, 0),
        (DrawCounter, "Draw Counter", Number, 0))
    // clang-format on

    void init() override;

private:
    void countPowerups();
    void setAchievements();
    /// Every step: counts the steps and, once the summary is shown, goes back to the menu on a key.
    void step();
    void drawSummary(plindex::G& g);
};

}  // namespace scripts

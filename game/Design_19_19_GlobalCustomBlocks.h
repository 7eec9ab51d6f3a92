#pragma once
#include <string>

#include "game/GameScript.h"

namespace scripts {

/// The game-wide values that outlive scene changes without living in the save slot, and the
/// game's global custom blocks; everything is static, and other scripts call it directly.
class Design_19_19_GlobalCustomBlocks : public SceneGameScript<Design_19_19_GlobalCustomBlocks> {
    VOSTRIK_GAME_SCRIPT(Design_19_19_GlobalCustomBlocks)

    /// The player's current hearts; -1 until first set.
    static inline double currHealth = -1;
    /// The capture-mode switch; nothing sets it.
    static inline bool scMode = false;
    /// One-shot request that the next room start the music loop.
    static inline bool startMusic = false;
    /// Play time in hundredths of a second (one game step each).
    static inline double gameTime = 0;
    static inline double deaths = 0;

    static double _customBlock_getCurrHealth() { return currHealth; }
    static void _customBlock_setCurrHealth(double value) { currHealth = value; }
    static bool _customBlock_getScMode() { return scMode; }
    static bool _customBlock_getStartMusic() { return startMusic; }
    static void _customBlock_setStartMusic(bool value) { startMusic = value; }
    /// The display name of the first key bound to the control (key code 0 when it has none), the
    /// arrow keys spelled out ("LEFT ARROW").
    static std::string _customBlock_keyNameOfControl(const std::string& control);
    static double _customBlock_getGameTime() { return gameTime; }
    static void _customBlock_setGameTime(double value) { gameTime = value; }
    static double _customBlock_getDeaths() { return deaths; }
    static void _customBlock_setDeaths(double value) { deaths = value; }
};

}  // namespace scripts

/*
 * Plays an effect after reading the player's settings afresh, so a changed setting counts from the
 * next effect on.
 */
#include "game/Design_64_64_SoundManager.h"

#include "game/ScriptRegistration.h"

namespace scripts {

void Design_64_64_SoundManager::play(int soundID) {
    if (asBoolean(getGameAttribute("Mute"))) return;
    const std::optional<double> volume = numberAttribute("Volume");
    // The volume only decides whether to play: 1 and 100 pass alike.
    if (volume && *volume > 0) playSound(getSound(soundID));
}

VOSTRIK_GAME_SCRIPT_REGISTRATION(Design_64_64_SoundManager)

}  // namespace scripts

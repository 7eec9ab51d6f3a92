#pragma once
#include "game/GameScript.h"

namespace scripts {

/// The scene behaviour "Sound Manager": other scripts say one of its play blocks, and it plays the
/// effect unless the player's settings ("Mute", "Volume") silence it.
class Design_64_64_SoundManager : public SceneGameScript<Design_64_64_SoundManager> {
    VOSTRIK_GAME_SCRIPT(Design_64_64_SoundManager)

    virtual void _customBlock_playJumpSound() { play(70); }
    virtual void _customBlock_playHitSound() { play(71); }
    virtual void _customBlock_playPowerupSound() { play(72); }
    virtual void _customBlock_playDashSound() { play(73); }
    virtual void _customBlock_playBossShotSound() { play(74); }
    virtual void _customBlock_playDeathSound() { play(84); }
    virtual void _customBlock_playBulletSound() { play(102); }
    virtual void _customBlock_playDoorSound() { play(104); }
    virtual void _customBlock_playEnemyDeath() { play(103); }
    virtual void _customBlock_playSimonError() { play(140); }
    VOSTRIK_CUSTOM(_customBlock_playJumpSound, _customBlock_playHitSound, _customBlock_playPowerupSound,
                   _customBlock_playDashSound, _customBlock_playBossShotSound, _customBlock_playDeathSound,
                   _customBlock_playBulletSound, _customBlock_playDoorSound, _customBlock_playEnemyDeath,
                   _customBlock_playSimonError)

private:
    /// Plays the sound once, on the first free channel, unless "Mute" is true or "Volume" is not a
    /// number above 0.
    static void play(int soundID);
};

}  // namespace scripts

/*
 * Flips the game-wide "Mute" attribute on a mouse press, then sets the volume of all sounds and
 * the speaker picture from the new value, so the attribute has to be written first.
 */
#include "game/menus/ActorEvents_68.h"

#include "core/StrMap.h"
#include "engine/core/Engine.h"
#include "engine/models/actor/Actor.h"
#include "game/ScriptRegistration.h"

namespace scripts {

void ActorEvents_68::init() {
    actor->makeAlwaysSimulate();
    actor->anchorToScreen();
    showSound();
    onUpdate([this] {
        if (actor->isMousePressed()) whenClicked();
    });
}

void ActorEvents_68::whenClicked() {
    const core::Value mute = getGameAttribute("Mute");
    // Only a true Boolean counts as muted, so a missing "Mute" becomes true on the first press.
    const bool muted = mute.isBool() && mute.rawBool();
    setGameAttribute("Mute", core::Value(!muted));
    // Muted, silence; unmuted, the level "Volume" sets (as a room's start sets it).
    setVolumeForAllSounds(settingsVolume());
    showSound();
}

void ActorEvents_68::showSound() {
    const core::Value mute = getGameAttribute("Mute");
    actor->setAnimation(mute.isBool() && mute.rawBool() ? "Sound Off" : "Sound On");
}

void ActorEvents_68::_customEvent_scMode() {}

VOSTRIK_GAME_SCRIPT_REGISTRATION(ActorEvents_68)

}  // namespace scripts

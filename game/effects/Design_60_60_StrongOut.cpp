/*
 * Plays a linear 0.7-second scale-up on the actor once, from init.
 */
#include "game/effects/Design_60_60_StrongOut.h"

#include "engine/models/actor/Actor.h"
#include "game/ScriptRegistration.h"
#include "platform/tween/Easing.h"

namespace scripts {

void Design_60_60_StrongOut::init() {
    const core::Value linear(platform::Easing::linear());
    // The zero duration applies the zero scale at once, giving the next tween its starting point.
    actor->growTo(0, 0, 0, linear);
    actor->growTo(1, 1, 0.7, linear);
}

VOSTRIK_GAME_SCRIPT_REGISTRATION(Design_60_60_StrongOut)

}  // namespace scripts

/*
 * Keeps an actor's opacity rising and falling through a repeating task that schedules its own
 * second half.
 */
#include "game/effects/ActorEvents_151.h"

#include "engine/models/actor/Actor.h"
#include "game/ScriptRegistration.h"
#include "platform/tween/Easing.h"

namespace scripts {

void ActorEvents_151::init() {
    // Pulses between alpha 0.2 and 1 once a second.
    const core::Value linear(platform::Easing::linear());
    actor->fadeTo(0.2, 0.5, linear);
    every(1000, [this, linear] {
        // The rise takes 0.45 s and the fall starts at 0.5 s, so the two fades never overlap.
        actor->fadeTo(1, 0.45, linear);
        later(500, [this, linear] { actor->fadeTo(0.2, 0.45, linear); });
    });
}

VOSTRIK_GAME_SCRIPT_REGISTRATION(ActorEvents_151)

}  // namespace scripts

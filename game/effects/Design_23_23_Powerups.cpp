#include "game/effects/Design_23_23_Powerups.h"

#include "engine/models/actor/Actor.h"
#include "game/ScriptRegistration.h"
#include "platform/tween/Easing.h"

namespace scripts {

void Design_23_23_Powerups::init() {
    const core::Value linear(platform::Easing::linear());
    actor->growTo(0.4, 0.4, 0.9, linear);
    // Once a second: swell to 120 % in 0.4 s, and half a second later shrink back to 40 %.
    every(1000, [this, linear] {
        actor->growTo(1.2, 1.2, 0.4, linear);
        later(500, [this, linear] { actor->growTo(0.4, 0.4, 0.4, linear); });
    });
}

VOSTRIK_GAME_SCRIPT_REGISTRATION(Design_23_23_Powerups)

}  // namespace scripts

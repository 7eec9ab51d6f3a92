#include "game/effects/ActorEvents_138.h"

#include "engine/models/actor/Actor.h"
#include "game/ScriptRegistration.h"
#include "platform/tween/Easing.h"

namespace scripts {

void ActorEvents_138::init() {
    // After a second it vanishes and grows back to full size.
    later(1000, [this] {
        actor->growTo(0, 0, 0, core::Value(platform::Easing::linear()));
        actor->growTo(1, 1, 1, core::Value(platform::Easing::byName("easeOutExpo")));
    });
}

VOSTRIK_GAME_SCRIPT_REGISTRATION(ActorEvents_138)

}  // namespace scripts

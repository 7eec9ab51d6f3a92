#include "game/effects/ActorEvents_65.h"

#include "engine/models/actor/Actor.h"
#include "game/ScriptRegistration.h"
#include "platform/tween/Easing.h"

namespace scripts {

void ActorEvents_65::init() {
    // Flies off downwards, within 45 degrees of straight down, fades and goes.
    actor->makeAlwaysSimulate(true);
    actor->setVelocity(randomInt(45, 135), 2);
    actor->fadeTo(0, 0.4, core::Value(platform::Easing::linear()));
    later(500, [this] { recycleActor(actor); });
}

VOSTRIK_GAME_SCRIPT_REGISTRATION(ActorEvents_65)

}  // namespace scripts

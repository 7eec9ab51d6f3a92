/*
 * On each update, once the actor's current animation has stopped playing, a finished "Open" is
 * swapped for "Opened" and a finished "Close" for "Closed".
 */
#include "game/rooms/ActorEvents_96.h"

#include "engine/models/actor/Actor.h"
#include "game/ScriptRegistration.h"

namespace scripts {

void ActorEvents_96::init() {
    actor->makeAlwaysSimulate(true);
    onUpdate([this] {
        if (actor->isAnimationPlaying()) return;
        const std::string current = actor->getAnimation();
        if (current == "Open")
            actor->setAnimation("Opened");
        else if (current == "Close")
            actor->setAnimation("Closed");
    });
}

VOSTRIK_GAME_SCRIPT_REGISTRATION(ActorEvents_96)

}  // namespace scripts

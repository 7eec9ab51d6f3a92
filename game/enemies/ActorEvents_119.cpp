/*
 * Recycles the actor when it collides, without looking at what it hit.
 */
#include "game/enemies/ActorEvents_119.h"

#include "engine/models/actor/Actor.h"
#include "game/ScriptRegistration.h"

namespace scripts {

void ActorEvents_119::init() {
    onCollision([this] { recycleActor(actor); });
}

VOSTRIK_GAME_SCRIPT_REGISTRATION(ActorEvents_119)

}  // namespace scripts

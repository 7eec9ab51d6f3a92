/*
 * Recycles its actor once the centre lies below -10 or above 650 in x, or below -10 or above 490
 * in y, whatever the scene.
 */
#include "game/bosses/ActorEvents_145.h"

#include "engine/models/actor/Actor.h"
#include "game/ScriptRegistration.h"

namespace scripts {

void ActorEvents_145::init() {
    actor->makeAlwaysSimulate(true);
    onUpdate([this] {
        const double x = actor->getXCenter(), y = actor->getYCenter();
        if (x < -10 || x > 650) recycleActor(actor);
        if (y < -10 || y > 490) recycleActor(actor);
    });
}

VOSTRIK_GAME_SCRIPT_REGISTRATION(ActorEvents_145)

}  // namespace scripts

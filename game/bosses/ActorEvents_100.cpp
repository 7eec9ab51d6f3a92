#include "game/bosses/ActorEvents_100.h"

#include "engine/models/actor/Actor.h"
#include "game/ScriptRegistration.h"

namespace scripts {

void ActorEvents_100::init() {
    actor->makeAlwaysSimulate(true);
    onUpdate([this] {
        // Only the first boss's arena takes its shots away; elsewhere a scene change does.
        if (getCurrentSceneName() != "Boss 1 Fight") return;
        const double x = actor->getXCenter(), y = actor->getYCenter();
        if (x < -10 || x > 650) recycleActor(actor);
        if (y < -10 || y > 490) recycleActor(actor);
    });
}

VOSTRIK_GAME_SCRIPT_REGISTRATION(ActorEvents_100)

}  // namespace scripts

/*
 * Spawns a volley of three type 119 actors from a repeating task, which ends itself once it finds
 * the "Death" animation playing.
 */
#include "game/enemies/ActorEvents_121.h"

#include "engine/behavior/TimedTask.h"
#include "engine/models/actor/Actor.h"
#include "game/ScriptRegistration.h"

namespace scripts {

void ActorEvents_121::init() {
    every(2000, [this](const core::Ref<plindex::TimedTask>& task) {
        if (actor->getAnimation() == "Death") {
            task->repeats = false;
            return;
        }
        // Left, up and right, from the barrel.
        for (int i = 0; i < 3; ++i) {
            const core::Ref<plindex::Actor> shot =
                createRecycledActor(getActorType(119), actor->getX() + 16, actor->getY() + 21, BACK);
            // A failed spawn costs just that one shot.
            if (!shot) continue;
            shot->makeAlwaysSimulate(true);
            // The angles are 180, 270 and 360 degrees; y grows downwards, so 270 is up.
            shot->setVelocity((i + 2) * 90, 20);
        }
    });
}

VOSTRIK_GAME_SCRIPT_REGISTRATION(ActorEvents_121)

}  // namespace scripts

#include "game/player/ActorEvents_88.h"

#include "engine/models/actor/Actor.h"
#include "engine/models/actor/Collision.h"
#include "engine/models/actor/Group.h"
#include "game/ScriptRegistration.h"

namespace scripts {

void ActorEvents_88::init() {
    actor->makeAlwaysSimulate(true);
    actor->killSelfAfterLeavingScreen();
    onCollision([this](const core::Ref<plindex::Collision>& event) {
        // Enemies let it through (their own behaviour takes what it does to them); anything else
        // stops it.
        const core::Ref<plindex::Actor> other = event->otherActor.lock();
        const core::Value group = other ? core::Value(other->getGroup()) : core::Value();
        if (sameAs(group, getActorGroup(4))) return;
        recycleActor(actor);
    });
}

VOSTRIK_GAME_SCRIPT_REGISTRATION(ActorEvents_88)

}  // namespace scripts

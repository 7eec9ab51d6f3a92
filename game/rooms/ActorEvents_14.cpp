/*
 * Keeps a heart icon fixed to the screen and picks its animation anew each step from the shared
 * current health.
 */
#include "game/rooms/ActorEvents_14.h"

#include "engine/models/actor/Actor.h"
#include "game/Design_19_19_GlobalCustomBlocks.h"
#include "game/ScriptRegistration.h"

namespace scripts {

void ActorEvents_14::init() {
    actor->makeAlwaysSimulate();
    actor->anchorToScreen();
    onUpdate([this] { showWhetherFilled(); });
}

void ActorEvents_14::showWhetherFilled() {
    if (isTransitioning()) return;
    const core::Value number = actor->getActorValue("Number");
    // With 3 hearts, icons 1 to 3 are filled and icon 4 is empty. An icon without a numeric
    // "Number" shows as empty.
    const bool filled = number.isNumber() && number.toFloat() <= Design_19_19_GlobalCustomBlocks::currHealth;
    actor->setAnimation(filled ? "Filled" : "Empty");
}

VOSTRIK_GAME_SCRIPT_REGISTRATION(ActorEvents_14)

}  // namespace scripts

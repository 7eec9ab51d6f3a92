#include "game/enemies/Design_40_40_RotationalMovement.h"

#include "engine/models/actor/Actor.h"
#include "game/ScriptRegistration.h"

namespace scripts {

void Design_40_40_RotationalMovement::init() {
    actor->makeAlwaysSimulate(true);
    // Degrees per second into radians per second; the world keeps it turning.
    actor->setAngularVelocity(_TurningSpeed * 0.01745329251994278);
}

VOSTRIK_GAME_SCRIPT_REGISTRATION(Design_40_40_RotationalMovement)

}  // namespace scripts

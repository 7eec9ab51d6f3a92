#include "game/enemies/Design_40_40_RotationalMovement.h"

#include "game/ScriptRegistration.h"

namespace scripts {

void Design_40_40_RotationalMovement::init() {}

VOSTRIK_GAME_SCRIPT_REGISTRATION(Design_40_40_RotationalMovement)

}  // namespace scripts

#include "game/enemies/Design_30_30_TwoWayPatrol.h"

#include "game/ScriptRegistration.h"

namespace scripts {

void Design_30_30_TwoWayPatrol::init() {}

VOSTRIK_GAME_SCRIPT_REGISTRATION(Design_30_30_TwoWayPatrol)

}  // namespace scripts

#include "game/effects/Design_23_23_Powerups.h"

#include "game/ScriptRegistration.h"

namespace scripts {

void Design_23_23_Powerups::init() {}

VOSTRIK_GAME_SCRIPT_REGISTRATION(Design_23_23_Powerups)

}  // namespace scripts

#include "game/enemies/Design_129_129_Crushers.h"

#include "game/ScriptRegistration.h"

namespace scripts {

void Design_129_129_Crushers::init() {}

VOSTRIK_GAME_SCRIPT_REGISTRATION(Design_129_129_Crushers)

}  // namespace scripts

#include "game/effects/Design_60_60_StrongOut.h"

#include "game/ScriptRegistration.h"

namespace scripts {

void Design_60_60_StrongOut::init() {}

VOSTRIK_GAME_SCRIPT_REGISTRATION(Design_60_60_StrongOut)

}  // namespace scripts

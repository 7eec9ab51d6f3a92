#include "game/bosses/ActorEvents_145.h"

#include "game/ScriptRegistration.h"

namespace scripts {

void ActorEvents_145::init() {}

VOSTRIK_GAME_SCRIPT_REGISTRATION(ActorEvents_145)

}  // namespace scripts

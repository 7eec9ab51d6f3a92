#include "game/bosses/ActorEvents_100.h"

#include "game/ScriptRegistration.h"

namespace scripts {

void ActorEvents_100::init() {}

VOSTRIK_GAME_SCRIPT_REGISTRATION(ActorEvents_100)

}  // namespace scripts

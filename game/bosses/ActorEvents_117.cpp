#include "game/bosses/ActorEvents_117.h"

#include "game/ScriptRegistration.h"

namespace scripts {

void ActorEvents_117::init() {}

VOSTRIK_GAME_SCRIPT_REGISTRATION(ActorEvents_117)

}  // namespace scripts

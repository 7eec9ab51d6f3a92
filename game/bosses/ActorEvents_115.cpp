#include "game/bosses/ActorEvents_115.h"

#include "game/ScriptRegistration.h"

namespace scripts {

void ActorEvents_115::init() {}

void ActorEvents_115::_customEvent_start() {}

void ActorEvents_115::_customEvent_shoot() {}

VOSTRIK_GAME_SCRIPT_REGISTRATION(ActorEvents_115)

}  // namespace scripts

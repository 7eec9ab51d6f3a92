#include "game/bosses/ActorEvents_143.h"

#include "game/ScriptRegistration.h"

namespace scripts {

void ActorEvents_143::init() {}

void ActorEvents_143::_customEvent_start() {}

void ActorEvents_143::_customEvent_teleport() {}

void ActorEvents_143::_customEvent_shoot() {}

VOSTRIK_GAME_SCRIPT_REGISTRATION(ActorEvents_143)

}  // namespace scripts

#include "game/bosses/ActorEvents_98.h"

#include "game/ScriptRegistration.h"

namespace scripts {

void ActorEvents_98::init() {}

void ActorEvents_98::_customEvent_start() {}

VOSTRIK_GAME_SCRIPT_REGISTRATION(ActorEvents_98)

}  // namespace scripts

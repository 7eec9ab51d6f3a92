#include "game/menus/ActorEvents_68.h"

#include "game/ScriptRegistration.h"

namespace scripts {

void ActorEvents_68::init() {}

void ActorEvents_68::_customEvent_scMode() {}

VOSTRIK_GAME_SCRIPT_REGISTRATION(ActorEvents_68)

}  // namespace scripts

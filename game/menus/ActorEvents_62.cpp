#include "game/menus/ActorEvents_62.h"

#include "game/ScriptRegistration.h"

namespace scripts {

void ActorEvents_62::init() {}

VOSTRIK_GAME_SCRIPT_REGISTRATION(ActorEvents_62)

}  // namespace scripts

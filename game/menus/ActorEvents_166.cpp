#include "game/menus/ActorEvents_166.h"

#include "game/ScriptRegistration.h"

namespace scripts {

void ActorEvents_166::init() {}

VOSTRIK_GAME_SCRIPT_REGISTRATION(ActorEvents_166)

}  // namespace scripts

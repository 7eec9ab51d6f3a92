#include "game/effects/ActorEvents_28.h"

#include "game/ScriptRegistration.h"

namespace scripts {

void ActorEvents_28::init() {}

VOSTRIK_GAME_SCRIPT_REGISTRATION(ActorEvents_28)

}  // namespace scripts

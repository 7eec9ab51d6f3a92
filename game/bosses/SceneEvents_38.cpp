/*
 * Registers a scene script whose init and fight-over event both do nothing.
 */
#include "game/bosses/SceneEvents_38.h"

#include "game/ScriptRegistration.h"

namespace scripts {

void SceneEvents_38::init() {}

void SceneEvents_38::_customEvent_fightOver() {}

VOSTRIK_GAME_SCRIPT_REGISTRATION(SceneEvents_38)

}  // namespace scripts

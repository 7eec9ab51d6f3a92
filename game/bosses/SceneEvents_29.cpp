/*
 * Registers a scene script whose init and fight-over event both have empty bodies.
 */
#include "game/bosses/SceneEvents_29.h"

#include "game/ScriptRegistration.h"

namespace scripts {

void SceneEvents_29::init() {}

void SceneEvents_29::_customEvent_fightOver() {}

VOSTRIK_GAME_SCRIPT_REGISTRATION(SceneEvents_29)

}  // namespace scripts

/*
 * Registers the scene's script, whose own start-up step does nothing.
 */
#include "game/rooms/SceneEvents_34.h"

#include "game/ScriptRegistration.h"

namespace scripts {

void SceneEvents_34::init() {}

VOSTRIK_GAME_SCRIPT_REGISTRATION(SceneEvents_34)

}  // namespace scripts

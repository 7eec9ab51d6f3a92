/*
 * Registers the scene's script, whose own start-up step does nothing.
 */
#include "game/rooms/SceneEvents_41.h"

#include "game/ScriptRegistration.h"

namespace scripts {

void SceneEvents_41::init() {}

VOSTRIK_GAME_SCRIPT_REGISTRATION(SceneEvents_41)

}  // namespace scripts

#include "game/menus/SceneEvents_64.h"

#include "game/ScriptRegistration.h"

namespace scripts {

void SceneEvents_64::init() {}

VOSTRIK_GAME_SCRIPT_REGISTRATION(SceneEvents_64)

}  // namespace scripts

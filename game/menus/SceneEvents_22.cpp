#include "game/menus/SceneEvents_22.h"

#include "game/ScriptRegistration.h"

namespace scripts {

void SceneEvents_22::init() {}

VOSTRIK_GAME_SCRIPT_REGISTRATION(SceneEvents_22)

}  // namespace scripts

#include "game/menus/SceneEvents_7.h"

#include "game/ScriptRegistration.h"

namespace scripts {

void SceneEvents_7::init() {}

VOSTRIK_GAME_SCRIPT_REGISTRATION(SceneEvents_7)

}  // namespace scripts

#include "game/bosses/SceneEvents_55.h"

#include "game/ScriptRegistration.h"

namespace scripts {

void SceneEvents_55::init() {}

void SceneEvents_55::_customEvent_fightOver() {}

VOSTRIK_GAME_SCRIPT_REGISTRATION(SceneEvents_55)

}  // namespace scripts

#include "game/bosses/SceneEvents_48.h"

#include "game/ScriptRegistration.h"

namespace scripts {

void SceneEvents_48::init() {}

void SceneEvents_48::_customEvent_fightOver() {}

VOSTRIK_GAME_SCRIPT_REGISTRATION(SceneEvents_48)

}  // namespace scripts

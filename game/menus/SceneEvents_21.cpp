#include "game/menus/SceneEvents_21.h"

#include "game/ScriptRegistration.h"

namespace scripts {

void SceneEvents_21::init() {}

void SceneEvents_21::_customEvent_setValidControls() {}

void SceneEvents_21::_customEvent_up() {}

void SceneEvents_21::_customEvent_down() {}

void SceneEvents_21::_customEvent_newGame() {}

void SceneEvents_21::_customEvent_controlSelect() {}

VOSTRIK_GAME_SCRIPT_REGISTRATION(SceneEvents_21)

}  // namespace scripts

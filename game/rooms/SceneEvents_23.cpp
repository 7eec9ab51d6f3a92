#include "game/rooms/SceneEvents_23.h"

#include "game/ScriptRegistration.h"

namespace scripts {

void SceneEvents_23::init() {}

VOSTRIK_GAME_SCRIPT_REGISTRATION(SceneEvents_23)

}  // namespace scripts

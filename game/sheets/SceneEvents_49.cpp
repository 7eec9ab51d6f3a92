/*
 * Centres the camera once at start-up; a scene 640 wide and 480 high puts it at (320, 240).
 */
#include "game/sheets/SceneEvents_49.h"

#include "engine/core/Engine.h"
#include "game/ScriptRegistration.h"

namespace scripts {

void SceneEvents_49::init() {
    moveCameraTo(getSceneWidth() * 0.5, getSceneHeight() * 0.5);
}

VOSTRIK_GAME_SCRIPT_REGISTRATION(SceneEvents_49)

}  // namespace scripts

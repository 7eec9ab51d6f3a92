#include "game/player/Design_3_3_PlayerBehavior.h"

#include "game/ScriptRegistration.h"

namespace scripts {

void Design_3_3_PlayerBehavior::init() {}

void Design_3_3_PlayerBehavior::_customEvent_enemyCollision() {}

void Design_3_3_PlayerBehavior::_customEvent_controls() {}

void Design_3_3_PlayerBehavior::_customEvent_saveGame() {}

void Design_3_3_PlayerBehavior::_customEvent_left() {}

void Design_3_3_PlayerBehavior::_customEvent_right() {}

void Design_3_3_PlayerBehavior::_customEvent_dashLeft() {}

void Design_3_3_PlayerBehavior::_customEvent_dashRight() {}

void Design_3_3_PlayerBehavior::_customEvent_shoot() {}

void Design_3_3_PlayerBehavior::_customEvent_hitEffect() {}

void Design_3_3_PlayerBehavior::_customEvent_mainMenu() {}

VOSTRIK_GAME_SCRIPT_REGISTRATION(Design_3_3_PlayerBehavior)

}  // namespace scripts

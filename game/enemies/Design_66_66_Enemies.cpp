#include "game/enemies/Design_66_66_Enemies.h"

#include "game/ScriptRegistration.h"

namespace scripts {

void Design_66_66_Enemies::init() {}

void Design_66_66_Enemies::_customEvent_death() {}

void Design_66_66_Enemies::_customEvent_achievementCheck() {}

double Design_66_66_Enemies::_customBlock_getHealth() {
    return _Health;
}

VOSTRIK_GAME_SCRIPT_REGISTRATION(Design_66_66_Enemies)

}  // namespace scripts

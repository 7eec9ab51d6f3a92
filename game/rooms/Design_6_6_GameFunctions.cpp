#include "game/rooms/Design_6_6_GameFunctions.h"

#include "game/ScriptRegistration.h"

namespace scripts {

void Design_6_6_GameFunctions::init() {}

void Design_6_6_GameFunctions::_customEvent_setupZoneMap() {}

void Design_6_6_GameFunctions::_customEvent_checkLeft() {}

void Design_6_6_GameFunctions::_customEvent_checkRight() {}

void Design_6_6_GameFunctions::_customEvent_checkDown() {}

void Design_6_6_GameFunctions::_customEvent_createHearts() {}

void Design_6_6_GameFunctions::_customEvent_end() {}

void Design_6_6_GameFunctions::_customEvent_debugControls() {}

void Design_6_6_GameFunctions::_customEvent_resolutionTest() {}

bool Design_6_6_GameFunctions::_customBlock_getEnding() {
    return _Ending;
}

VOSTRIK_GAME_SCRIPT_REGISTRATION(Design_6_6_GameFunctions)

}  // namespace scripts

#include "game/rooms/Design_11_11_OnScreenButton.h"

#include "game/ScriptRegistration.h"

namespace scripts {

void Design_11_11_OnScreenButton::init() {}

VOSTRIK_GAME_SCRIPT_REGISTRATION(Design_11_11_OnScreenButton)

}  // namespace scripts

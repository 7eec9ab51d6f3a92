#include "game/effects/Design_36_36_AfterImage.h"

#include "game/ScriptRegistration.h"

namespace scripts {

void Design_36_36_AfterImage::init() {}

void Design_36_36_AfterImage::_customEvent_StartAfterImage() {}

void Design_36_36_AfterImage::_customEvent_StopAfterImage() {}

VOSTRIK_GAME_SCRIPT_REGISTRATION(Design_36_36_AfterImage)

}  // namespace scripts

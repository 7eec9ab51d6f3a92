#include "game/rooms/Design_86_86_SimonBehavior.h"

#include "game/ScriptRegistration.h"

namespace scripts {

void Design_86_86_SimonBehavior::init() {}

void Design_86_86_SimonBehavior::_customEvent_start() {}

void Design_86_86_SimonBehavior::_customEvent_startRound() {}

void Design_86_86_SimonBehavior::_customEvent_nextButton() {}

void Design_86_86_SimonBehavior::_customBlock_addSequence(double) {}

core::Ref<plindex::Actor> Design_86_86_SimonBehavior::_customBlock_getActiveButton() {
    return _ActiveButton;
}

VOSTRIK_GAME_SCRIPT_REGISTRATION(Design_86_86_SimonBehavior)

}  // namespace scripts

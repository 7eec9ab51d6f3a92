#include "game/rooms/Design_107_107_ArrowBlocks.h"

#include "game/ScriptRegistration.h"

namespace scripts {

void Design_107_107_ArrowBlocks::init() {}

VOSTRIK_GAME_SCRIPT_REGISTRATION(Design_107_107_ArrowBlocks)

}  // namespace scripts

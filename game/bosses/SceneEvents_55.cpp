#include "game/bosses/SceneEvents_55.h"

#include "game/ScriptRegistration.h"
#include "game/bosses/BossFrame.h"

namespace scripts {

void SceneEvents_55::init() {
    set_FightOver(false);
    onUpdate([this] { arenaStep(*this, ArenaRule{3, 143, false}); });
}

void SceneEvents_55::_customEvent_fightOver() {
    arenaFightOverOpening();
    // After the final fight no music loop comes back.
}

VOSTRIK_GAME_SCRIPT_REGISTRATION(SceneEvents_55)

}  // namespace scripts

#include "game/bosses/SceneEvents_48.h"

#include "game/Design_19_19_GlobalCustomBlocks.h"
#include "game/ScriptRegistration.h"
#include "game/bosses/BossFrame.h"

namespace scripts {

void SceneEvents_48::init() {
    set_FightOver(false);
    onUpdate([this] { arenaStep(*this, ArenaRule{2, 134, false}); });
}

void SceneEvents_48::_customEvent_fightOver() {
    arenaFightOverOpening();
    // The request covers a player who leaves before the task runs: the task goes with the scene,
    // and the next room starts the music loop itself.
    Design_19_19_GlobalCustomBlocks::_customBlock_setStartMusic(true);
    later(1500, [] {
        loopMusic(80);
        Design_19_19_GlobalCustomBlocks::_customBlock_setStartMusic(false);
    });
}

VOSTRIK_GAME_SCRIPT_REGISTRATION(SceneEvents_48)

}  // namespace scripts

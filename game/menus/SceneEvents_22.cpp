/*
 * Loads the save slot, settles which room to resume and refills the current health, then switches
 * scene from the update handler with fades of no length.
 */
#include "game/menus/SceneEvents_22.h"

#include "game/Design_19_19_GlobalCustomBlocks.h"
#include "game/ScriptRegistration.h"
#include "game/menus/SavedGame.h"

namespace scripts {

void SceneEvents_22::init() {
    // The load comes first because the location and "Total Health" are read from what it brings
    // in.
    loadGame(kSaveSlot);
    const std::string location = getGameAttribute("Save Location").toText();
    set_NextSceneName(location.empty() ? std::string(kStartRoom)
                                       : knownSceneOrStart(sceneOfSaveLocation(location), "SceneEvents_22"));
    Design_19_19_GlobalCustomBlocks::_customBlock_setCurrHealth(asNumber(getGameAttribute("Total Health")));
    onUpdate([this] { switchScene(getIDForScene(_NextSceneName), createFadeOut(0, 0), createFadeIn(0, 0)); });
}

VOSTRIK_GAME_SCRIPT_REGISTRATION(SceneEvents_22)

}  // namespace scripts

#include "game/menus/ActorEvents_62.h"

#include "core/Array.h"
#include "engine/models/actor/Actor.h"
#include "game/ScriptRegistration.h"

namespace scripts {

void ActorEvents_62::init() {
    // No game in progress: shown darkened. A missing "Save Location" reads "null" and leaves it.
    if (getGameAttribute("Save Location").toText().empty())
        actor->setFilter(core::Array::make({core::Value(createBrightnessFilter(-50))}));
}

VOSTRIK_GAME_SCRIPT_REGISTRATION(ActorEvents_62)

}  // namespace scripts

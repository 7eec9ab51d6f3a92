#pragma once
#include "game/GameScript.h"

namespace plindex {
class G;
}

namespace scripts {

/// The main menu's volume read-out: draws "Volume" centred on the actor.
class ActorEvents_166 : public ActorGameScript<ActorEvents_166> {
    VOSTRIK_GAME_SCRIPT(ActorEvents_166)

    void init() override;

private:
    /// "Volume" in font 161, centred on the actor's top edge.
    void drawVolume(plindex::G& g);
};

}  // namespace scripts

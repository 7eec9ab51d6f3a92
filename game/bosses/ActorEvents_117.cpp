/*
 * Turns its actor toward the live player on each update; with several players the last one listed
 * decides the angle.
 */
#include "game/bosses/ActorEvents_117.h"

#include "game/ScriptRegistration.h"
#include "game/bosses/BossFrame.h"

namespace scripts {

void ActorEvents_117::init() {
    onUpdate([this] {
        for (const auto& player : liveActorsOfType(kPlayerType)) {
            set_Direction(aimDegrees(actor, player));
            // The factor is pi / 180: the attribute stays in degrees while the actor is given
            // radians.
            actor->setAngle(_Direction * 0.01745329251994278, true);
        }
    });
}

VOSTRIK_GAME_SCRIPT_REGISTRATION(ActorEvents_117)

}  // namespace scripts

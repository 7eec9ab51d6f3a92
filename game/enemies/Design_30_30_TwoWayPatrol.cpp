#include "game/enemies/Design_30_30_TwoWayPatrol.h"

#include "engine/models/actor/Actor.h"
#include "engine/models/actor/ActorType.h"
#include "engine/models/actor/Collision.h"
#include "game/ScriptRegistration.h"

namespace scripts {

void Design_30_30_TwoWayPatrol::init() {
    actor->makeAlwaysSimulate(true);
    set_FacingRight(true);
    onUpdate([this] {
        // A dying walker is left to its death sequence.
        if (actor->getAnimation() != "Death") actor->setVelocity(_Direction, _Speed);
    });
    onCollision([this](const core::Ref<plindex::Collision>& event) {
        // Effects and the player's shots pass through without turning it.
        const int group = otherGroupID(event);
        if (group == 5 || group == 10) return;
        const bool animated = actor->getType() == getActorType(12) || actor->getType() == getActorType(124);
        // Only a bump on the side it is heading towards turns it.
        if (event->thisFromLeft) {
            if (_Direction == 180) set_Direction(0);
            if (animated) actor->setAnimation("Move Right");
        } else if (event->thisFromRight) {
            if (_Direction == 0) set_Direction(180);
            if (animated) actor->setAnimation("Move Left");
        } else if (event->thisFromTop) {
            if (_Direction == 270) set_Direction(90);
        } else if (event->thisFromBottom) {
            if (_Direction == 90) set_Direction(270);
        }
    });
}

VOSTRIK_GAME_SCRIPT_REGISTRATION(Design_30_30_TwoWayPatrol)

}  // namespace scripts

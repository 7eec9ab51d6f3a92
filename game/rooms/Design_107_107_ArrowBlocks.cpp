/*
 * Moves a block while an actor of type 1 stands on it. The collision handler sets the velocity and
 * zeroes a counter; the update handler counts up from there and halts the block when contact has
 * lapsed.
 */
#include "game/rooms/Design_107_107_ArrowBlocks.h"

#include "engine/models/actor/Actor.h"
#include "engine/models/actor/ActorType.h"
#include "engine/models/actor/Collision.h"
#include "game/ScriptRegistration.h"

namespace scripts {

void Design_107_107_ArrowBlocks::init() {
    set_Colliding(false);
    // Starts far above 5 and only grows, so the stop branch cannot run before a first ride has
    // reset it to 0.
    set_CollisionCounter(9999);
    set_Speed(5);
    actor->makeAlwaysSimulate(true);
    actor->setFriction(1);
    onUpdate([this] {
        // Five steps after the rider's last contact the block stops, and so does the player's grip.
        if (_CollisionCounter == 5) {
            actor->setXVelocity(0);
            actor->setYVelocity(0);
            for (const auto& player : liveActorsOfType(1)) player->setFriction(0);
        }
        set_Colliding(false);
        set_CollisionCounter(_CollisionCounter + 1);
    });
    onCollision([this](const core::Ref<plindex::Collision>& event) {
        const core::Ref<plindex::Actor> other = event->otherActor.lock();
        if (!other || other->getType() != getActorType(1)) return;
        if (!event->thisFromTop) return;
        // Ridden: it moves the way its arrow points.
        const core::Ref<plindex::ActorType> type = actor->getType();
        // Only one axis is set: type 126 gets X velocity -5, type 132 gets Y velocity 5.
        if (type == getActorType(126))
            actor->setXVelocity(-_Speed);
        else if (type == getActorType(128))
            actor->setXVelocity(_Speed);
        else if (type == getActorType(130))
            actor->setYVelocity(-_Speed);
        else if (type == getActorType(132))
            actor->setYVelocity(_Speed);
        other->setFriction(1);
        set_Colliding(true);
        // Renewed contact restarts the count, so the equality test on 5 fires once per ride.
        set_CollisionCounter(0);
    });
}

VOSTRIK_GAME_SCRIPT_REGISTRATION(Design_107_107_ArrowBlocks)

}  // namespace scripts

/*
 * Counts hits on an object, keeps the count in both _Health and the actor value "Health", and
 * shows damage by a sepia filter and a flicker. The collision handler sets _RecentlyHit, and the
 * update handler flickers while it holds, with _Blink limiting it to one cycle at a time. The last
 * hit also removes the live actors of type 46.
 */
#include "game/enemies/ActorEvents_50.h"

#include "core/Array.h"
#include "engine/models/actor/Actor.h"
#include "engine/models/actor/Collision.h"
#include "game/ScriptRegistration.h"
#include "platform/tween/Easing.h"

namespace scripts {

namespace {

void alphaAtOnce(const core::Ref<plindex::Actor>& a, double alpha) {
    a->fadeTo(alpha, 0, core::Value(platform::Easing::linear()));
}

}  // namespace

void ActorEvents_50::init() {
    set_RecentlyHit(false);
    set_Blink(false);
    set_Health(5);
    actor->setActorValue("Health", core::Value(5));
    onUpdate([this] {
        // Flicker between alpha 0.5 and 0.8 while recently hit.
        if (!_RecentlyHit || _Blink) return;
        alphaAtOnce(actor, 0.5);
        set_Blink(true);
        // _RecentlyHit is tested again because the hit's second may end during these 200 ms, and
        // 0.8 would then overwrite the restored full alpha.
        later(200, [this] {
            if (_RecentlyHit) alphaAtOnce(actor, 0.8);
        });
        later(400, [this] { set_Blink(false); });
    });
    onCollision([this](const core::Ref<plindex::Collision>& event) {
        const core::Ref<plindex::Actor> other = event->otherActor.lock();
        if (!other) return;
        const core::Value number = other->getActorValue("Number");
        // Actors without a numeric "Number" are ignored too.
        if (!number.isNumber() || number.toFloat() != 2) return;
        set_Health(_Health - 1);
        sayToScene("Sound Manager", "_customBlock_playHitSound");
        actor->setActorValue("Health", core::Value(_Health));
        actor->setFilter(core::Array::make({core::Value(createSepiaFilter())}));
        if (_Health > 0) {
            // The same actor cannot hurt it twice.
            other->setActorValue("Number", core::Value(4));
            // This flag drives the flicker and does not block damage: another actor with "Number"
            // 2 still takes a point during that second.
            set_RecentlyHit(true);
            later(1000, [this] {
                actor->clearFilters();
                alphaAtOnce(actor, 1);
                set_RecentlyHit(false);
            });
        } else {
            for (const auto& barrier : liveActorsOfType(46)) recycleActor(barrier);
            recycleActor(actor);
        }
    });
}

VOSTRIK_GAME_SCRIPT_REGISTRATION(ActorEvents_50)

}  // namespace scripts

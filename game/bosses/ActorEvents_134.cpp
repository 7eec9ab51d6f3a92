/*
 * Runs a boss that moves by velocity and carries a separate face actor. The shared opening steps
 * hold the fight back until the start event's one-second delay has set the boss moving and marked
 * it started. From then on each update places the face and derives the speed from health, while
 * the collision handler turns that speed into movement. Once the "Death" animation shows, updates
 * only recycle the faces.
 */
#include "game/bosses/ActorEvents_134.h"

#include "engine/models/actor/Collision.h"
#include "game/ScriptRegistration.h"
#include "game/bosses/BossFrame.h"

namespace scripts {

namespace {
constexpr int kFaceType = 136;
}  // namespace

void ActorEvents_134::init() {
    set_Active(false);
    set_Started(false);
    set_ShotLock(true);
    set_TriggerStart(false);
    set_Speed(14);
    set_CenterX(320);
    set_CenterY(210);
    set_Direction(270);
    set_Distance(150);
    bossCreation(actor, 3);
    onUpdate([this] {
        if (actor->getAnimation() == "Death") {
            for (const auto& face : liveActorsOfType(kFaceType)) plindex::Script::recycleActor(face);
            return;
        }
        if (bossOpeningSteps(*this)) fightStep();
    });
    // The bounce: a side bump that is not a sensor sends it the other way at the current speed.
    onCollision([this](const core::Ref<plindex::Collision>& e) {
        if (e->thisFromLeft && !e->thisCollidedWithSensor)
            actor->setXVelocity(_Speed);
        else if (e->thisFromRight && !e->thisCollidedWithSensor)
            actor->setXVelocity(-_Speed);
    });
}

void ActorEvents_134::_customEvent_start() {
    bossStartOpening();
    set_Face(createOnMiddleLayer(kFaceType, actor->getX(true) + 20, actor->getY(true) + 20));
    if (_Face) _Face->makeAlwaysSimulate(true);
    later(1000, [this] {
        // The first push to the left: the fight step never sets the horizontal velocity, so
        // without this there would be no movement to bounce.
        actor->setXVelocity(-_Speed);
        loopMusic(86);
        set_Started(true);
        // Y grows downward, so the negative velocity is a hop upward, repeated every 3 seconds.
        every(3000, [this] { actor->setYVelocity(-50); });
    });
}

void ActorEvents_134::fightStep() {
    if (_Face) {
        _Face->setX(actor->getX(true) + 20, true, true);
        _Face->setY(actor->getY(true) + 20, true, true);
    }
    // The new speed takes effect at the next bounce.
    set_Speed(14 + 15 * (1 - enemyHealth(actor) / 30));
}

VOSTRIK_GAME_SCRIPT_REGISTRATION(ActorEvents_134)

}  // namespace scripts

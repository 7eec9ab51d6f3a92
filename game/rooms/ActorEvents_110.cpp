/*
 * Turns contacts with the button into single presses and plays its light signal. A contact only
 * records whether this was the awaited button and restarts the counter; the step handler reports
 * the result to "Simon Behavior" once contacts have stopped. Standing on the button therefore
 * counts as one press. Once the room is solved the button still moves, but records no presses and
 * starts no blinks.
 */
#include "game/rooms/ActorEvents_110.h"

#include "core/Array.h"
#include "engine/models/actor/Actor.h"
#include "game/ScriptRegistration.h"
#include "game/rooms/Design_86_86_SimonBehavior.h"

namespace scripts {

namespace {

core::Ref<core::Array> tint(int color) {
    return core::Array::make({core::Value(plindex::Script::createTintFilter(color, 0.8))});
}

}  // namespace

void ActorEvents_110::init() {
    set_BlinkLock(false);
    // Starts far above 20, so an untouched button counts as released from the first step.
    set_CollisionCounter(9999);
    onUpdate([this] {
        // A press counts once the button has been left alone for more than 20 steps.
        if (_CollisionCounter > 20) {
            if (_Reset) {
                sayToScene("Sound Manager", "_customBlock_playSimonError");
                sayToScene("Simon Behavior", "_customEvent_start");
                set_Reset(false);
            } else if (_NextButton) {
                sayToScene("Simon Behavior", "_customEvent_nextButton");
                set_NextButton(false);
            }
            actor->setAnimation("Up");
        }
        set_CollisionCounter(_CollisionCounter + 1);
        if (Design_86_86_SimonBehavior::roomSolved()) return;
        // The lock lasts the whole 200 ms signal; without it each step would start the colours
        // again while "Blink" stays true.
        if (asBoolean(actor->getActorValue("Blink")) && !_BlinkLock) {
            // Yellow, then red, then plain, for as long as the puzzle lights the button.
            set_BlinkLock(true);
            actor->setFilter(tint(0xFFFF00));
            later(100, [this] {
                actor->clearFilters();
                actor->setFilter(tint(0xFF0033));
            });
            later(200, [this] {
                actor->clearFilters();
                set_BlinkLock(false);
            });
        }
    });
    onCollision([this] {
        actor->setAnimation("Down");
        set_CollisionCounter(0);
        if (Design_86_86_SimonBehavior::roomSolved()) return;
        const core::Value active = sayToScene("Simon Behavior", "_customBlock_getActiveButton");
        // Compares the actor itself, so a missing active button counts as a wrong press.
        if (active.as<plindex::Actor>() == actor)
            set_NextButton(true);
        else
            set_Reset(true);
    });
}

VOSTRIK_GAME_SCRIPT_REGISTRATION(ActorEvents_110)

}  // namespace scripts

#pragma once
// What the four arena sheets and the four boss sheets share: finding the player and the boss,
// "Bosses Killed" as the order of the fights, the doors, and the boss sheets' opening steps. Only
// the arena and boss sheets include this header.
#include <string>

#include "engine/behavior/Script.h"
#include "engine/models/actor/Actor.h"

namespace scripts {

/// Actor types the fights name.
inline constexpr int kPlayerType = 1;
inline constexpr int kDoorType = 96;

/// The last actor of the type that is neither dead nor recycled, or null when there is none.
core::Ref<plindex::Actor> lastLiveActorOfType(int typeID);
/// "Bosses Killed" holds a number greater than `limit`; any other value (none, text, boolean)
/// never does, so no fight counts as won.
bool bossesKilledAbove(double limit);
/// Raises "Bosses Killed" by one; a value that is not a number counts as 0.
void countBossKilled();
/// Shows the animation on every door (type 96) neither dead nor recycled.
void setDoorAnimations(const std::string& animation);
/// Has the scene's "Sound Manager" play the door sound.
void playDoorSound();
/// Loops a sound (the fight music, the rooms' theme).
void loopMusic(int soundID);
/// The actor's health as its "Enemies" behaviour reports it; 0 when no number comes back.
double enemyHealth(const core::Ref<plindex::Actor>& actor);
/// Creates a recycled actor of the type at (x, y) on the middle layer; the created actor.
core::Ref<plindex::Actor> createOnMiddleLayer(int typeID, double x, double y);
/// The angle in degrees from the centre of `from` to the centre of `to` (0 right, 90 down).
double aimDegrees(const core::Ref<plindex::Actor>& from, const core::Ref<plindex::Actor>& to);

/// What tells the four arenas apart.
struct ArenaRule {
    double bossesKilledLimit;  ///< the arena is live while "Bosses Killed" is not above this
    int bossType;
    bool startsByY;  ///< the player's y (else x) must be above 100 (else 60)
};

/// One step of an arena sheet `A` (its behaviour enabled): finds the player, then the boss, marks
/// the boss "Active" once the player is far enough in, and ends the fight once the boss is gone.
template <class A>
void arenaStep(A& a, const ArenaRule& rule) {
    if (bossesKilledAbove(rule.bossesKilledLimit)) return;
    if (!a._Player) {
        if (auto p = lastLiveActorOfType(kPlayerType)) a.set_Player(p);
        return;
    }
    if (!a._Boss) {
        if (auto b = lastLiveActorOfType(rule.bossType)) a.set_Boss(b);
        return;
    }
    if (a._Boss->isAlive()) {
        if (plindex::Script::asBoolean(a._Boss->getActorValue("Active"))) return;
        const bool inside = rule.startsByY ? a._Player->getY(true) > 100 : a._Player->getX(true) > 60;
        if (inside) a._Boss->setActorValue("Active", core::Value(true));
        return;
    }
    if (a._FightOver) return;
    a._customEvent_fightOver();
    a.set_FightOver(true);
}

/// The first steps of every arena's fight-over event: the sounds stop, the doors open with their
/// sound, and the boss is counted.
void arenaFightOverOpening();

/// A boss sheet's creation after its attributes are set: the boss is always simulated and, when
/// its fight (place 1 to 4 in the order) is already won, recycled.
void bossCreation(const core::Ref<plindex::Actor>& boss, int place);

/// The shared part of a boss's start event: the sounds stop and the doors close with their sound.
void bossStartOpening();

/// Steps 2 to 7 of a boss sheet `B`'s step (its behaviour enabled); true when the boss's own fight
/// step runs. `ownOpening` is the boss's own opening step, run after the player is looked for.
template <class B, class F>
bool bossOpeningSteps(B& b, F&& ownOpening) {
    if (b.actor->getAnimation() == "Death") return false;
    if (!b._Player) {
        if (auto p = lastLiveActorOfType(kPlayerType)) b.set_Player(p);
    }
    ownOpening();
    b.set_Active(plindex::Script::asBoolean(b.actor->getActorValue("Active")));
    if (!b._Active) return false;
    if (!b._Started) {
        if (!b._TriggerStart) {
            b._customEvent_start();
            b.set_TriggerStart(true);
        }
        return false;
    }
    return true;
}

template <class B>
bool bossOpeningSteps(B& b) {
    return bossOpeningSteps(b, [] {});
}

}  // namespace scripts

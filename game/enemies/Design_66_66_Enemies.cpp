/*
 * Gives an enemy its health, takes hits from actors of group 10 and plays its death. A collision
 * first uses up the shot, then a chain of checks decides whether the hit counts. A counted hit
 * lowers _Health and either flashes the enemy or calls the death event, which awards achievements
 * and recycles the actor after its animation. _RecentlyHit spaces out the counted hits.
 */
#include "game/enemies/Design_66_66_Enemies.h"

#include "core/Array.h"
#include "engine/models/actor/Actor.h"
#include "engine/models/actor/ActorType.h"
#include "engine/models/actor/Group.h"
#include "engine/models/actor/Collision.h"
#include "game/Design_19_19_GlobalCustomBlocks.h"
#include "game/ScriptRegistration.h"
#include "platform/achievements/Achievements.h"
#include "platform/tween/Easing.h"

namespace scripts {

namespace {

/// Hit points by actor type, in the order they are tried.
constexpr struct {
    int type;
    double health;
} kHealthTable[] = {{12, 3}, {36, 5}, {98, 18}, {117, 5}, {121, 5}, {134, 30}, {143, 35}};

/// The bosses' achievements by actor type, in the order they are tried.
constexpr struct {
    int type;
    const char* achievement;
    const char* perfect;
} kAchievements[] = {{98, "Angry_Face", "Perfect_Angry_Face"},
                     {115, "Spike_Wall", "Perfect_Spike_Wall"},
                     {134, "Mega_Roller", "Perfect_Mega_Roller"},
                     {143, "Morvane", "Perfect_Morvane"}};

/// Health that no hit lowers.
constexpr double kImmune = 9999;

bool isOfType(const core::Ref<plindex::Actor>& a, int typeID) {
    return a->getType() == plindex::Script::getActorType(typeID);
}

}  // namespace

void Design_66_66_Enemies::init() {
    set_RecentlyHit(false);
    set_HitDelay(0.15);
    for (const auto& row : kHealthTable) {
        if (isOfType(actor, row.type)) {
            set_Health(row.health);
            break;
        }
    }
    // A type without a row, such as 115, keeps the _Health it already has; exactly 0 becomes
    // kImmune.
    if (_Health == 0) set_Health(kImmune);
    onCollision([this](const core::Ref<plindex::Collision>& event) {
        const core::Ref<plindex::Actor> other = event->otherActor.lock();
        if (!other) return;
        const core::Value damaging = getActorGroup(10);
        if (!sameAs(damaging, core::Value(other->getType())) && !sameAs(damaging, core::Value(other->getGroup())))
            return;
        // Once hits have brought health to 0, further shots are neither used up nor counted while
        // the death plays.
        if (!(_Health > 0)) return;
        // The shot goes before the checks below, so enemies that take no damage stop it as well.
        recycleActor(other);
        if (sameAs(core::Value(actor->getGroup()), getActorGroup(11))) return;
        // Type 134 can be hurt only while at least one actor of type 136 is alive.
        if (isOfType(actor, 134) && liveActorsOfType(136).empty()) return;
        if (_Health == kImmune || _RecentlyHit) return;
        set_RecentlyHit(true);
        // Type 12 starts at 3, so its third counted hit reaches 0 and calls the death event.
        set_Health(_Health - 1);
        if (_Health <= 0) {
            _customEvent_death();
            return;
        }
        actor->setFilter(core::Array::make({core::Value(createSepiaFilter())}));
        sayToScene("Sound Manager", "_customBlock_playHitSound");
        // The filter stays for 0.15 * 1000 = 150 ms and the flag for 50 ms more, so hits count at
        // most about every 200 ms.
        later(_HitDelay * 1000, [this] {
            actor->clearFilters();
            later(50, [this] { set_RecentlyHit(false); });
        });
    });
}

// Reached from the last hit with health at 0, or by name with health left.
void Design_66_66_Enemies::_customEvent_death() {
    // A death said by name comes with health left; no hit may lower it to a second death.
    if (_Health > 0) set_Health(kImmune);
    actor->setIgnoreGravity(true);
    actor->setXVelocity(0);
    actor->setYVelocity(0);
    actor->setAnimation("Death");
    actor->spinBy(360, 0.5, core::Value(platform::Easing::linear()));
    actor->growTo(0, 0, 0.5, core::Value(platform::Easing::linear()));
    sayToScene("Sound Manager", "_customBlock_playEnemyDeath");
    // Runs while the actor still exists, since the check reads its type.
    _customEvent_achievementCheck();
    // The spin and shrink take 0.5 s; the actor goes 100 ms after they end.
    later(600, [this] { recycleActor(actor); });
}

// The first row matching the actor's type decides, and a type without a row earns nothing. The
// perfect award comes on top of the basic one, when current health equals "Total Health", for
// example 5 of 5; without that attribute it is skipped.
void Design_66_66_Enemies::_customEvent_achievementCheck() {
    for (const auto& row : kAchievements) {
        if (!isOfType(actor, row.type)) continue;
        platform::Achievements& store = platform::Achievements::current();
        store.setAchievement(row.achievement);
        const std::optional<double> total = numberAttribute("Total Health");
        if (total && *total == Design_19_19_GlobalCustomBlocks::_customBlock_getCurrHealth())
            store.setAchievement(row.perfect);
        return;
    }
}

// Returns kImmune, 9999, for an enemy that no hit lowers, so the result is not always a real count
// of hit points.
double Design_66_66_Enemies::_customBlock_getHealth() {
    return _Health;
}

VOSTRIK_GAME_SCRIPT_REGISTRATION(Design_66_66_Enemies)

}  // namespace scripts

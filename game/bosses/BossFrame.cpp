/*
 * Gathers the helpers that the boss and arena sheets share; they keep no state here but work
 * through live actors and the game attribute "Bosses Killed". That number orders the fights: the
 * fight-over opening raises it, and boss creation reads it to drop a boss already beaten. Both
 * openings stop all sounds, so fight or room music has to be started after them.
 */
#include "game/bosses/BossFrame.h"

#include <cmath>
#include <cstdint>

#include "engine/models/Sound.h"
#include "game/GameScript.h"

namespace scripts {

using plindex::Script;

core::Ref<plindex::Actor> lastLiveActorOfType(int typeID) {
    const auto live = liveActorsOfType(typeID);
    return live.empty() ? nullptr : live.back();
}

bool bossesKilledAbove(double limit) {
    const auto killed = numberAttribute("Bosses Killed");
    return killed && *killed > limit;
}

void countBossKilled() {
    const core::Value v = Script::getGameAttribute("Bosses Killed");
    // An integer stays an integer up to INT32_MAX; at that value the other branch adds in floating
    // point, where the sum cannot overflow.
    if (v.isInt() && v.rawInt() < INT32_MAX)
        Script::setGameAttribute("Bosses Killed", core::Value(v.rawInt() + 1));
    else
        Script::setGameAttribute("Bosses Killed", core::Value((v.isNumber() ? v.toFloat() : 0.0) + 1));
}

void setDoorAnimations(const std::string& animation) {
    for (const auto& door : liveActorsOfType(kDoorType)) door->setAnimation(animation);
}

void playDoorSound() {
    Script::sayToScene("Sound Manager", "_customBlock_playDoorSound");
}

void loopMusic(int soundID) {
    Script::loopSound(Script::getSound(soundID));
}

// A result of 0 can mean no health or no answer, so callers that divide by it must check first.
double enemyHealth(const core::Ref<plindex::Actor>& actor) {
    if (!actor) return 0;
    const core::Value h = actor->say("Enemies", "_customBlock_getHealth", nullptr);
    return h.isNumber() ? h.toFloat() : 0;
}

core::Ref<plindex::Actor> createOnMiddleLayer(int typeID, double x, double y) {
    Script::createRecycledActor(Script::getActorType(typeID), x, y, Script::MIDDLE);
    // Creation returns nothing used here, so the new actor is fetched at once, before another
    // creation can replace it as the last.
    return Script::getLastCreatedActor();
}

double aimDegrees(const core::Ref<plindex::Actor>& from, const core::Ref<plindex::Actor>& to) {
    // The factor is 180 / pi, giving -180 to 180: a target 10 right and 10 down is at 45.
    return std::atan2(to->getYCenter() - from->getYCenter(), to->getXCenter() - from->getXCenter()) *
           57.29577951308402;
}

void arenaFightOverOpening() {
    Script::stopAllSounds();
    setDoorAnimations("Open");
    playDoorSound();
    countBossKilled();
}

void bossCreation(const core::Ref<plindex::Actor>& boss, int place) {
    boss->makeAlwaysSimulate(true);
    // Place 2 compares with 1, so the second boss stays at a count of 1 and is recycled from 2 on.
    if (bossesKilledAbove(place - 1)) Script::recycleActor(boss);
}

void bossStartOpening() {
    Script::stopAllSounds();
    setDoorAnimations("Close");
    playDoorSound();
}

}  // namespace scripts

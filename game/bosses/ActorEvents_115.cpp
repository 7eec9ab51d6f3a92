#include "game/bosses/ActorEvents_115.h"

#include "core/Array.h"
#include "game/ScriptRegistration.h"
#include "game/bosses/BossFrame.h"

namespace scripts {

namespace {
constexpr int kSegmentType = 117;
constexpr int kWallShotType = 100;
}  // namespace

void ActorEvents_115::init() {
    set_Active(false);
    set_Started(false);
    set_TriggerStart(false);
    set_TempList(newList());
    bossCreation(actor, 2);
    onUpdate([this] {
        if (bossOpeningSteps(*this)) fightStep();
    });
}

void ActorEvents_115::_customEvent_start() {
    bossStartOpening();
    later(1000, [this] {
        const double x = actor->getX(true), y = actor->getY(true);
        for (int i = 0; i < 8; ++i) {
            const auto segment = createOnMiddleLayer(kSegmentType, x - 5, y + 5 + 40 * i);
            if (!segment) continue;
            segment->makeAlwaysSimulate(true);
            segment->setXVelocity(-5);
        }
        loopMusic(86);
        _customEvent_shoot();
        set_Started(true);
    });
}

void ActorEvents_115::fightStep() {
    actor->setXVelocity(-5);
    if (!liveActorsOfType(kSegmentType).empty()) return;
    // The enemy behaviour runs the death (and leaves the boss immune, so it cannot run twice).
    actor->shout("_customEvent_death", nullptr);
}

void ActorEvents_115::_customEvent_shoot() {
    if (actor->getAnimation() == "Death") return;
    set_TempNumber(0);
    _TempList->clear();
    for (const auto& segment : liveActorsOfType(kSegmentType)) _TempList->push(core::Value(segment));
    const int n = _TempList->length();
    // Only in the step in which the last segment goes, before the boss's death starts: nothing
    // is left to fire from, and the death ends the chain anyway.
    if (n == 0) return;
    set_TempNumber(plindex::Script::randomInt(0, n - 1));
    // An index that names no segment (the number and the list may be written by name) fires no
    // shot; the chain goes on.
    const std::optional<int> at = wholeNumberIn(_TempNumber, 0, _TempList->length() - 1);
    set_TempActor(at ? _TempList->get(*at).as<plindex::Actor>() : nullptr);
    if (_TempActor) {
        const auto shot =
            createOnMiddleLayer(kWallShotType, _TempActor->getX(true) + 5, _TempActor->getY(true) + 5);
        if (shot && _Player) shot->setVelocity(aimDegrees(shot, _Player), plindex::Script::randomInt(10, 15));
    }
    later(((1 - n * 0.125) * 2 + 1) * 1000, [this] { _customEvent_shoot(); });
}

VOSTRIK_GAME_SCRIPT_REGISTRATION(ActorEvents_115)

}  // namespace scripts

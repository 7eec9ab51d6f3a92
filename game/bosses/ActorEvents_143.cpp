#include "game/bosses/ActorEvents_143.h"

#include "core/Array.h"
#include "game/ScriptRegistration.h"
#include "game/bosses/BossFrame.h"

namespace scripts {

namespace {

constexpr int kFinalBossShotType = 145;

/// A place the boss jumps to: its left and top edge, and the way it faces there.
struct Position {
    double x, y;
    const char* animation;
};
constexpr Position kPositions[] = {{90, 152, "Right"}, {520, 152, "Left"}, {90, 252, "Right"}, {520, 252, "Left"}};

}  // namespace

void ActorEvents_143::init() {
    set_Active(false);
    set_Started(false);
    set_ShotLock(true);
    set_TriggerStart(false);
    set_Direction(270);
    set_Distance(150);
    set_PositionList(newList());
    for (double p : {1.0, 2.0, 3.0}) _PositionList->push(core::Value(p));
    // Wherever the scene places it, the boss stands on position 4.
    set_BackupPosition(4);
    bossCreation(actor, 4);
    onUpdate([this] { bossOpeningSteps(*this); });
}

void ActorEvents_143::_customEvent_start() {
    bossStartOpening();
    later(1000, [this] {
        _customEvent_teleport();
        every(3000, [this] { _customEvent_teleport(); });
        if (!_Player || _Player->getAnimation() != "Death") loopMusic(175);
        set_Started(true);
        later(500, [this] { set_ShotLock(false); });
    });
}

void ActorEvents_143::_customEvent_teleport() {
    if (actor->getAnimation() == "Death") return;
    set_TempNumber(plindex::Script::randomInt(0, 2));
    // An index or a place that names none (the list and the number may be written by name) is no
    // move.
    const std::optional<int> at = wholeNumberIn(_TempNumber, 0, _PositionList->length() - 1);
    set_TempNumber(plindex::Script::asNumber(at ? _PositionList->get(*at) : core::Value()));
    const std::optional<int> place = wholeNumberIn(_TempNumber, 1, 4);
    if (place && _TempNumber == *place) {
        const Position& p = kPositions[*place - 1];
        actor->setX(p.x, true, true);
        actor->setAnimation(p.animation);
        actor->setY(p.y, true, true);
    }
    _PositionList->remove(core::Value(_TempNumber));
    _PositionList->push(core::Value(_BackupPosition));
    set_BackupPosition(_TempNumber);
    later(500, [this] { _customEvent_shoot(); });
}

void ActorEvents_143::_customEvent_shoot() {
    const double x = actor->getX(true) + 10, y = actor->getY(true) + 10;
    for (int i = 0; i < 3; ++i) {
        const auto shot = createOnMiddleLayer(kFinalBossShotType, x, y);
        if (!shot || !_Player) continue;
        set_Direction(aimDegrees(shot, _Player));
        shot->setVelocity(_Direction + 20 * i - 20, 20);
    }
}

VOSTRIK_GAME_SCRIPT_REGISTRATION(ActorEvents_143)

}  // namespace scripts

/*
 * Drives a boss whose position is computed from an angle on a circle rather than from velocity.
 * The opening steps record a reference health and trigger the start event, whose delayed callbacks
 * first mark the fight started and half a second later release the shot lock. Each fight step then
 * scales turning, shot speed and reload time by the fraction of health left.
 */
#include "game/bosses/ActorEvents_98.h"

#include <cmath>

#include "game/ScriptRegistration.h"
#include "game/bosses/BossFrame.h"

namespace scripts {

void ActorEvents_98::init() {
    set_Active(false);
    set_Started(false);
    set_ShotLock(true);
    set_TriggerStart(false);
    set_CenterX(320);
    set_CenterY(210);
    set_Direction(270);
    set_Distance(150);
    set_MaxHealth(0);
    bossCreation(actor, 1);
    onUpdate([this] {
        // The extra opening step runs before the "Active" check, so the reference health is taken
        // while the boss still waits; a reading of 0 is tried again next update.
        const bool fighting = bossOpeningSteps(*this, [this] {
            // The reference for the health fraction: the health first read above 0.
            if (_MaxHealth == 0) set_MaxHealth(enemyHealth(actor));
        });
        if (fighting) fightStep();
    });
}

void ActorEvents_98::_customEvent_start() {
    bossStartOpening();
    later(1000, [this] {
        loopMusic(86);
        set_Started(true);
        later(500, [this] { set_ShotLock(false); });
    });
}

void ActorEvents_98::fightStep() {
    // Without a health to compare with (no "Enemies" behaviour answered), the boss counts as
    // whole rather than dividing by zero.
    const double f = _MaxHealth != 0 ? enemyHealth(actor) / _MaxHealth : 1;
    // Degrees per step: 0.25 at full health, 0.7 at half, 1.15 at none.
    set_Direction(_Direction + 0.25 + 0.9 * (1 - f));
    const double radians = _Direction * 0.01745329251994278;
    const double x = _CenterX + _Distance * std::cos(radians);
    const double y = _CenterY + _Distance * std::sin(radians);
    // The circle point is meant for the centre, so half the size is taken off to get the left and
    // top edges.
    actor->setX(x - actor->getWidth() / 2, true, true);
    actor->setY(y - actor->getHeight() / 2, true, true);

    if (_ShotLock) return;
    // Locked before firing, so later steps hold fire until the timer below unlocks: 3 seconds at
    // full health, 1.8 at none.
    set_ShotLock(true);
    const auto shot = createOnMiddleLayer(100, actor->getX(true) + (actor->getWidth() - 20) * 0.5,
                                          actor->getY(true) + (actor->getHeight() - 20) * 0.5);
    if (shot && _Player) shot->setVelocity(aimDegrees(shot, _Player), 18 + 17 * (1 - f));
    later((1.8 + 1.2 * f) * 1000, [this] { set_ShotLock(false); });
}

VOSTRIK_GAME_SCRIPT_REGISTRATION(ActorEvents_98)

}  // namespace scripts

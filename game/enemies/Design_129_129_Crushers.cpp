/*
 * Runs a crusher as a two-phase machine. In phase 1 the update handler waits for the player and
 * launches, and a tile hit on the striking side sends the crusher back and starts phase 2. In
 * phase 2 a tile hit on the opposite side stops it, restores its start position and returns to
 * phase 1. _Direction is 0 for right, 90 for down, 180 for left and 270 for up.
 */
#include "game/enemies/Design_129_129_Crushers.h"

#include "engine/models/actor/Actor.h"
#include "engine/models/actor/Collision.h"
#include "game/ScriptRegistration.h"

namespace scripts {

void Design_129_129_Crushers::init() {
    set_Phase(1);
    set_StartX(actor->getX(true));
    set_StartY(actor->getY(true));
    actor->makeAlwaysSimulate(true);
    onUpdate([this] {
        // The search repeats each step until a player is found, so the player may appear after the
        // crusher.
        if (!_Player)
            for (const auto& player : liveActorsOfType(1)) set_Player(player);
        // Phase 1 also covers the strike itself, so the launch below is repeated in each step
        // while the player stays in line.
        if (_Phase != 1 || !_Player) return;
        // Launch once the player is in line on the side the crusher strikes towards.
        const double cx = actor->getX(true), cy = actor->getY(true), cw = actor->getWidth(), ch = actor->getHeight();
        const double px = _Player->getX(true), py = _Player->getY(true), pw = _Player->getWidth(),
                     ph = _Player->getHeight();
        // Strict comparisons leave touching edges out: a crusher at y 100 with height 32 overlaps
        // a player at y 120 (132 > 120), but not one at y 132.
        const bool overlapsVertically = cy < py + ph && cy + ch > py;
        const bool overlapsHorizontally = cx < px + pw && cx + cw > px;
        const double pcx = _Player->getXCenter(), pcy = _Player->getYCenter();
        const double ccx = actor->getXCenter(), ccy = actor->getYCenter();
        bool launch = false;
        // The centres decide whether the player is ahead, the overlap whether it is in line. A
        // _Direction other than the four values never launches.
        if (_Direction == 0 && pcx > ccx && overlapsVertically) {
            actor->setXVelocity(_Speed);
            launch = true;
        } else if (_Direction == 90 && pcy > ccy && overlapsHorizontally) {
            actor->setYVelocity(_Speed);
            launch = true;
        } else if (_Direction == 180 && ccx > pcx && overlapsVertically) {
            actor->setXVelocity(-_Speed);
            launch = true;
        } else if (_Direction == 270 && ccy > pcy && overlapsHorizontally) {
            actor->setYVelocity(-_Speed);
            launch = true;
        }
        if (launch) actor->setAnimation("Attack");
    });
    onCollision([this](const core::Ref<plindex::Collision>& event) {
        // Only walls turn it: actors it meets on the way change nothing.
        if (!event->thisCollidedWithTile) return;
        // With _Direction 0 and _Speed 10 it strikes at 10 and returns at -5. Tile contact on
        // another side leaves velocity, animation and phase alone.
        if (_Phase == 1) {
            // The strike: it slides back at half speed.
            if (_Direction == 0 && event->thisFromRight)
                actor->setXVelocity(-0.5 * _Speed);
            else if (_Direction == 90 && event->thisFromBottom)
                actor->setYVelocity(-0.5 * _Speed);
            else if (_Direction == 180 && event->thisFromLeft)
                actor->setXVelocity(0.5 * _Speed);
            else if (_Direction == 270 && event->thisFromTop)
                actor->setYVelocity(0.5 * _Speed);
            else
                return;
            actor->setAnimation("Idle");
            set_Phase(2);
        } else if (_Phase == 2) {
            // Back at a wall behind it: it jumps to its place and waits again.
            const bool horizontal = _Direction == 0 || _Direction == 180;
            // The side that counts as back is the one opposite the strike: the left for a crusher
            // that strikes right.
            const bool back = (_Direction == 0 && event->thisFromLeft) || (_Direction == 90 && event->thisFromTop) ||
                              (_Direction == 180 && event->thisFromRight) ||
                              (_Direction == 270 && event->thisFromBottom);
            if (!back) return;
            // Only the axis of travel is stopped and restored.
            if (horizontal) {
                actor->setXVelocity(0);
                actor->setX(_StartX, true, true);
            } else {
                actor->setYVelocity(0);
                actor->setY(_StartY, true, true);
            }
            // Set last, once it is at rest in its place, this lets the update handler launch it
            // again.
            set_Phase(1);
        }
    });
}

VOSTRIK_GAME_SCRIPT_REGISTRATION(Design_129_129_Crushers)

}  // namespace scripts

// The actor's step (guards, mouse state, motion, animation, tweened properties, listeners, screen
// events) and its drawing transform.
#include <cmath>

#include "core/Listeners.h"
#include "engine/core/Engine.h"
#include "engine/core/ProjectSettings.h"
#include "engine/graphics/animation/AbstractAnimation.h"
#include "engine/input/Input.h"
#include "engine/models/actor/Actor.h"
#include "engine/models/actor/ActorAngles.h"
#include "engine/models/actor/ActorType.h"
#include "physics/dynamics/P2Body.h"

namespace plindex {

namespace {

/// Whether the engine's integer-keyed map holds a list under the key. Asked twice per actor and
/// step of maps that are mostly empty, so an empty map answers without hashing the key.
bool hasList(const core::Ref<core::IntMap>& map, int key) {
    if (!map || map->table.empty()) return false;
    const core::Value* list = map->table.find(key);
    return list && !list->isNull();
}

/// One axis of smooth motion: the new drawn coordinate.
double smoothStep(double draw, double real, double d, double multiplier, double minMove, double maxMove) {
    // d must be real - draw. With multiplier 0.5, minMove 1 and maxMove 50: a gap of 10 moves by
    // 5, a gap of 1.5 by the minimum 1 (0.75 would be too little), a gap of 60 jumps to real, and
    // a gap of 0.8 also ends at real, so the glide comes to rest instead of creeping. Negative
    // gaps mirror this.
    if (d > minMove) {
        if (d * multiplier > minMove) return d > maxMove ? real : draw + d * multiplier;
        return draw + minMove;
    }
    if (d < -minMove) {
        if (d * multiplier < -minMove) return d < -maxMove ? real : draw + d * multiplier;
        return draw - minMove;
    }
    return real;
}
}  // namespace

// The key used in the engine's listener maps; typeID serves while no type is attached.
int Actor::typeKey() const {
    return type ? type->ID : typeID;
}

// Lets innerUpdate skip collision handling when nobody listens for this actor, its type or its
// group.
bool Actor::hasCollisionInterest() const {
    const Engine* e = Engine::engine.get();
    return collisionListenerCount > 0 ||
           (e && (hasList(e->collisionListeners, typeKey()) || hasList(e->collisionListeners, groupKey(groupID))));
}

// States told to the listeners: 1 just entered, 2 over, 3 pressed, 4 held, 5 released, -1 just
// left, 0 outside. They are called on every update, not just on a change. The entering step
// reports 1 whatever the buttons do.
void Actor::updateMouseState() {
    if (!mouseOverListeners || mouseOverListeners->empty()) return;
    const bool over = isMouseOver();
    if (over) {
        if (mouseState < 1) {
            mouseState = 1;
        } else {
            mouseState = 2;
            if (Input::mousePressed)
                mouseState = 3;
            else if (Input::mouseDown)
                mouseState = 4;
            // Tested last, so a press and a release within one step report as 5.
            if (Input::mouseReleased) mouseState = 5;
        }
    } else if (mouseState > 0) {
        // Lasts one step: the next one turns -1 into 0, or into 1 if the mouse is back.
        mouseState = -1;
    } else if (mouseState == -1) {
        mouseState = 0;
    }
    Engine::invokeListeners2(core::Value(mouseOverListeners), core::Value(mouseState));
}

// With hudCheck set, actors that are on the HUD or simulated at all times are left out, so such a
// pass does not step them.
void Actor::innerUpdate(double elapsedTime, bool hudCheck) {
    if (paused || isCamera || dying || dead || destroyed) return;
    if (hudCheck && (isHUD || alwaysSimulate)) return;

    updateMouseState();

    const bool interest = physicsMode < 2 && hasCollisionInterest();
    // Physics contacts are handled before the step. Simple ones wait until after internalUpdate,
    // because its moveActorBy files the records they are read from.
    if (physicsMode == 0 && interest) handleCollisions();
    internalUpdate(elapsedTime, true);
    if (physicsMode == 1 && interest) handleCollisionsSimple();
    if (physicsMode < 2 && whenUpdatedListeners && !whenUpdatedListeners->empty())
        Engine::invokeListeners2(core::Value(whenUpdatedListeners), core::Value(elapsedTime));

    const Engine* e = Engine::engine.get();
    if (positionListenerCount > 0 ||
        (e && (hasList(e->typeGroupPositionListeners, typeKey()) ||
               hasList(e->typeGroupPositionListeners, groupKey(groupID)))))
        checkScreenState();
    if (label) label->alpha = alpha;
}

void Actor::internalUpdate(double elapsedTime, bool animate) {
    if (paused) return;
    if (physicsMode == 0) {
        if (body) {
            // In physics mode the body leads: place and angle are read from it on each step, so
            // values written to realX alone do not last.
            const physics::P2Vec2& p = body->getPosition();
            realX = p.x * Engine::physicsScale;
            realY = p.y * Engine::physicsScale;
            resetReal(realX, realY);
            realAngle = body->getAngle() * kDegreesPerRadian;
        }
    } else {
        if (physicsMode == 1 && !ignoreGravity && !isHUD && Engine::engine) {
            // Gravity counts per 1000 units of elapsedTime: 85 over a step of 10 adds 0.85 to the
            // speed. Speeds count per 100, so a speed of 10 over the same step moves 1 pixel.
            xSpeed += Engine::engine->gravityX * elapsedTime * 0.001;
            ySpeed += Engine::engine->gravityY * elapsedTime * 0.001;
        }
        if (xSpeed != 0 || ySpeed != 0) {
            resetReal(realX, realY);
            moveActorBy(xSpeed * elapsedTime * 0.01, ySpeed * elapsedTime * 0.01, &groupsToCollideWith, false);
        }
        if (rSpeed != 0) realAngle += elapsedTime * rSpeed * 0.001;
        // Undoes the turn just added and clears the speed, so that none builds up.
        if (fixedRotation) {
            realAngle = 0;
            rSpeed = 0;
        }
    }
    if (realX != lastX || realY != lastY || realAngle != lastAngle || realScaleX != lastScale->x ||
        realScaleY != lastScale->y)
        updateMatrix = true;
    lastX = realX;
    lastY = realY;
    lastAngle = realAngle;
    lastScale->x = realScaleX;
    lastScale->y = realScaleY;
    if (animate && currAnim) currAnim->update(elapsedTime);
    // Comes after the last values are stored, so a place, angle or scale changed here differs from
    // them on the next step and sets updateMatrix then at the latest.
    updateTweenProperties();
}

// Turns two states into four edges by comparing them with those of the previous call. The
// listeners are called each time, even when none of the four flags is set. Being on screen counts
// as being in the scene.
void Actor::checkScreenState() {
    const bool onScreen = isOnScreen();
    const bool inScene = onScreen || isInScene();
    const bool enteredScreen = onScreen && !lastScreenState;
    const bool exitedScreen = lastScreenState && !onScreen;
    const bool enteredScene = inScene && !lastSceneState;
    const bool exitedScene = lastSceneState && !inScene;
    const core::Value a(enteredScreen), b(exitedScreen), c(enteredScene), d(exitedScene);
    Engine::invokeListeners5(core::Value(positionListeners), a, b, c, d);
    if (const Engine* e = Engine::engine.get(); e && e->typeGroupPositionListeners) {
        const core::Value self(std::static_pointer_cast<Actor>(shared_from_this()));
        const core::Value group = e->typeGroupPositionListeners->table.get(groupKey(groupID));
        if (!group.isNull()) Engine::invokeListeners6(group, self, a, b, c, d);
        const core::Value forType = e->typeGroupPositionListeners->table.get(typeKey());
        if (!forType.isNull()) Engine::invokeListeners6(forType, self, a, b, c, d);
    }
    // Stored after the listeners have run; until then the members still hold the previous state.
    lastScreenState = onScreen;
    lastSceneState = inScene;
}

void Actor::updateDrawingMatrix() {
    if (paused) return;
    if (!smoothMove) {
        if (physicsMode == 0 && body) {
            drawX = body->getPosition().x * Engine::physicsScale;
            drawY = body->getPosition().y * Engine::physicsScale;
        } else {
            drawX = realX;
            drawY = realY;
        }
    } else {
        // The first smoothed draw starts at the real place; otherwise the actor would glide in
        // from wherever drawX and drawY began.
        if (!firstMove) {
            firstMove = true;
            drawX = realX;
            drawY = realY;
        }
        moveXDistance = realX - drawX;
        moveYDistance = realY - drawY;
        drawX = smoothStep(drawX, realX, moveXDistance, moveMultiplier, minMove, maxMove);
        drawY = smoothStep(drawY, realY, moveYDistance, moveMultiplier, minMove, maxMove);
    }
    const double s = Engine::SCALE;
    // The pivot as an offset from the middle of the actor: an origin at 20 with a width of 32 and
    // s 1 gives 20 - 16 = 4.
    transformPoint->x = currOrigin->x - cacheWidth * s * 0.5;
    transformPoint->y = currOrigin->y - cacheHeight * s * 0.5;
    platform::Matrix& m = *transformMatrix;
    m.identity();
    // The order matters: the pivot is moved to zero first, so that scaling and turning happen
    // about it, and the place is added last so that it is neither scaled nor turned.
    m.translate(-transformPoint->x * s, -transformPoint->y * s);
    m.scale(realScaleX, realScaleY);
    if (realAngle != 0) m.rotate(realAngle * kRadiansPerDegree);
    if (ProjectSettings::pixelSnap)
        m.translate(std::floor(drawX + 0.5) * s, std::floor(drawY + 0.5) * s);
    else
        m.translate(drawX * s, drawY * s);
    // By default both names share one matrix. If transformObj is another object, it gets a copy of
    // the values, so whoever holds it sees the new transform.
    if (!transformObj) transformObj = transformMatrix;
    if (transformObj != transformMatrix) *transformObj = m;
    setTransformMatrix(m);
}

}  // namespace plindex

// The frame callback, the fixed game step, the draw pass, the camera and the screen shake.
#include <cmath>

#include "core/Array.h"
#include "core/StrMap.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineServices.h"
#include "engine/behavior/TimedTask.h"
#include "engine/graphics/G.h"
#include "engine/graphics/transitions/Transition.h"
#include "engine/models/actor/Actor.h"

namespace plindex {

// ---- frame callback ----

void Engine::onUpdate(const core::Value&) {
    // Once a scene load found no scene the loop is over, even for a caller that still holds the
    // handler.
    if (loopStopped_) return;
    const double now = double(timer());
    double elapsed = now - lastTime;
    if (elapsed >= 200) elapsed = 200;
    acc += elapsed;
    elapsedTime = elapsed;

    if (leave) {
        advanceTweens();
        if (leave->isComplete()) {
            leave->deactivate();
            enterScene();
        }
    } else if (enter && enter->isComplete()) {
        enter->deactivate();
        enter->cleanup();
        enter = nullptr;
    }
    postUpdate(now);
}

void Engine::postUpdate(double currTime) {
    const double step = double(STEP_SIZE);
    while (acc > step) {
        update(step);
        acc -= step;
        services::inputUpdate();
    }
    lastTime = currTime;

    // The walks over scene tables hold the table itself: a script run from inside may load another
    // scene, which replaces the engine's tables.
    if (allActors && !allActors->empty()) {
        const IntTableRef<Actor> actors = allActors;
        actors->forEach([this](int32_t, const core::Ref<Actor>& a) {
            if (!a) return;
            if (a->physicsMode == 0 && !a->body) return;
            services::refreshAnimationFrame(*a);
            if (a->dead || a->dying) {
                removeActor(a);
            } else if (a->updateMatrix || a->resetOrigin) {
                a->updateDrawingMatrix();
                a->updateMatrix = false;
                a->resetOrigin = false;
            } else if (a->smoothMove && (a->drawX != a->realX || a->drawY != a->realY)) {
                a->updateDrawingMatrix();
            }
        });
    }
    draw();
}

// ---- one game step ----

void Engine::update(double elapsedTime) {
    if (!scene) return;
    const double dt = elapsedTime;
    advanceTweens();

    if (!NO_PHYSICS) services::setPhysicsScreenBounds(*this);

    // Mouse.
    const services::Mouse mouse = services::mouse();
    const int x = core::truncToInt(mouse.x / SCALE);
    const int y = core::truncToInt(mouse.y / SCALE);
    if (mouse.pressed) {
        services::setMousePress(x, y);
        invokeListeners(core::Value(whenMousePressedListeners));
    }
    if (mouse.released) {
        services::setMouseRelease(x, y);
        invokeListeners(core::Value(whenMouseReleasedListeners));
    }
    if (double(x) != mx || double(y) != my) {
        mx = x;
        my = y;
        invokeListeners(core::Value(whenMouseMovedListeners));
        if (mouse.down && !mouse.pressed) invokeListeners(core::Value(whenMouseDraggedListeners));
    }

    // Timed tasks; the length is read again on every pass so tasks added meanwhile run too.
    for (int i = 0; tasks && i < tasks->length();) {
        core::Value v = tasks->get(i);
        auto task = v.as<TimedTask>();
        if (task && !task->done) task->update(STEP_SIZE);
        if (!task || task->done)
            tasks->remove(v);
        else
            ++i;
    }

    // Key listeners, polled only while some exist.
    if (hasKeyPressedListeners && whenKeyPressedListeners) {
        auto keyMap = whenKeyPressedListeners;
        keyMap->map.forEach([](const std::string& name, const core::Value& list) {
            const bool pressed = services::inputPressed(name);
            const bool released = services::inputReleased(name);
            if (pressed || released) invokeListeners3(list, core::Value(pressed), core::Value(released));
        });
        keyPollOccurred = true;
    }

    invokeListeners2(core::Value(whenUpdatedListeners), core::Value(dt));

    if (!NO_PHYSICS) services::stepPhysics(*this);

    if (regions && !regions->empty())
        IntTableRef<Region>(regions)->forEach([dt](int32_t, const core::Ref<Region>& r) {
            if (r) services::updateRegion(*r, dt);
        });

    if (disableCollisionList)
        while (!disableCollisionList->empty()) disableCollisionList->pop();
    if (collisionPairs) collisionPairs->table.clear();

    services::updateAnimations(dt);

    if (allActors && !allActors->empty()) actorPass(dt);
    keyPollOccurred = false;
    if (disableCollisionList)
        for (const core::Value& v : disableCollisionList->items)
            if (auto a = v.as<Actor>()) a->handlesCollisions = false;

    services::updateAnimatedTiles(*this, dt);

    if (leave && leave->isActive())
        leave->update(dt);
    else if (enter && enter->isActive())
        enter->update(dt);

    services::updateLayerPositions(*this, dt);
    if (!NO_PHYSICS && DEBUG_DRAW) services::setPosition(debugLayer.get(), cameraX, cameraY);

    if (isShaking) {
        shakeTimer -= STEP_SIZE;
        if (shakeTimer <= 0) {
            stopShakingScreen();
            return;
        }
        const double I = shakeIntensity;
        const double W = screenWidth, H = screenHeight;
        const double r1 = random();
        const double r2 = random();
        const double dx = -I * W + r1 * (2 * I * W);
        const double dy = -I * H + r2 * (2 * I * H);
        services::setPosition(master.get(), dx * SCALE, dy * SCALE);
    }
}

void Engine::actorPass(double dt) {
    const double L = -cameraX / SCALE;
    const double T = -cameraY / SCALE;
    const IntTableRef<Actor> actors = allActors;
    actors->forEach([&](int32_t, const core::Ref<Actor>& a) {
        if (!a || a->dead || a->recycled) return;
        const bool bodyActive = a->physicsMode == 0 && a->body && services::bodyActive(*a);
        bool onScreen = (a->physicsMode > 0 || bodyActive) && a->colX + a->cacheWidth >= L - paddingLeft &&
                        a->colY + a->cacheHeight >= T - paddingTop &&
                        a->colX < L + screenWidth + paddingRight &&
                        a->colY < T + screenHeight + paddingBottom;
        a->isOnScreenCache = onScreen;
        if (a->physicsMode == 0) {
            if (!a->body) return;
            if (a->killLeaveScreen && !onScreen)
                recycleActor(a);
            else if (bodyActive || a->alwaysSimulate || a->isHUD)
                a->innerUpdate(dt, false);
        } else {
            if (a->killLeaveScreen && !onScreen)
                recycleActor(a);
            else if (onScreen || a->alwaysSimulate || a->isHUD)
                a->innerUpdate(dt, false);
        }
        if (a->dead && disableCollisionList) disableCollisionList->push(core::Value(a));
    });
}

// ---- draw pass ----

void Engine::draw() {
    services::clearLayerOverlays(*this);

    if (hudActors && !hudActors->empty())
        hudActors->forEach([this](int32_t, const core::Ref<Actor>& a) {
            if (a && (a->dead || a->recycled)) hudActors->remove(a->ID);
        });

    if (allActors && !allActors->empty())
        IntTableRef<Actor>(allActors)->forEach([this](int32_t, const core::Ref<Actor>& a) {
            if (!a || !a->whenDrawingListeners || a->whenDrawingListeners->empty()) return;
            if (!services::aimAtActorLayer(*this, *a)) return;
            invokeListeners4(core::Value(a->whenDrawingListeners), core::Value(g), core::Value(0),
                             core::Value(0));
        });

    services::redrawTileLayers(*this);
    tileUpdated = false;

    services::aimAtTransitionLayer(*this);
    invokeListeners4(core::Value(whenDrawingListeners), core::Value(g), core::Value(0), core::Value(0));

    if (leave && leave->isActive())
        leave->draw(core::Value());
    else if (enter && enter->isActive())
        enter->draw(core::Value());

    services::captureFirstShader(*this);
}

// ---- camera and screen shake ----

void Engine::shakeScreen(double intensity, double duration) {
    shakeTimer = core::truncToInt(MS_PER_SEC * duration);
    shakeIntensity = intensity;
    isShaking = true;
}

void Engine::stopShakingScreen() {
    shakeTimer = 0;
    isShaking = false;
    services::setPosition(master.get(), 0, 0);
}

void Engine::cameraFollow(core::Ref<Actor> actor, bool, bool) {
    moveCamera(actor->colX + actor->cacheWidth / 2, actor->colY + actor->cacheHeight / 2);
}

void Engine::moveCamera(double x, double y) {
    camera->setLocation(x, y);
    const double X =
        std::max(double(screenWidthHalf) - std::fabs(camera->realX), double(screenWidth - sceneWidth));
    const double Y =
        std::max(double(screenHeightHalf) - std::fabs(camera->realY), double(screenHeight - sceneHeight));
    cameraX = X * SCALE <= 0 ? X * SCALE : 0;
    cameraY = Y * SCALE <= 0 ? Y * SCALE : 0;
}

}  // namespace plindex

namespace plindex {

void Engine::setScrollFactor(int layerID, double amountX, const core::Value& amountY) {
    services::setScrollFactor(*this, layerID, amountX, amountY.isNull() ? amountX : amountY.toFloat());
}

}  // namespace plindex

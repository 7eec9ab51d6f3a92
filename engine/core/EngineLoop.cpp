// The frame callback, the fixed game step, the draw pass, the camera and the screen shake.
#include <cmath>
#include <stdexcept>

#include "core/Array.h"
#include "core/StrMap.h"
#include "engine/core/Engine.h"
#include "engine/core/ProjectSettings.h"
#include "engine/models/scene/Region.h"
#include "engine/behavior/Script.h"
#include "engine/behavior/TimedTask.h"
#include "engine/graphics/G.h"
#include "engine/graphics/shaders/PostProcess.h"
#include "engine/graphics/transitions/Transition.h"
#include "engine/input/Input.h"
#include "engine/graphics/animation/AbstractAnimation.h"
#include "engine/models/actor/Actor.h"
#include "engine/models/actor/Animation.h"
#include "physics/dynamics/P2Body.h"
#include "platform/display/Graphics.h"
#include "platform/display/Sprite.h"
#include "platform/tween/Tweener.h"

namespace plindex {

// ---- frame callback ----

void Engine::onUpdate(const core::Value&) {
    // Once a scene load found no scene the loop is over, even for a caller that still holds the
    // handler.
    if (loopStopped_) return;
    const double now = double(timer());
    double elapsed = now - lastTime;
    // A long stall counts as 200 at most. The time cut off is lost for good, since lastTime still
    // moves on to the present, so the game slows down instead of running a burst of steps to catch
    // up.
    if (elapsed >= 200) elapsed = 200;
    acc += elapsed;
    elapsedTime = elapsed;

    // While a leaving transition exists the tweener is also updated once per frame here, so it
    // gets a call even on a frame too short for a fixed step. The entering transition is looked at
    // only when there is no leaving one.
    if (leave) {
        platform::Tweener::shared().update();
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

// Turns the accumulated time into whole steps and keeps the rest for the next frame. With a step
// of 10, acc 25 runs two steps and leaves 5. The comparison is strict, so acc 20 runs one step and
// leaves 10.
void Engine::postUpdate(double currTime) {
    ProjectSettings::readDrawingSettings();
    const double step = double(STEP_SIZE);
    while (acc > step) {
        update(step);
        acc -= step;
        // Input moves on after each step, not each frame, so a frame that runs no step leaves it
        // untouched for the next step to read.
        Input::update();
    }
    // This is the time taken at the start of the frame, so whatever the steps and the drawing cost
    // is counted in the next frame's elapsed time.
    lastTime = currTime;

    // The walks over scene tables hold the table itself: a script run from inside may load another
    // scene, which replaces the engine's tables.
    if (const IntTableRef<Actor> actors = actorTables.allActors; actors && !actors->empty()) {
        actors->forEach([this](int32_t, const core::Ref<Actor>& a) {
            if (!a) return;
            if (a->physicsMode == 0 && !a->body) return;
            if (a->currAnim && a->currAnim->needsBitmapUpdate()) a->currAnim->updateBitmap();
            // Actors that died during the steps leave the tables here, once per frame and before
            // drawing; the game step itself only marks or recycles them.
            if (a->dead || a->dying) {
                removeActor(a);
            } else if (a->updateMatrix || a->resetOrigin) {
                a->updateDrawingMatrix();
                a->updateMatrix = false;
                a->resetOrigin = false;
            } else if (a->smoothMove && (a->drawX != a->realX || a->drawY != a->realY)) {
                // A smoothly moving actor has its matrix rebuilt on each frame until its drawn
                // position equals its real one, even when nothing flagged a change.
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
    platform::Tweener::shared().update();

    if (!NO_PHYSICS) physicsBridge.followCamera();

    // Mouse.
    const int x = core::truncToInt(Input::mouseX / SCALE);
    const int y = core::truncToInt(Input::mouseY / SCALE);
    if (Input::mousePressed) {
        Script::mpx = x;
        Script::mpy = y;
        invokeListeners(core::Value(whenMousePressedListeners));
    }
    if (Input::mouseReleased) {
        Script::mrx = x;
        Script::mry = y;
        invokeListeners(core::Value(whenMouseReleasedListeners));
    }
    // Positions are compared after scaling and cutting to whole numbers: at SCALE 2 a move from
    // 100 to 101 stays at 50 and calls nobody. The step in which the button goes down reports a
    // move but not yet a drag.
    if (double(x) != mx || double(y) != my) {
        mx = x;
        my = y;
        invokeListeners(core::Value(whenMouseMovedListeners));
        if (Input::mouseDown && !Input::mousePressed) invokeListeners(core::Value(whenMouseDraggedListeners));
    }

    // Timed tasks; the length is read again on every pass so tasks added meanwhile run too.
    for (int i = 0; tasks && i < tasks->length();) {
        core::Value v = tasks->get(i);
        auto task = v.as<TimedTask>();
        if (task && !task->done) task->update(STEP_SIZE);
        // The index stays put after a removal because the next task slides into the freed slot:
        // with A, B, C and B done at index 1, C is then read at index 1.
        if (!task || task->done)
            tasks->remove(v);
        else
            ++i;
    }

    // Key listeners, polled only while some exist.
    if (hasKeyPressedListeners && whenKeyPressedListeners) {
        // The local reference keeps the map alive while it is walked, even if a listener loads
        // another scene and the engine's own map is replaced.
        auto keyMap = whenKeyPressedListeners;
        keyMap->map.forEach([](const std::string& name, const core::Value& list) {
            const bool pressed = Input::pressed(core::Value(name));
            const bool released = Input::released(core::Value(name));
            if (pressed || released) invokeListeners3(list, core::Value(pressed), core::Value(released));
        });
        // Stays true until the actor pass below is over, so code run from that pass can tell that
        // this step polled the keys.
        keyPollOccurred = true;
    }

    invokeListeners2(core::Value(whenUpdatedListeners), core::Value(dt));

    if (!NO_PHYSICS) physicsBridge.step();

    if (regions && !regions->empty())
        regions->forEach([dt](int32_t, const core::Ref<Region>& r) {
            if (r) r->innerUpdate(dt, true);
        });

    const core::Ref<core::Array>& dying = actorTables.disableCollisionList;
    if (dying) dying->clear();
    // handleCollision files each dispatched pair under both IDs, so once actor 3 has reported
    // actor 7, the report of 7 about 3 returns early. Emptying the table each step lets a pair
    // that still touches be dispatched again.
    if (collisionPairs) collisionPairs->table.clear();

    Animation::updateAll(dt);

    if (actorTables.allActors && !actorTables.allActors->empty()) actorPass(dt);
    keyPollOccurred = false;
    // The flag is dropped only after the whole pass, so an actor that dies in its turn does not
    // lose it while later actors are still being updated.
    if (dying)
        for (const core::Value& v : dying->items)
            if (auto a = v.as<Actor>()) a->handlesCollisions = false;

    layerStack.updateAnimatedTiles(dt);

    if (leave && leave->isActive())
        leave->update(dt);
    else if (enter && enter->isActive())
        enter->update(dt);

    layerStack.followCamera(dt);
    if (!NO_PHYSICS && DEBUG_DRAW && debugLayer) {
        debugLayer->x = cameraX;
        debugLayer->y = cameraY;
    }

    if (isShaking) {
        // A timer a script wrote at the bottom of the int range ends the shake, too.
        shakeTimer = shakeTimer > STEP_SIZE ? shakeTimer - STEP_SIZE : 0;
        if (shakeTimer <= 0) {
            stopShakingScreen();
            // Leaves the whole step, so anything added below the shake would be skipped on the
            // step that ends it.
            return;
        }
        const double I = shakeIntensity;
        const double W = screenWidth, H = screenHeight;
        const double r1 = random();
        const double r2 = random();
        // Maps a random number from 0 to 1 onto the range from -I * W to I * W: with I 0.05, W 640
        // and r1 0.25 the offset is -32 + 16 = -16, before scaling.
        const double dx = -I * W + r1 * (2 * I * W);
        const double dy = -I * H + r2 * (2 * I * H);
        moveMaster(dx * SCALE, dy * SCALE);
    }
}

void Engine::actorPass(double dt) {
    // moveCamera keeps cameraX at or below 0, so negating it gives the left edge of the view in
    // unscaled units: -200 at SCALE 2 gives 100.
    const double L = -cameraX / SCALE;
    const double T = -cameraY / SCALE;
    const IntTableRef<Actor> actors = actorTables.allActors;
    actors->forEach([&](int32_t, const core::Ref<Actor>& a) {
        if (!a || a->dead || a->recycled) return;
        const bool bodyActive = a->physicsMode == 0 && a->body && a->body->isActive();
        // In mode 0 an actor without an active body counts as off screen wherever it stands, so
        // killLeaveScreen recycles it too. The box may touch the left or top padded edge, but must
        // start before the right and bottom ones.
        bool onScreen = (a->physicsMode > 0 || bodyActive) && a->colX + a->cacheWidth >= L - paddingLeft &&
                        a->colY + a->cacheHeight >= T - paddingTop &&
                        a->colX < L + screenWidth + paddingRight &&
                        a->colY < T + screenHeight + paddingBottom;
        a->isOnScreenCache = onScreen;
        if (a->physicsMode == 0) {
            if (!a->body) return;
            // An active body is enough to be updated here, even off screen; the other modes below
            // need the actor to be on screen, always simulated or part of the HUD.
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
        if (a->dead && actorTables.disableCollisionList) actorTables.disableCollisionList->push(core::Value(a));
    });
}

// ---- draw pass ----

void Engine::draw() {
    layerStack.clearOverlays();

    if (const IntTableRef<Actor> hud = actorTables.hudActors; hud && !hud->empty())
        hud->forEach([&hud](int32_t, const core::Ref<Actor>& a) {
            if (a && (a->dead || a->recycled)) hud->remove(a->ID);
        });

    if (const IntTableRef<Actor> actors = actorTables.allActors; actors && !actors->empty())
        actors->forEach([this](int32_t, const core::Ref<Actor>& a) {
            if (!a || !a->whenDrawingListeners || a->whenDrawingListeners->empty()) return;
            if (!layerStack.aimAtActorLayer(*g, *a)) return;
            invokeListeners4(core::Value(a->whenDrawingListeners), core::Value(g), core::Value(0),
                             core::Value(0));
        });

    layerStack.redrawTiles();

    // The scene's own drawing listeners run after the actors' and draw on the transition layer,
    // which is cleared first. An active transition draws after them.
    aimAtTransitionLayer();
    invokeListeners4(core::Value(whenDrawingListeners), core::Value(g), core::Value(0), core::Value(0));

    if (leave && leave->isActive())
        leave->draw(core::Value());
    else if (enter && enter->isActive())
        enter->draw(core::Value());

    // Capture comes last, when the frame's other drawing calls are done, and only the first entry
    // of the list is asked for it.
    if (shaders && !shaders->empty())
        if (auto first = shaders->items.front().as<PostProcess>()) first->capture();
}

void Engine::aimAtTransitionLayer() {
    G& context = *g;
    context.graphics = transitionLayer ? transitionLayer->graphicsRef() : nullptr;
    context.canvas = transitionBitmapLayer;
    context.translateToScreen();
    if (transitionLayer) transitionLayer->graphics().clear();
    if (transitionBitmapLayer) transitionBitmapLayer->graphics().clear();
    context.resetGraphicsSettings();
}

// ---- camera and screen shake ----

void Engine::moveMaster(double x, double y) {
    if (!layerStack.master) return;
    layerStack.master->x = x;
    layerStack.master->y = y;
}

// The intensity is a fraction of the screen size and the duration is in seconds. A call during a
// shake replaces the remaining time instead of adding to it.
void Engine::shakeScreen(double intensity, double duration) {
    shakeTimer = core::truncToInt(MS_PER_SEC * duration);
    shakeIntensity = intensity;
    isShaking = true;
}

void Engine::stopShakingScreen() {
    shakeTimer = 0;
    isShaking = false;
    moveMaster(0, 0);
}

// Centres the camera on the actor's box once; it has to be called again to keep following. Both
// flags are ignored.
void Engine::cameraFollow(core::Ref<Actor> actor, bool, bool) {
    if (!actor) throw std::invalid_argument("an object is required where null was passed");
    moveCamera(actor->colX + actor->cacheWidth / 2, actor->colY + actor->cacheHeight / 2);
}

void Engine::moveCamera(double x, double y) {
    if (!camera) throw std::logic_error("the engine has no scene running, and so no camera");
    camera->setLocation(x, y);
    // The offset is limited so the view stays within the scene. With a screen of 640 and a scene
    // of 1000, realX 500 gives 320 - 500 = -180, and realX 900 gives -580, raised to -360 at the
    // right edge. A positive result, as for realX 100 or a scene narrower than the screen, becomes
    // 0 below.
    const double X =
        std::max(double(screenWidthHalf) - std::fabs(camera->realX), double(screenWidth - sceneWidth));
    const double Y =
        std::max(double(screenHeightHalf) - std::fabs(camera->realY), double(screenHeight - sceneHeight));
    cameraX = X * SCALE <= 0 ? X * SCALE : 0;
    cameraY = Y * SCALE <= 0 ? Y * SCALE : 0;
}

}  // namespace plindex

namespace plindex {

// A null amountY means the same factor on both axes.
void Engine::setScrollFactor(int layerID, double amountX, const core::Value& amountY) {
    layerStack.setScrollFactor(layerID, amountX, amountY.isNull() ? amountX : amountY.toFloat());
}

}  // namespace plindex

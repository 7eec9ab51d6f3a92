#include "engine/core/PhysicsBridge.h"

#include <cmath>
#include <exception>
#include <stdexcept>
#include <string>

#include "core/Log.h"
#include "core/Registry.h"
#include "core/ScriptError.h"
#include "engine/core/Engine.h"
#include "engine/models/actor/Actor.h"
#include "engine/physics/DebugGraphics.h"
#include "engine/physics/SharedLists.h"
#include "physics/common/P2ThrownText.h"
#include "physics/collision/P2AABB.h"
#include "physics/dynamics/P2Body.h"
#include "physics/dynamics/P2DebugDraw.h"
#include "physics/dynamics/P2World.h"
#include "physics/dynamics/joints/P2Joint.h"

namespace plindex {

PhysicsBridge::PhysicsBridge() = default;
PhysicsBridge::~PhysicsBridge() {
    // Actors that outlive the engine must not keep pointers into the world freed with it.
    destroyContents();
}

void PhysicsBridge::createWorld(double gravityX, double gravityY, const core::Ref<platform::Sprite>& debugLayer) {
    // A world replaced without a clean-up (a scene loaded from inside a step) first lets its
    // owners forget their bodies.
    destroyContents();
    screenBounds_ = std::make_shared<physics::P2AABB>();
    screenBounds_->upperBound.x = Engine::screenWidth / Engine::physicsScale;
    screenBounds_->upperBound.y = Engine::screenHeight / Engine::physicsScale;
    world = std::make_shared<physics::P2World>(physics::P2Vec2(gravityX, gravityY), false);
    physics::P2World::m_continuousPhysics = false;
    physics::P2World::m_warmStarting = true;
    world->setScreenBounds(screenBounds_);
    // The drawer keeps the graphics it draws into: a script may hold it past this world.
    Engine::debugDrawer = std::make_shared<physics::P2DebugDraw>();
    Engine::debugDrawer->m_heldSprite = debugLayer ? std::make_shared<DebugGraphics>(debugLayer) : nullptr;
    Engine::debugDrawer->setSprite(Engine::debugDrawer->m_heldSprite.get());
    Engine::debugDrawer->setLineThickness(3.0);
    Engine::debugDrawer->setDrawScale(Engine::SCALE * 10.0);  // 10, not physicsScale
    Engine::debugDrawer->setFillAlpha(0);
    Engine::debugDrawer->setFlags(physics::P2DebugDraw::e_shapeBit | physics::P2DebugDraw::e_jointBit);
    world->setDebugDraw(Engine::debugDrawer.get());
}

void PhysicsBridge::followCamera() {
    physics::P2AABB* box = world ? world->getScreenBounds() : nullptr;
    if (!box) return;
    const double ps = Engine::physicsScale;
    box->lowerBound.x = (std::fabs(Engine::cameraX / Engine::SCALE) - Engine::paddingLeft) / ps;
    box->lowerBound.y = (std::fabs(Engine::cameraY / Engine::SCALE) - Engine::paddingTop) / ps;
    // Summed as floats: the margins a script sets can reach the int range.
    box->upperBound.x =
        box->lowerBound.x + (double(Engine::paddingRight) + Engine::screenWidth + Engine::paddingLeft) / ps;
    box->upperBound.y =
        box->lowerBound.y + (double(Engine::screenHeight) + Engine::paddingBottom + Engine::paddingTop) / ps;
}

namespace {
bool finite(const physics::P2Vec2& v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

/// A body that a script gave a value that is no finite number (by name, through any of its
/// members or an actor's) carries it into every contact it sweeps, and the step's time-of-impact
/// search then runs to its limits each step. Such a motion stops; a body whose place or mass is no
/// number leaves the world's contacts (inactive, which the step passes over). Returns true when
/// the body was changed.
bool settleNotFinite(physics::P2Body& b) {
    if (!b.isActive()) return false;
    bool changed = false;
    if (!finite(b.m_linearVelocity) || !std::isfinite(b.m_angularVelocity)) {
        b.m_linearVelocity.setZero();
        b.m_angularVelocity = 0;
        changed = true;
    }
    if (!finite(b.m_force) || !std::isfinite(b.m_torque)) {
        b.m_force.setZero();
        b.m_torque = 0;
        changed = true;
    }
    for (double* damping : {&b.m_linearDamping, &b.m_angularDamping})
        if (!std::isfinite(*damping)) *damping = 0, changed = true;
    const physics::P2Sweep& sw = b.m_sweep;
    if (!finite(sw.c) || !finite(sw.c0) || !std::isfinite(sw.a) || !std::isfinite(sw.a0) ||
        !finite(b.m_xf.position) || !std::isfinite(b.m_invMass) || !std::isfinite(b.m_invI)) {
        // Its contacts end and tell their listener, which fails on a fixture whose user data a
        // script replaced; the body still leaves the world's contacts whole.
        try {
            b.setActive(false);
        } catch (const std::exception& failure) {
            core::log("PhysicsBridge", 0, std::string("A contact listener failed as a body was stopped: ") + failure.what());
        }
        changed = true;
    }
    return changed;
}

/// Destroys a body of the world whole. The world tells the contact listener of each of the body's
/// touching contacts; a listener that fails (on a fixture whose user data a script replaced) stops
/// the world's destruction part-way, with the contacts gone but the fixtures still there: the
/// failure is logged and the destruction finished.
void destroyWhole(physics::P2World& w, physics::P2Body* b) {
    for (int tries = 0; tries < 3 && b && !b->isDestroyed(); ++tries) {
        try {
            w.destroyBody(b);
        } catch (const std::exception& failure) {
            core::log("PhysicsBridge", 0, std::string("A contact listener failed as a body was destroyed: ") + failure.what());
        }
    }
}
}  // namespace

void PhysicsBridge::step() {
    if (!world) return;
    for (physics::P2Body* b = world->getBodyList(); b; b = b->getNext())
        if (settleNotFinite(*b))
            core::log("PhysicsBridge", 0, "A body's motion or place was no finite number: it was stopped");
    // What scripts wrote in place in the physics' lists they hold goes in first, as at a step by
    // name; a list that refuses it is a script error once the step is done.
    std::exception_ptr refused;
    try {
        flushSharedLists();
    } catch (const core::ScriptError&) {
        refused = std::current_exception();
    }
    // The contact listener fails on a fixture whose user data a script replaced by name with what
    // is no actor: the step stops there (the world stays whole and steps on next time) and the
    // script's misuse ends in a script error, as it does when a script steps a world itself.
    bool failed = false;
    std::string reason;
    // The step changes the physics' lists as a call by name does: counted so around it, a list a
    // script holds is read afresh after it (and after a listener's read in the middle of it).
    const core::ChangeByName stepping;
    try {
        world->step(0.01, 3, 3);
    } catch (const physics::P2ThrownText& failure) {
        failed = true;
        reason = failure.what();  // the physics' own text, as it stands
    } catch (const std::logic_error& failure) {
        failed = true;
        reason = std::string("P2World.step: ") + failure.what();
    }
    world->clearForces();
    destroyReleased();
    if (failed) throw core::ScriptError(reason);
    if (Engine::DEBUG_DRAW) world->drawDebugData();
    if (refused) std::rethrow_exception(refused);
}

void PhysicsBridge::destroyReleased() {
    if (!world || world->isLocked()) return;
    std::vector<physics::P2Body*> bodies;
    bodies.swap(released_);
    for (physics::P2Body* b : bodies) destroyWhole(*world, b);
}

void PhysicsBridge::destroyContents() {
    released_.clear();
    if (!world) return;
    physics::P2World& w = *world;
    physics::P2Body* body = w.getBodyList();
    for (physics::P2Joint* j = w.getJointList(); j;) {
        physics::P2Joint* next = j->getNext();
        w.destroyJoint(j);
        j = next;
    }
    while (body) {
        physics::P2Body* next = body->getNext();
        if (auto* owner = dynamic_cast<Actor*>(body->getUserData()); owner && owner->body == body) {
            owner->body = nullptr;
            owner->bodyWorld = nullptr;
        }
        destroyWhole(w, body);
        body = next;
    }
}

void PhysicsBridge::releaseBody(Actor& a) {
    if (!a.body) return;
    a.body->setUserData(nullptr);
    if (world && !world->isLocked())
        destroyWhole(*world, a.body);
    else if (world && a.body->m_world == world.get())
        released_.push_back(a.body);
    a.body = nullptr;
    a.bodyWorld = nullptr;
}

void PhysicsBridge::parkBody(Actor& a) {
    if (!a.body) return;
    Actor::requireWorldOpen(a.body->getWorld(), "PhysicsBridge.parkBody");
    // Its contacts end and tell their listener, which fails on a fixture whose user data a script
    // replaced: the body is parked all the same, then the failure is passed on.
    std::exception_ptr failure;
    try {
        a.body->setActive(false);
    } catch (...) {
        failure = std::current_exception();
    }
    a.body->setAwake(false);
    if (failure) std::rethrow_exception(failure);
}

void PhysicsBridge::setSleepingAllowed(bool allowed) {
    if (world) world->m_allowSleep = allowed;
}

void PhysicsBridge::unparkBody(Actor& a) {
    if (!a.body || a.physicsMode != 0) return;
    Actor::requireWorldOpen(a.body->getWorld(), "PhysicsBridge.unparkBody");
    a.body->setActive(true);
    a.body->setAwake(true);
}

void PhysicsBridge::clearDebugDrawing() {
    if (Engine::debugDrawer && Engine::debugDrawer->getSprite()) Engine::debugDrawer->getSprite()->clear();
}

void PhysicsBridge::dropWorld() {
    released_.clear();
    world = nullptr;
}

}  // namespace plindex

/*
 * Owns the bodies, joints and fixtures of a simulation and moves them forward in time. A step
 * updates contacts, gathers awake bodies into islands by flooding over contacts and joints, solves
 * each island, moves the proxies and looks for new contacts; with continuous physics on, a second
 * pass then replays the earliest impacts one by one. Lists are linked through the objects while
 * vectors hold ownership, so a destroyed body leaves the list but keeps its memory. Locks are held
 * during steps, queries and listener calls, and guarded changes are refused meanwhile. The static
 * scratch objects are shared by all worlds.
 */
#include "physics/dynamics/P2World.h"

#include <algorithm>
#include <cstdio>
#include <new>
#include <stdexcept>
#include <string>

#include "physics/collision/IBroadPhase.h"
#include "physics/collision/P2DynamicTreeNode.h"
#include "physics/common/P2ThrownText.h"
#include "physics/collision/P2RayCastInput.h"
#include "physics/collision/P2RayCastOutput.h"
#include "physics/collision/shapes/P2CircleShape.h"
#include "physics/collision/shapes/P2EdgeShape.h"
#include "physics/collision/shapes/P2PolygonShape.h"
#include "physics/common/P2Color.h"
#include "physics/common/P2Settings.h"
#include "physics/common/math/P2Math.h"
#include "physics/dynamics/P2Body.h"
#include "physics/dynamics/P2BodyDef.h"
#include "physics/dynamics/P2DebugDraw.h"
#include "physics/dynamics/P2DestructionListener.h"
#include "physics/dynamics/P2Fixture.h"
#include "physics/dynamics/contacts/P2Contact.h"
#include "physics/dynamics/controllers/P2Controller.h"
#include "physics/dynamics/controllers/P2ControllerEdge.h"
#include "physics/dynamics/joints/P2Joint.h"
#include "physics/dynamics/joints/P2JointDef.h"

namespace physics {

bool P2World::m_warmStarting = true;
bool P2World::m_continuousPhysics = false;

namespace {
void defaultLockedChangeHook(const char* operation) {
    std::fprintf(stderr,
                 "P2World: %s refused while the world is locked (a step, or a walk calling back); defer it "
                 "until after that\n",
                 operation);
}
}  // namespace

// May be replaced to route the message elsewhere, or set to null to silence it; the operation is
// refused either way.
void (*P2World::s_lockedChangeHook)(const char* operation) = &defaultLockedChangeHook;

P2Color P2World::s_jointColor(0.5, 0.8, 0.8);
std::vector<P2Body*> P2World::s_queue;
P2TimeStep P2World::s_timestep2;
P2TimeStep P2World::s_timestep;
P2Sweep P2World::s_backupA;
P2Sweep P2World::s_backupB;
P2Transform P2World::s_xf;

// Puts back the settings and the hook that worlds share. The scratch objects are left alone, as
// their users fill them before reading.
void P2World::resetStatics() {
    s_jointColor.set(0.5, 0.8, 0.8);
    m_warmStarting = true;
    m_continuousPhysics = false;
    s_lockedChangeHook = &defaultLockedChangeHook;
}

P2World::P2World(const P2Vec2& gravity, bool doSleep) : P2World(std::make_shared<P2Vec2>(gravity), doSleep) {}

// The raw pointer must be taken before the move empties the argument, so m_gravity has to be
// declared ahead of m_heldGravity. The two switches set in the body are static: making a world
// resets them for the worlds that already exist too.
P2World::P2World(std::shared_ptr<P2Vec2> gravity, bool doSleep)
    : m_gravity(gravity.get()), m_heldGravity(std::move(gravity)), m_allowSleep(doSleep) {
    m_warmStarting = true;
    m_continuousPhysics = false;
    m_contactManager.m_world = this;
    m_contactManager.m_contactFactory.m_world = this;
    // The ground body goes through createBody like any other, so it is in the body list and counts
    // in m_bodyCount.
    m_groundBody = createBody(P2BodyDef());
}

P2World::~P2World() {
    // Controllers outlive the world that holds them: they leave it, and its bodies, first, and
    // name it no more (removed ones included).
    while (P2Controller* c = m_controllerList) {
        // Clearing comes first so that the controller lets go of its bodies while they still
        // exist. Removing it then moves the list head on, which is what ends this loop.
        c->clear();
        removeController(c);
    }
    // removeController leaves m_world set, so a controller taken out long ago may still point
    // here. This list remembers those as well.
    for (P2Controller* c : m_controllersNamingThis) c->m_world = nullptr;
    // A controller of no world (or another) may still act on bodies of this one: they leave it,
    // and every edge that named one of them (removed before or now) goes with the bodies.
    for (const std::unique_ptr<P2Body>& b : m_bodies)
        while (P2ControllerEdge* edge = b->m_controllerList) edge->controller->removeBody(b.get());
    P2Controller::letGoEdgesOf(*this);
    // The shared queue names no body of a world that is gone.
    for (P2Body*& b : s_queue)
        if (b && b->m_world == this) b = nullptr;
    setDebugDraw(nullptr);
}

// The drawer keeps a list of the worlds it draws, and m_drawnBy is the one this world is entered
// with. Setting the same drawer again adds no second entry, and passing null takes the world off
// the list.
void P2World::setDebugDraw(P2DebugDraw* debugDraw) {
    if (m_drawnBy != debugDraw) {
        if (m_drawnBy) std::erase(m_drawnBy->m_worlds.list, this);
        if (debugDraw) debugDraw->m_worlds.list.push_back(this);
        m_drawnBy = debugDraw;
    }
    m_debugDraw = debugDraw;
}

void P2World::refuseLocked(const char* operation) const {
    if (s_lockedChangeHook) s_lockedChangeHook(operation);
}

// Takes the most recently retired fixture first. The serial goes from 0 for fresh memory to 1 when
// it is retired and 2 when it is used again, so a holder that noted 0 can tell that its fixture is
// gone.
P2Fixture* P2World::newFixture() {
    if (m_spareFixtures.empty()) {
        m_fixtures.push_back(std::make_unique<P2Fixture>());
        return m_fixtures.back().get();
    }
    P2Fixture* f = m_spareFixtures.back();
    m_spareFixtures.pop_back();
    ++f->m_serial;
    return f;
}

void P2World::retireFixture(P2Fixture* fixture) {
    // Room first, so that nothing can fail once the fixture is taken apart.
    if (m_spareFixtures.size() == m_spareFixtures.capacity()) m_spareFixtures.reserve(2 * m_spareFixtures.size() + 8);
    // Read before the fixture is rebuilt, which puts the serial back to 0; otherwise a later life
    // could pass for an earlier one.
    const std::uint64_t serial = fixture->m_serial + 1;
    P2Body* body = fixture->m_body;
    // Rebuilding in place resets the fields and frees the shape while the address stays good for
    // those who still hold it. The proxy must be released beforehand, as its pointer is wiped here
    // without telling the broad phase.
    fixture->~P2Fixture();
    new (fixture) P2Fixture();
    fixture->m_serial = serial;
    fixture->m_body = body;
    m_spareFixtures.push_back(fixture);
}

void P2World::setGravity(std::shared_ptr<P2Vec2> gravity) {
    // The vector is shared with the caller, so a later change to it acts on the next step. The
    // overload that takes a reference copies the value instead.
    m_gravity = gravity.get();
    m_heldGravity = std::move(gravity);
}

void P2World::setGravity(const P2Vec2& gravity) {
    setGravity(std::make_shared<P2Vec2>(gravity));
}

// The old broad phase is still read after the manager has been given the new one, so it must stay
// alive through this call. Proxies are remade from the old fat boxes, without computing any
// shape's box again.
void P2World::setBroadPhase(std::shared_ptr<IBroadPhase> broadPhase) {
    IBroadPhase* oldBroadPhase = m_contactManager.m_broadPhase;
    m_contactManager.setBroadPhase(std::move(broadPhase));
    IBroadPhase* newBroadPhase = m_contactManager.m_broadPhase;
    auto moveProxies = [&](P2Body* b) {
        for (P2Fixture* f = b->m_fixtureList; f; f = f->m_next) {
            if (f->m_proxy == nullptr) continue;
            P2DynamicTreeNode* old = f->m_proxy;
            f->takeProxy(newBroadPhase->createProxy(oldBroadPhase->getFatAABB(old), f), *newBroadPhase);
            // The old proxy stays, naming the fixture no more: the fixture may end, and its memory
            // serve another, while the old broad phase is still read.
            old->userData = nullptr;
        }
    };
    for (P2Body* b = m_bodyList; b; b = b->m_next) moveProxies(b);
    // Then the bodies of the world in none of its lists (made by name): their proxies must be
    // in the broad phase the world destroys them from.
    for (const std::unique_ptr<P2Body>& b : m_bodies)
        if (b->m_prev == nullptr && b.get() != m_bodyList && !b->m_destroyed) moveProxies(b.get());
}

void P2World::validate() const {
    m_contactManager.m_broadPhase->validate();
}

int P2World::getProxyCount() const {
    return m_contactManager.m_broadPhase->getProxyCount();
}

// Links the new body in at the head, so walks over the list meet the newest body first. Callers
// have to expect null while the world is locked.
P2Body* P2World::createBody(const P2BodyDef& def) {
    if (isLocked()) {
        refuseLocked("createBody");
        return nullptr;
    }
    m_bodies.push_back(std::make_unique<P2Body>(def, this));
    P2Body* b = m_bodies.back().get();
    b->m_prev = nullptr;
    b->m_next = m_bodyList;
    if (m_bodyList) m_bodyList->m_prev = b;
    m_bodyList = b;
    ++m_bodyCount;
    return b;
}

// The body is owned by the world but neither linked nor counted. Having no predecessor while not
// being the list head is how destroyBody and setBroadPhase recognize such a body.
P2Body* P2World::makeUnlistedBody(const P2BodyDef& def) {
    m_bodies.push_back(std::make_unique<P2Body>(def, this));
    return m_bodies.back().get();
}

// Takes apart in order of dependence: joints, controllers and contacts point at the body or its
// fixtures, so they go before the fixtures do. Null, a body of another world and a body already
// destroyed are ignored.
void P2World::destroyBody(P2Body* b) {
    if (isLocked()) {
        refuseLocked("destroyBody");
        return;
    }
    if (b == nullptr || b->m_world != this || b->m_destroyed) return;
    // The listener is told with the world locked; joints it may destroy itself (that is not
    // guarded) leave the list, so each round takes the list's head anew.
    for (P2JointEdge* jn = b->m_jointList; jn; jn = b->m_jointList) {
        P2Joint* joint = jn->joint;
        if (m_destructionListener) {
            Lock lock(this);
            m_destructionListener->sayGoodbyeJoint(joint);
        }
        // Does nothing if the listener has already destroyed the joint, since the joint is then
        // marked as destroyed.
        destroyJoint(joint);
        if (b->m_jointList == jn) break;  // a joint that cannot leave would be met for ever
    }
    P2ControllerEdge* coe = b->m_controllerList;
    while (coe) {
        P2ControllerEdge* coe0 = coe;
        // The next edge is read first because removing the body takes the current edge out of this
        // list.
        coe = coe->nextController;
        coe0->controller->removeBody(b);
    }
    m_contactManager.destroyContacts(*b);
    P2Fixture* f = b->m_fixtureList;
    while (f) {
        P2Fixture* f0 = f;
        // The next fixture has to be read before retireFixture, which rebuilds this one with a
        // null m_next and would end the walk early.
        f = f->m_next;
        if (m_destructionListener) {
            Lock lock(this);
            m_destructionListener->sayGoodbyeFixture(f0);
        }
        f0->releaseProxy(*m_contactManager.m_broadPhase);
        retireFixture(f0);
    }
    b->m_fixtureList = nullptr;
    b->m_fixtureCount = 0;
    // Must be worked out before the unlinking below, which changes both things it tests. A body
    // that was never listed was never counted either, so the count is lowered for listed ones
    // only.
    const bool listed = b->m_prev != nullptr || b == m_bodyList;
    if (b->m_prev) b->m_prev->m_next = b->m_next;
    if (b->m_next) b->m_next->m_prev = b->m_prev;
    if (b == m_bodyList) m_bodyList = b->m_next;
    b->m_prev = nullptr;
    b->m_next = nullptr;
    // The object itself stays owned by the world so that holders never see a dangling body;
    // it leaves the world's lists and answers as inactive from here on. It names no owner any
    // more: its owner may end before the world does.
    b->m_flags &= ~(P2Body::e_activeFlag | P2Body::e_awakeFlag);
    b->m_userData = nullptr;
    b->m_destroyed = true;
    if (listed) --m_bodyCount;
}

// Returns null when the definition yields no joint. The bodies are checked while the joint is
// still held by the local pointer, so a throw frees it and leaves the lists and counts of this
// world as they were.
P2Joint* P2World::createJoint(const P2JointDef& def) {
    std::unique_ptr<P2Joint> owned = P2Joint::create(def);
    if (!owned) return nullptr;
    P2Joint* j = owned.get();
    // A joint links into its bodies' lists: they must be live bodies of this world.
    for (const P2Body* b : {j->m_bodyA, j->m_bodyB}) {
        if (b->m_world != this) throw std::invalid_argument("a joint's bodies must belong to the world that makes it");
        if (b->isDestroyed()) throw std::invalid_argument("a joint's bodies must not be destroyed");
    }
    m_joints.push_back(std::move(owned));
    j->m_prev = nullptr;
    j->m_next = m_jointList;
    if (m_jointList) m_jointList->m_prev = j;
    m_jointList = j;
    ++m_jointCount;
    // A joint sits in two lists at once, through one edge per body. Each edge names the body at
    // the far end, which is what lets the island search step from one body to the next.
    j->m_edgeA.joint = j;
    j->m_edgeA.other = j->m_bodyB;
    j->m_edgeA.prev = nullptr;
    j->m_edgeA.next = j->m_bodyA->m_jointList;
    if (j->m_bodyA->m_jointList) j->m_bodyA->m_jointList->prev = &j->m_edgeA;
    j->m_bodyA->m_jointList = &j->m_edgeA;
    j->m_edgeB.joint = j;
    j->m_edgeB.other = j->m_bodyA;
    j->m_edgeB.prev = nullptr;
    j->m_edgeB.next = j->m_bodyB->m_jointList;
    if (j->m_bodyB->m_jointList) j->m_bodyB->m_jointList->prev = &j->m_edgeB;
    j->m_bodyB->m_jointList = &j->m_edgeB;
    // The two bodies may be in contact already. Those contacts are flagged so that the filter
    // decides about them again now that the joint exists.
    if (!def.collideConnected) {
        // The joint's own bodies: a gear joint takes them from the joints it couples.
        for (P2ContactEdge* edge = j->m_bodyB->getContactList(); edge; edge = edge->next) {
            if (edge->other == j->m_bodyA) edge->contact->flagForFiltering();
        }
    }
    return j;
}

// The search for the owner is linear in the number of joints ever kept in m_joints. Null and a
// joint destroyed before return quietly, while one of another world throws before anything is
// changed.
void P2World::destroyJoint(P2Joint* j) {
    if (j == nullptr || j->m_destroyed) return;
    if (std::none_of(m_joints.begin(), m_joints.end(), [j](const std::unique_ptr<P2Joint>& own) { return own.get() == j; }))
        throw std::invalid_argument("the joint is not one of this world's");
    j->m_destroyed = true;
    const bool collideConnected = j->m_collideConnected;
    if (j->m_prev) j->m_prev->m_next = j->m_next;
    if (j->m_next) j->m_next->m_prev = j->m_prev;
    if (j == m_jointList) m_jointList = j->m_next;
    P2Body* bodyA = j->m_bodyA;
    P2Body* bodyB = j->m_bodyB;
    // Both ends are woken because a body that slept while held by the joint may have to move once
    // it is gone.
    bodyA->setAwake(true);
    bodyB->setAwake(true);
    if (j->m_edgeA.prev) j->m_edgeA.prev->next = j->m_edgeA.next;
    if (j->m_edgeA.next) j->m_edgeA.next->prev = j->m_edgeA.prev;
    if (&j->m_edgeA == bodyA->m_jointList) bodyA->m_jointList = j->m_edgeA.next;
    j->m_edgeA.prev = nullptr;
    j->m_edgeA.next = nullptr;
    if (j->m_edgeB.prev) j->m_edgeB.prev->next = j->m_edgeB.next;
    if (j->m_edgeB.next) j->m_edgeB.next->prev = j->m_edgeB.prev;
    if (&j->m_edgeB == bodyB->m_jointList) bodyB->m_jointList = j->m_edgeB.next;
    j->m_edgeB.prev = nullptr;
    j->m_edgeB.next = nullptr;
    P2Joint::destroy(j);
    --m_jointCount;
    // With the joint gone the pair may collide again, so contacts between the two are put to the
    // filter once more.
    if (!collideConnected) {
        for (P2ContactEdge* edge = bodyB->getContactList(); edge; edge = edge->next) {
            if (edge->other == bodyA) edge->contact->flagForFiltering();
        }
    }
}

bool P2World::listsController(const P2Controller* c) const {
    for (const P2Controller* listed = m_controllerList; listed; listed = listed->m_next)
        if (listed == c) return true;
    return false;
}

// A controller listed by another world is moved here without complaint; createController is the
// strict variant, which throws instead. Adding one that is already listed changes nothing.
P2Controller* P2World::addController(P2Controller* c) {
    // Linked twice, the list would run in a circle; listed by two worlds, each would unlink it
    // from the other's.
    if (listsController(c)) return c;
    if (c->m_world && c->m_world != this) c->m_world->removeController(c);
    c->leaveWorld();
    m_controllersNamingThis.push_back(c);
    c->m_next = m_controllerList;
    c->m_prev = nullptr;
    if (m_controllerList) m_controllerList->m_prev = c;
    m_controllerList = c;
    c->m_world = this;
    ++m_controllerCount;
    return c;
}

// Unlinks without clearing the controller's bodies or its m_world. As the controller still names
// this world, createController of another world goes on refusing it.
void P2World::removeController(P2Controller* c) {
    if (!listsController(c)) return;  // not one this world lists
    if (c->m_prev) c->m_prev->m_next = c->m_next;
    if (c->m_next) c->m_next->m_prev = c->m_prev;
    if (m_controllerList == c) m_controllerList = c->m_next;
    --m_controllerCount;
}

P2Controller* P2World::createController(P2Controller* controller) {
    if (controller->m_world != nullptr && controller->m_world != this) {
        throw P2ThrownText("Controller can only be a member of one world");
    }
    return addController(controller);
}

// Does not delete the controller: it is emptied of bodies and unlinked, and whoever owns it keeps
// it.
void P2World::destroyController(P2Controller* controller) {
    if (controller->m_world != this || !listsController(controller)) return;
    controller->clear();
    removeController(controller);
}

// Too many iterations throw before anything is touched. With a dt of 0 or less contacts are still
// updated, but nothing is solved or moved.
void P2World::step(double dt, int velocityIterations, int positionIterations) {
    if (velocityIterations > kMaxIterations || positionIterations > kMaxIterations)
        throw std::length_error("a step runs at most " + std::to_string(kMaxIterations) + " iterations, not " +
                                std::to_string(std::max(velocityIterations, positionIterations)));
    // Covers a step started from inside a step or from a query's callback, which would overwrite
    // the shared time step and island in use.
    if (m_heldLocks > 0) {
        refuseLocked("step");
        return;
    }
    P2Vec2::freePool();
    // Fixtures added since the last step have no contacts yet; finding them before collide lets
    // them take part in this step.
    if (m_flags & e_newFixture) {
        m_contactManager.findNewContacts();
        m_flags &= ~e_newFixture;
    }
    Lock lock(this, true);
    P2TimeStep& step = s_timestep2;
    step.dt = dt;
    step.velocityIterations = velocityIterations;
    step.positionIterations = positionIterations;
    step.inv_dt = dt > 0.0 ? 1.0 / dt : 0.0;
    // Scales for a change of step length: after a step of 0.02 s (inverse 50), one of 0.01 s gives
    // 50 * 0.01 = 0.5.
    step.dtRatio = m_inv_dt0 * dt;
    step.warmStarting = m_warmStarting;
    m_contactManager.collide();
    if (step.dt > 0.0) solveAfterCollide(step);
    if (m_continuousPhysics && step.dt > 0.0) solveTOI(step);
    // Kept from steps that really advanced time, so a step of 0 in between does not spoil the next
    // ratio.
    if (step.dt > 0.0) m_inv_dt0 = step.inv_dt;
}

// A step does not call this itself: forces stay on the bodies and act again in the next step until
// this is called.
void P2World::clearForces() {
    for (P2Body* b = m_bodyList; b; b = b->m_next) {
        b->m_force.setZero();
        b->m_torque = 0.0;
    }
}

// Clears the contacts' island flags itself because, unlike in step, no collide has to come before
// it.
void P2World::solve(const P2TimeStep& step) {
    for (P2Contact* c = m_contactList; c; c = c->getNext()) c->m_flags &= ~P2Contact::e_islandFlag;
    solveAfterCollide(step);
}

void P2World::solveAfterCollide(const P2TimeStep& step) {
    // Controllers run before the islands are solved, so forces they put on bodies count in this
    // very step.
    for (P2Controller* c = m_controllerList; c; c = c->m_next) c->step(step);
    P2Island& island = m_island;
    island.initialize(m_bodyCount, m_contactCount, m_jointCount, m_contactManager.m_contactListener,
                      &m_contactSolver);
    for (P2Body* b = m_bodyList; b; b = b->m_next) b->m_flags &= ~P2Body::e_islandFlag;
    // Contact island flags were cleared by `solve`, or within `step` by the contact manager's
    // collide; contacts made since then start without one.
    for (P2Joint* j = m_jointList; j; j = j->m_next) j->m_islandFlag = false;

    const P2AABB* bounds = m_aabb;
    // Each body without an island flag may start an island, and the flood below marks what it
    // reaches. A non-static body thus lands in at most one island per step.
    for (P2Body* seed = m_bodyList; seed; seed = seed->m_next) {
        if (seed->m_flags & P2Body::e_islandFlag) continue;
        if (bounds != nullptr) {
            // The body's box is its position plus origin, then size: position 10, origin -2 and
            // size 4 span 8 to 12. It does not turn with the body.
            const double left = seed->m_xf.position.x + seed->origin.x;
            const double top = seed->m_xf.position.y + seed->origin.y;
            const double right = left + seed->size.x;
            const double bottom = top + seed->size.y;
            if (!seed->isActive() && !seed->isAlwaysActive() && right >= bounds->lowerBound.x &&
                bottom >= bounds->lowerBound.y && bounds->upperBound.x >= left &&
                bounds->upperBound.y >= top) {
                seed->setActive(true);
                seed->setAwake(true);
            }
        }
        // These tests concern the seed alone. A sleeping body cannot start an island, but the
        // flood can still reach it from an awake neighbour and wake it.
        if (!seed->isAwake() || !seed->isActive()) continue;
        if (seed->isPaused()) continue;
        if (seed->getType() == P2Body::p2_staticBody) continue;
        if (bounds != nullptr && seed->isActive() && !seed->isAlwaysActive()) {
            const double left = seed->m_xf.position.x + seed->origin.x;
            const double top = seed->m_xf.position.y + seed->origin.y;
            const double right = left + seed->size.x;
            const double bottom = top + seed->size.y;
            // Staying active takes a true overlap with the bounds; a box that only touches their
            // edge counts as outside. Bodies marked as always active are exempt.
            if (bounds->lowerBound.x >= right || bounds->lowerBound.y >= bottom ||
                left >= bounds->upperBound.x || top >= bounds->upperBound.y) {
                seed->setAwake(false);
                seed->setActive(false);
                continue;
            }
        }
        island.clear();
        int stackCount = 0;
        auto push = [this, &stackCount](P2Body* b) {
            if (stackCount >= static_cast<int>(s_stack.size())) s_stack.push_back(nullptr);
            s_stack[static_cast<std::size_t>(stackCount++)] = b;
        };
        push(seed);
        // Flagged when pushed, not when popped: otherwise a body reached by two neighbours would
        // be pushed twice and added to the island twice.
        seed->m_flags |= P2Body::e_islandFlag;
        while (stackCount > 0) {
            P2Body* b = s_stack[static_cast<std::size_t>(--stackCount)];
            island.addBody(b);
            if (!b->isAwake()) b->setAwake(true);
            // The flood stops at static bodies. They are added so that contacts with them can be
            // solved, but passing through them would join everything that rests on one floor into
            // a single island.
            if (b->getType() == P2Body::p2_staticBody) continue;
            for (P2ContactEdge* ce = b->m_contactList; ce; ce = ce->next) {
                P2Contact* c = ce->contact;
                if (c->m_flags & P2Contact::e_islandFlag) continue;
                // Only contacts that push bodies apart link them; sensors, disabled contacts and
                // pairs whose boxes merely overlap do not.
                if (c->isSensor() || !c->isEnabled() || !c->isTouching()) continue;
                island.addContact(c);
                c->m_flags |= P2Contact::e_islandFlag;
                P2Body* other = ce->other;
                if (other->m_flags & P2Body::e_islandFlag) continue;
                push(other);
                other->m_flags |= P2Body::e_islandFlag;
            }
            for (P2JointEdge* jn = b->m_jointList; jn; jn = jn->next) {
                if (jn->joint->m_islandFlag) continue;
                P2Body* other = jn->other;
                if (!other->isActive()) continue;
                island.addJoint(jn->joint);
                jn->joint->m_islandFlag = true;
                // The joint has been added by now even if the other body is in the island already,
                // so loops of joints are solved in full.
                if (other->m_flags & P2Body::e_islandFlag) continue;
                push(other);
                other->m_flags |= P2Body::e_islandFlag;
            }
        }
        island.solve(step, *m_gravity, m_allowSleep);
        for (int i = 0; i < island.m_bodyCount; ++i) {
            P2Body* b = island.m_bodies[static_cast<std::size_t>(i)];
            // Frees static bodies for the next island: two separate stacks on one floor make two
            // islands, each with the floor in it.
            if (b->getType() == P2Body::p2_staticBody) b->m_flags &= ~P2Body::e_islandFlag;
        }
    }
    for (auto& entry : s_stack) {
        // The used slots run without a gap from the start, so the first null marks the end of what
        // this step wrote. Emptying them keeps the stack from naming bodies later on.
        if (entry == nullptr) break;
        entry = nullptr;
    }
    for (P2Body* b = m_bodyList; b; b = b->m_next) {
        if (!b->isAwake() || !b->isActive()) continue;
        if (b->getType() == P2Body::p2_staticBody) continue;
        // Done once all islands are solved, so that the search for new contacts below sees boxes
        // that belong to the same moment.
        b->synchronizeFixtures();
    }
    m_contactManager.findNewContacts();
}

// Handles impacts in order of time. Each round finds the earliest contact event, moves its two
// bodies there, solves a small island around them for the rest of the step and drops the times
// that this made stale. It ends when no event is left before the end of the step.
void P2World::solveTOI(const P2TimeStep& step) {
    P2Island& island = m_island;
    island.initialize(m_bodyCount, P2Settings::p2_maxTOIContactsPerIsland,
                      P2Settings::p2_maxTOIJointsPerIsland, m_contactManager.m_contactListener,
                      &m_contactSolver);
    for (P2Body* b = m_bodyList; b; b = b->m_next) {
        b->m_flags &= ~P2Body::e_islandFlag;
        // Sweeps count time as a fraction of the step, and t0 is how far a body has already been
        // taken; all start at 0.
        b->m_sweep.t0 = 0.0;
    }
    for (P2Contact* c = m_contactList; c; c = c->m_next) {
        c->m_flags &= ~(P2Contact::e_toiFlag | P2Contact::e_islandFlag);
    }
    for (P2Joint* j = m_jointList; j; j = j->m_next) j->m_islandFlag = false;

    P2Sweep& backupA = s_backupA;
    P2Sweep& backupB = s_backupB;
    for (;;) {
        P2Contact* minContact = nullptr;
        double minTOI = 1.0;
        for (P2Contact* c = m_contactList; c; c = c->m_next) {
            if (c->isSensor() || !c->isEnabled() || !c->isContinuous()) continue;
            double toi = 1.0;
            // A time worked out in an earlier round is reused until one of the contact's bodies is
            // moved, which spares most contacts a new computation.
            if (c->m_flags & P2Contact::e_toiFlag) {
                toi = c->m_toi;
            } else {
                P2Body* bA = c->m_fixtureA->m_body;
                P2Body* bB = c->m_fixtureB->m_body;
                // At least one side must be dynamic and awake. This is also why the seed chosen
                // further down is sure to be dynamic.
                if ((bA->getType() != P2Body::p2_dynamicBody || !bA->isAwake()) &&
                    (bB->getType() != P2Body::p2_dynamicBody || !bB->isAwake())) {
                    continue;
                }
                double t0 = bA->m_sweep.t0;
                // Both sweeps must start at the same moment to be compared. If one body is at 0.25
                // and the other at 0.5, the first is advanced to 0.5.
                if (bA->m_sweep.t0 < bB->m_sweep.t0) {
                    t0 = bB->m_sweep.t0;
                    bA->m_sweep.advance(t0);
                } else if (bB->m_sweep.t0 < bA->m_sweep.t0) {
                    t0 = bA->m_sweep.t0;
                    bB->m_sweep.advance(t0);
                }
                toi = c->computeTOI(bA->m_sweep, bB->m_sweep);
                P2Settings::p2Assert(0.0 <= toi && toi <= 1.0);
                if (toi > 0.0 && toi < 1.0) {
                    // computeTOI answers within what is left after t0, so it is mapped back to the
                    // whole step: with t0 at 0.5, an answer of 0.5 means 0.5 * 0.5 + 0.5 = 0.75.
                    toi = (1.0 - toi) * t0 + toi;
                    if (toi > 1.0) toi = 1.0;
                }
                c->m_toi = toi;
                c->m_flags |= P2Contact::e_toiFlag;
            }
            // Leaves out events at the very start and those at 1, since minTOI begins there and
            // the test is strict. Of two equal times the contact met first wins.
            if (P2Math::MIN_VALUE < toi && toi < minTOI) {
                minContact = c;
                minTOI = toi;
            }
        }
        if (minContact == nullptr) break;

        P2Body* bA = minContact->m_fixtureA->m_body;
        P2Body* bB = minContact->m_fixtureB->m_body;
        // Kept because the update below may turn the contact into a sensor or disable it, and then
        // the bodies must go back to where they were.
        backupA.set(bA->m_sweep);
        backupB.set(bB->m_sweep);
        bA->advance(minTOI);
        bB->advance(minTOI);
        minContact->update(*m_contactManager.m_contactListener);
        minContact->m_flags &= ~P2Contact::e_toiFlag;
        if (minContact->isSensor() || !minContact->isEnabled()) {
            bA->m_sweep.set(backupA);
            bB->m_sweep.set(backupB);
            bA->synchronizeTransform();
            bB->synchronizeTransform();
            // The scan passes over sensors and disabled contacts, so this contact is not picked
            // again in the next round.
            continue;
        }
        if (!minContact->isTouching()) continue;

        P2Body* seed = bA;
        if (seed->getType() != P2Body::p2_dynamicBody) seed = bB;
        island.clear();
        int queueStart = 0;
        int queueSize = 0;
        // A first in, first out queue whose start only moves forward: with queueStart at 2 and one
        // body waiting, the next goes to slot 3. Working outward from the seed means that contacts
        // near the impact are in before the island's limits are reached.
        auto enqueue = [&queueStart, &queueSize](P2Body* b) {
            const int index = queueStart + queueSize;
            if (index >= static_cast<int>(s_queue.size()))
                s_queue.resize(static_cast<std::size_t>(index) + 1);
            s_queue[static_cast<std::size_t>(index)] = b;
            ++queueSize;
            b->m_flags |= P2Body::e_islandFlag;
        };
        enqueue(seed);
        while (queueSize > 0) {
            P2Body* b = s_queue[static_cast<std::size_t>(queueStart++)];
            --queueSize;
            island.addBody(b);
            if (!b->isAwake()) b->setAwake(true);
            // Stops at kinematic bodies as well as static ones, unlike the discrete pass, which
            // stops at static ones only.
            if (b->getType() != P2Body::p2_dynamicBody) continue;
            for (P2ContactEdge* cEdge = b->m_contactList; cEdge; cEdge = cEdge->next) {
                // The limits keep an event's island small. What does not fit is left out of this
                // event, without an island flag.
                if (island.m_contactCount == island.m_contactCapacity) break;
                P2Contact* contact = cEdge->contact;
                if (contact->m_flags & P2Contact::e_islandFlag) continue;
                if (contact->isSensor() || !contact->isEnabled() || !contact->isTouching()) continue;
                island.addContact(contact);
                contact->m_flags |= P2Contact::e_islandFlag;
                P2Body* other = cEdge->other;
                if (other->m_flags & P2Body::e_islandFlag) continue;
                if (other->getType() != P2Body::p2_staticBody) {
                    // A neighbour may still be at an earlier time; it has to be brought to the
                    // moment of impact before it is solved together with the others.
                    other->advance(minTOI);
                    other->setAwake(true);
                }
                enqueue(other);
            }
            for (P2JointEdge* jEdge = b->m_jointList; jEdge; jEdge = jEdge->next) {
                if (island.m_jointCount == island.m_jointCapacity) continue;
                if (jEdge->joint->m_islandFlag) continue;
                P2Body* other = jEdge->other;
                if (!other->isActive()) continue;
                island.addJoint(jEdge->joint);
                jEdge->joint->m_islandFlag = true;
                if (other->m_flags & P2Body::e_islandFlag) continue;
                if (other->getType() != P2Body::p2_staticBody) {
                    other->advance(minTOI);
                    other->setAwake(true);
                }
                enqueue(other);
            }
        }
        P2TimeStep& subStep = s_timestep;
        subStep.warmStarting = false;
        // The island is solved for the time left after the impact: at 0.75 of a 0.02 s step, 0.005
        // s remain. As minTOI is below 1 and step.dt above 0, the division below does not meet a
        // zero.
        subStep.dt = (1.0 - minTOI) * step.dt;
        subStep.inv_dt = 1.0 / subStep.dt;
        subStep.dtRatio = 0.0;
        subStep.velocityIterations = step.velocityIterations;
        subStep.positionIterations = step.positionIterations;
        island.solveTOI(subStep);
        for (int i = 0; i < island.m_bodyCount; ++i) {
            P2Body* b = island.m_bodies[static_cast<std::size_t>(i)];
            // Cleared after each event, static bodies included, because a later event in the same
            // step may need these bodies again.
            b->m_flags &= ~P2Body::e_islandFlag;
            if (!b->isAwake()) continue;
            if (b->getType() != P2Body::p2_dynamicBody) continue;
            b->synchronizeFixtures();
            for (P2ContactEdge* cEdge = b->m_contactList; cEdge; cEdge = cEdge->next) {
                // The body has moved on a new path, so the cached impact times of all its contacts
                // no longer hold and are worked out again in the next round.
                cEdge->contact->m_flags &= ~P2Contact::e_toiFlag;
            }
        }
        for (int i = 0; i < island.m_contactCount; ++i) {
            island.m_contacts[static_cast<std::size_t>(i)]->m_flags &=
                ~(P2Contact::e_toiFlag | P2Contact::e_islandFlag);
        }
        for (int i = 0; i < island.m_jointCount; ++i)
            island.m_joints[static_cast<std::size_t>(i)]->m_islandFlag = false;
        // The moved boxes may overlap new neighbours; finding them now lets the next round
        // consider those contacts within the same step.
        m_contactManager.findNewContacts();
    }
}

// Goes by the broad phase's boxes alone, so the callback may be given a fixture whose shape lies
// outside the queried box. The world is locked meanwhile, and bodies cannot be created or
// destroyed from the callback.
void P2World::queryAABB(QueryCallback callback, const P2AABB& aabb) {
    IBroadPhase* broadPhase = m_contactManager.m_broadPhase;
    auto wrapper = [&](P2DynamicTreeNode* proxy) -> bool {
        return callback(static_cast<P2Fixture*>(broadPhase->getUserData(proxy)));
    };
    Lock lock(this);
    broadPhase->query(wrapper, aabb);
}

void P2World::queryShape(QueryCallback callback, const P2Shape& shape, const P2Transform* transform) {
    P2Transform identity;
    identity.setIdentity();
    // A null transform means that the shape's coordinates are world coordinates already.
    const P2Transform& xf = transform ? *transform : identity;
    IBroadPhase* broadPhase = m_contactManager.m_broadPhase;
    auto wrapper = [&](P2DynamicTreeNode* proxy) -> bool {
        P2Fixture* fixture = static_cast<P2Fixture*>(broadPhase->getUserData(proxy));
        if (P2Shape::testOverlap(shape, xf, *fixture->getShape(), fixture->getBody()->getTransform())) {
            return callback(fixture);
        }
        // A miss answers true so that the query goes on; only the callback can end it.
        return true;
    };
    P2AABB aabb;
    shape.computeAABB(aabb, xf);
    Lock lock(this);
    broadPhase->query(wrapper, aabb);
}

void P2World::queryPoint(QueryCallback callback, const P2Vec2& p) {
    IBroadPhase* broadPhase = m_contactManager.m_broadPhase;
    auto wrapper = [&](P2DynamicTreeNode* proxy) -> bool {
        P2Fixture* fixture = static_cast<P2Fixture*>(broadPhase->getUserData(proxy));
        if (fixture->testPoint(p)) return callback(fixture);
        return true;
    };
    // The broad phase is asked with a small box around the point, since it takes an area;
    // testPoint then decides exactly for each candidate.
    const double s = P2Settings::p2_linearSlop;
    Lock lock(this);
    broadPhase->query(wrapper, P2AABB(P2Vec2(p.x - s, p.y - s), P2Vec2(p.x + s, p.y + s)));
}

void P2World::rayCast(RayCastCallback callback, const P2Vec2& point1, const P2Vec2& point2) {
    IBroadPhase* broadPhase = m_contactManager.m_broadPhase;
    P2RayCastOutput output;
    auto wrapper = [&](const P2RayCastInput& input, P2DynamicTreeNode* proxy) -> double {
        P2Fixture* fixture = static_cast<P2Fixture*>(broadPhase->getUserData(proxy));
        if (fixture->rayCast(output, input)) {
            const double f = output.fraction;
            // The hit point lies the given fraction along the ray: from (0, 0) to (10, 0), a
            // fraction of 0.25 gives (2.5, 0). What the callback returns goes back to the broad
            // phase as the new length limit.
            const P2Vec2 point((1.0 - f) * point1.x + f * point2.x, (1.0 - f) * point1.y + f * point2.y);
            return callback(fixture, point, output.normal, f);
        }
        // A miss leaves the ray as long as it was.
        return input.maxFraction;
    };
    Lock lock(this);
    broadPhase->rayCast(wrapper, P2RayCastInput(point1, point2, 1.0));
}

P2Fixture* P2World::rayCastOne(const P2Vec2& point1, const P2Vec2& point2) {
    P2Fixture* result = nullptr;
    rayCast(
        [&](P2Fixture* fixture, const P2Vec2&, const P2Vec2&, double fraction) {
            result = fixture;
            // Returning the fraction cuts the ray off at this hit, so later hits can only be
            // nearer and the last one stored is the nearest. Without any hit the result stays
            // null.
            return fraction;
        },
        point1, point2);
    return result;
}

std::vector<P2Fixture*> P2World::rayCastAll(const P2Vec2& point1, const P2Vec2& point2) {
    std::vector<P2Fixture*> result;
    rayCast(
        [&](P2Fixture* fixture, const P2Vec2&, const P2Vec2&, double) {
            result.push_back(fixture);
            // Keeps the ray at full length so that no hit hides another. The fixtures come in the
            // order the broad phase meets them, not sorted by distance.
            return 1.0;
        },
        point1, point2);
    return result;
}

// Clears the drawer's sprite once and then draws the layers its flags ask for, later ones on top.
// Without a drawer it does nothing, whereas drawJoint and drawShape throw in that case.
void P2World::drawDebugData() {
    if (m_debugDraw == nullptr) return;
    if (m_debugDraw->m_sprite) m_debugDraw->m_sprite->clear();
    const int flags = m_debugDraw->getFlags();
    P2Color color(0, 0, 0);
    if (flags & P2DebugDraw::e_shapeBit) {
        for (P2Body* b = m_bodyList; b; b = b->m_next) {
            const P2Transform& xf = b->m_xf;
            for (P2Fixture* f = b->getFixtureList(); f; f = f->m_next) {
                // The order of the tests matters: an inactive body gets the inactive colour
                // whatever its type, and the sleeping colour is left for dynamic bodies.
                if (!b->isActive()) {
                    color.set(0.5, 0.5, 0.3);
                } else if (b->getType() == P2Body::p2_staticBody) {
                    color.set(0.5, 0.9, 0.5);
                } else if (b->getType() == P2Body::p2_kinematicBody) {
                    color.set(0.5, 0.5, 0.9);
                } else if (!b->isAwake()) {
                    color.set(0.6, 0.6, 0.6);
                } else {
                    color.set(0.9, 0.7, 0.7);
                }
                drawShape(*f->getShape(), xf, color);
            }
        }
    }
    if (flags & P2DebugDraw::e_jointBit) {
        for (P2Joint* j = m_jointList; j; j = j->m_next) drawJoint(j);
    }
    if (flags & P2DebugDraw::e_controllerBit) {
        for (P2Controller* c = m_controllerList; c; c = c->m_next) c->draw(*m_debugDraw);
    }
    if (flags & P2DebugDraw::e_pairBit) {
        color.set(0.3, 0.9, 0.9);
        for (P2Contact* c = m_contactList; c; c = c->getNext()) {
            const P2Vec2 cA = c->getFixtureA()->getAABB().getCenter();
            const P2Vec2 cB = c->getFixtureB()->getAABB().getCenter();
            m_debugDraw->drawSegment(cA, cB, color);
        }
    }
    if (flags & P2DebugDraw::e_aabbBit) {
        IBroadPhase* bp = m_contactManager.m_broadPhase;
        std::vector<P2Vec2> vs(4);
        for (P2Body* b = m_bodyList; b; b = b->getNext()) {
            if (!b->isActive()) continue;
            for (P2Fixture* f = b->getFixtureList(); f; f = f->getNext()) {
                if (f->m_proxy == nullptr) continue;
                // Shows the enlarged box held by the broad phase, not the tighter one the fixture
                // keeps, because the former decides which pairs are found.
                const P2AABB& aabb = bp->getFatAABB(f->m_proxy);
                vs[0].set(aabb.lowerBound.x, aabb.lowerBound.y);
                vs[1].set(aabb.upperBound.x, aabb.lowerBound.y);
                vs[2].set(aabb.upperBound.x, aabb.upperBound.y);
                vs[3].set(aabb.lowerBound.x, aabb.upperBound.y);
                m_debugDraw->drawPolygon(vs, 4, color);
            }
        }
    }
    if (flags & P2DebugDraw::e_centerOfMassBit) {
        for (P2Body* b = m_bodyList; b; b = b->m_next) {
            // Joins the body's rotation with its centre of mass, so the axes are drawn there and
            // not at the body's origin.
            s_xf.R = b->m_xf.R;
            s_xf.position = b->getWorldCenter();
            m_debugDraw->drawTransform(s_xf);
        }
    }
}

void P2World::drawJoint(P2Joint* joint) {
    if (m_debugDraw == nullptr) throw std::logic_error("the world has no debug drawer");
    P2Body* b1 = joint->getBodyA();
    P2Body* b2 = joint->getBodyB();
    const P2Vec2 x1 = b1->m_xf.position;
    const P2Vec2 x2 = b2->m_xf.position;
    const P2Vec2 p1 = joint->getAnchorA();
    const P2Vec2 p2 = joint->getAnchorB();
    switch (joint->m_type) {
        case P2Joint::e_distanceJoint:
        case P2Joint::e_mouseJoint:
            m_debugDraw->drawSegment(p1, p2, s_jointColor);
            break;
        case P2Joint::e_pulleyJoint: {
            // Drawn as a rope: from each ground anchor down to its body's anchor, with a line
            // between the two ground anchors.
            const P2Vec2 s1 = joint->getGroundAnchorA();
            const P2Vec2 s2 = joint->getGroundAnchorB();
            m_debugDraw->drawSegment(s1, p1, s_jointColor);
            m_debugDraw->drawSegment(s2, p2, s_jointColor);
            m_debugDraw->drawSegment(s1, s2, s_jointColor);
            break;
        }
        default:
            // The line from a body's origin to its anchor is left out for the ground body, whose
            // origin has nothing to do with the joint.
            if (b1 != m_groundBody) m_debugDraw->drawSegment(x1, p1, s_jointColor);
            m_debugDraw->drawSegment(p1, p2, s_jointColor);
            if (b2 != m_groundBody) m_debugDraw->drawSegment(x2, p2, s_jointColor);
    }
}

void P2World::drawShape(const P2Shape& shape, const P2Transform& xf, const P2Color& color) {
    if (m_debugDraw == nullptr) throw std::logic_error("the world has no debug drawer");
    switch (shape.m_type) {
        case P2Shape::e_circleShape: {
            const auto& circle = static_cast<const P2CircleShape&>(shape);
            const P2Vec2 center = P2Math::mulX(xf, circle.m_p);
            // The rotation's first column is passed as the axis, so a drawn circle can show how
            // far it has turned.
            m_debugDraw->drawSolidCircle(center, circle.m_radius, xf.R.col1, color);
            break;
        }
        case P2Shape::e_polygonShape: {
            const auto& poly = static_cast<const P2PolygonShape&>(shape);
            const int vertexCount = poly.getVertexCount();
            std::vector<P2Vec2> vertices(static_cast<std::size_t>(vertexCount));
            for (int i = 0; i < vertexCount; ++i) {
                vertices[static_cast<std::size_t>(i)] =
                    P2Math::mulX(xf, poly.m_vertices[static_cast<std::size_t>(i)]);
            }
            m_debugDraw->drawSolidPolygon(vertices, vertexCount, color);
            break;
        }
        case P2Shape::e_edgeShape: {
            const auto& edge = static_cast<const P2EdgeShape&>(shape);
            m_debugDraw->drawSegment(P2Math::mulX(xf, edge.getVertex1()), P2Math::mulX(xf, edge.getVertex2()),
                                     color);
            break;
        }
        // Shapes of other types are passed over without an error.
        default:
            break;
    }
}

}  // namespace physics

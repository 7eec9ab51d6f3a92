#pragma once

#include <memory>
#include <stdexcept>
#include <vector>

#include "physics/collision/P2AABB.h"
#include "physics/common/P2FunctionRef.h"
#include "physics/common/math/P2Sweep.h"
#include "physics/common/math/P2Transform.h"
#include "physics/common/math/P2Vec2.h"
#include "physics/dynamics/P2ContactManager.h"
#include "physics/dynamics/P2Island.h"
#include "physics/dynamics/P2TimeStep.h"
#include "physics/dynamics/contacts/P2ContactSolver.h"

namespace physics {

class IBroadPhase;
class P2Body;
class P2BodyDef;
class P2Color;
class P2Contact;
class P2ContactFilter;
class P2ContactListener;
class P2Controller;
class P2DebugDraw;
class P2DestructionListener;
class P2Fixture;
class P2Joint;
class P2JointDef;
class P2Shape;

/// The physics world: owns bodies, fixtures, joints, contacts and controllers and steps them.
/// Lengths in physics units, angles in radians, time in seconds. Locked while it steps.
class P2World {
public:
    static constexpr int e_newFixture = 1;
    static constexpr int e_locked = 2;

    /// Class-wide switches (all worlds): warm starting on, continuous collision off at start.
    static bool m_warmStarting;
    static bool m_continuousPhysics;
    /// The colour debug drawing draws joints in.
    static P2Color s_jointColor;
    /// Called with the operation's name when a change is asked for while the world is locked;
    /// the change is refused either way. The default prints a line to stderr.
    static void (*s_lockedChangeHook)(const char* operation);
    /// Puts the class-wide switches, the joint colour and the locked-change hook back to their start
    /// values.
    static void resetStatics();

    /// Locks the world while code from outside the physics runs inside one of its walks (the step,
    /// a query's, ray cast's or split's callback, a listener told in the middle of a walk, a
    /// contact register's function) and unlocks it after, also when that code throws: what a
    /// locked world refuses is refused then, so nothing the walk holds goes. A world locked
    /// already (by an outer walk, or its flags written) stays locked when this ends, unless
    /// `unlockAfter` (the step's, which always leaves it unlocked); while any lock is held,
    /// `heldLocks` counts it.
    class Lock {
    public:
        explicit Lock(P2World* world, bool unlockAfter = false)
            : m_world(world), m_set(world && (unlockAfter || !world->isLocked())) {
            if (!m_world) return;
            m_world->m_flags |= e_locked;
            ++m_world->m_heldLocks;
        }
        ~Lock() {
            if (!m_world) return;
            --m_world->m_heldLocks;
            if (m_set) m_world->m_flags &= ~e_locked;
        }
        Lock(const Lock&) = delete;
        Lock& operator=(const Lock&) = delete;

    private:
        P2World* m_world;
        bool m_set;
    };
    /// How many walks hold the world locked (see Lock): while any does, it must stay locked.
    int heldLocks() const { return m_heldLocks; }

    using QueryCallback = P2FunctionRef<bool(P2Fixture*)>;
    using RayCastCallback =
        P2FunctionRef<double(P2Fixture*, const P2Vec2& point, const P2Vec2& normal, double fraction)>;

    /// Screen bounds (physics units) against which bodies are (de)activated; null until set.
    P2AABB* m_aabb = nullptr;
    /// What keeps `m_aabb` alive when the world shares the box with the code that set it; empty
    /// when the box was given by plain pointer.
    std::shared_ptr<P2AABB> m_heldAabb;
    int m_flags = 0;
    P2ContactManager m_contactManager;
    P2ContactSolver m_contactSolver;
    P2Island m_island;
    P2Body* m_bodyList = nullptr;
    P2Joint* m_jointList = nullptr;
    P2Contact* m_contactList = nullptr;
    int m_bodyCount = 0;
    int m_contactCount = 0;
    int m_jointCount = 0;
    P2Controller* m_controllerList = nullptr;
    int m_controllerCount = 0;
    /// Gravity (physics units / s^2), the vector `m_heldGravity` keeps: the world's own, or one
    /// it shares with the code that set it (later changes of that vector are followed).
    P2Vec2* m_gravity;
    std::shared_ptr<P2Vec2> m_heldGravity;
    bool m_allowSleep;
    P2Body* m_groundBody = nullptr;
    P2DestructionListener* m_destructionListener = nullptr;
    P2DebugDraw* m_debugDraw = nullptr;
    double m_inv_dt0 = 0.0;

    /// Starts with a gravity vector of its own, a copy of `gravity`.
    P2World(const P2Vec2& gravity, bool doSleep);
    /// Starts sharing `gravity` (not null).
    P2World(std::shared_ptr<P2Vec2> gravity, bool doSleep);
    ~P2World();
    P2World(const P2World&) = delete;
    P2World& operator=(const P2World&) = delete;

    void setDestructionListener(P2DestructionListener* listener) { m_destructionListener = listener; }
    /// The step asks the filter and tells the listener of every pair: neither may be null.
    void setContactFilter(P2ContactFilter* filter) {
        if (filter == nullptr) throw std::invalid_argument("the contact filter cannot be null");
        m_contactManager.m_contactFilter = filter;
    }
    void setContactListener(P2ContactListener* listener) {
        if (listener == nullptr) throw std::invalid_argument("the contact listener cannot be null");
        m_contactManager.m_contactListener = listener;
    }
    /// The drawer debug drawing goes through (null for none); a drawer that ends takes itself
    /// out of the worlds it draws for.
    void setDebugDraw(P2DebugDraw* debugDraw);
    /// Installs another broad phase and moves every fixture's proxy into it (the old proxies
    /// stay where they were). See P2ContactManager::setBroadPhase for what it refuses.
    void setBroadPhase(std::shared_ptr<IBroadPhase> broadPhase);
    void validate() const;
    int getProxyCount() const;
    /// Null while the world is locked.
    P2Body* createBody(const P2BodyDef& def);
    /// A body of this world made from the definition but linked into none of its lists (as
    /// the body's constructor leaves it); the world keeps it with its other bodies.
    P2Body* makeUnlistedBody(const P2BodyDef& def);
    /// Removes the body with its joints, contacts and fixtures; refused while locked. The body
    /// object stays valid (inert) until the world is destroyed. A body in no list of the world
    /// leaves the body count alone.
    void destroyBody(P2Body* body);
    /// Null for a type outside the nine joint types; see P2Joint::create for what it throws
    /// (nothing is linked then). Does not wake the bodies.
    P2Joint* createJoint(const P2JointDef& def);
    /// Unlinks the joint and wakes both bodies; the object stays valid (inert) until the world
    /// is destroyed. A joint already destroyed is left alone.
    void destroyJoint(P2Joint* joint);
    /// Links the controller at the head of the list; one that another world lists leaves that
    /// world first, and one this world lists already stays where it is.
    P2Controller* addController(P2Controller* c);
    /// Whether the controller is in this world's list.
    bool listsController(const P2Controller* c) const;
    /// Unlinks a controller this world lists (any other is left alone). It keeps its `m_world`
    /// while this world lives and may join it again; another world's `createController` refuses
    /// it meanwhile.
    void removeController(P2Controller* c);
    /// Throws std::logic_error "Controller can only be a member of one world" for another
    /// world's controller.
    P2Controller* createController(P2Controller* controller);
    void destroyController(P2Controller* controller);
    void setWarmStarting(bool flag) { m_warmStarting = flag; }
    void setContinuousPhysics(bool flag) { m_continuousPhysics = flag; }
    int getBodyCount() const { return m_bodyCount; }
    /// Bodies and joints the world holds, destroyed ones included: what its counts can reach.
    int heldBodyCount() const { return static_cast<int>(m_bodies.size()); }
    int heldJointCount() const { return static_cast<int>(m_joints.size()); }
    int getJointCount() const { return m_jointCount; }
    int getContactCount() const { return m_contactCount; }
    /// Shares the vector (not null): later changes of it are followed.
    void setGravity(std::shared_ptr<P2Vec2> gravity);
    /// A new gravity vector of the world's own, a copy of `gravity`.
    void setGravity(const P2Vec2& gravity);
    P2Vec2& getGravity() { return *m_gravity; }
    const std::shared_ptr<P2Vec2>& getSharedGravity() const { return m_heldGravity; }
    P2Body* getGroundBody() const { return m_groundBody; }
    /// Advances the world by dt seconds with at most kMaxIterations passes of each solver.
    /// Refused while a walk holds the world locked (a step would change what the walk holds).
    void step(double dt, int velocityIterations, int positionIterations);
    static constexpr int kMaxIterations = 1000;
    void clearForces();
    void drawDebugData();
    // The queries and ray casts run their callbacks with the world locked (see Lock): a callback
    // can create or destroy no body or fixture while the search runs.
    void queryAABB(QueryCallback callback, const P2AABB& aabb);
    /// A null transform places the shape at the origin without rotation.
    void queryShape(QueryCallback callback, const P2Shape& shape, const P2Transform* transform = nullptr);
    void queryPoint(QueryCallback callback, const P2Vec2& p);
    void rayCast(RayCastCallback callback, const P2Vec2& point1, const P2Vec2& point2);
    P2Fixture* rayCastOne(const P2Vec2& point1, const P2Vec2& point2);
    std::vector<P2Fixture*> rayCastAll(const P2Vec2& point1, const P2Vec2& point2);
    P2Body* getBodyList() const { return m_bodyList; }
    P2Joint* getJointList() const { return m_jointList; }
    P2Contact* getContactList() const { return m_contactList; }
    bool isLocked() const { return (m_flags & e_locked) != 0; }
    /// Builds and solves the islands, starting from clear island flags on bodies, contacts and
    /// joints.
    void solve(const P2TimeStep& step);
    void solveTOI(const P2TimeStep& step);
    /// Draw one joint or shape through the debug drawer; nothing when none is set.
    void drawJoint(P2Joint* joint);
    void drawShape(const P2Shape& shape, const P2Transform& xf, const P2Color& color);
    /// Keeps a reference: later changes of the box's corners are seen by the world. The caller
    /// keeps the box alive while the world uses it.
    void setScreenBounds(P2AABB* aabb) {
        m_aabb = aabb;
        m_heldAabb.reset();
    }
    /// Shares the box (null for none): the world keeps it alive while it uses it.
    void setScreenBounds(std::shared_ptr<P2AABB> aabb) {
        m_aabb = aabb.get();
        m_heldAabb = std::move(aabb);
    }
    P2AABB* getScreenBounds() const { return m_aabb; }
    /// The screen bounds, sharing what keeps them alive (nothing when given by plain pointer).
    std::shared_ptr<P2AABB> getSharedScreenBounds() const {
        return std::shared_ptr<P2AABB>(m_heldAabb, m_aabb);
    }

    /// `solve` within `step`, whose contact update has just cleared the contacts' island flags
    /// (saving a second walk over every contact).
    void solveAfterCollide(const P2TimeStep& step);
    /// Reports a refused change made while locked (see s_lockedChangeHook).
    void refuseLocked(const char* operation) const;

    /// Memory for a new fixture: a destroyed one's, made new, else fresh (and the world's).
    P2Fixture* newFixture();
    /// Takes back a fixture its body has let go (unlinked, proxy destroyed): its shape goes and
    /// its memory, made new with the next serial (odd while it waits), waits for `newFixture`,
    /// so that a holder of the old pointer reads valid memory until the world goes. It keeps
    /// pointing at its last body, which the world keeps too.
    void retireFixture(P2Fixture* fixture);

    // Working state of `solve`, reused from step to step; each step writes an entry before it
    // reads it.
    std::vector<P2Body*> s_stack;
    // Working state of `step` and `solveTOI`, shared by every world: each step refills the time
    // steps, and the queue is written before it is read. A world that goes clears its bodies
    // from the queue.
    static std::vector<P2Body*> s_queue;
    static P2TimeStep s_timestep2;
    static P2TimeStep s_timestep;
    /// The sweeps of the two bodies of a time-of-impact event before they are advanced, put back
    /// when the contact turns out disabled; rewritten by every event.
    static P2Sweep s_backupA;
    static P2Sweep s_backupB;
    /// Where debug drawing draws a body's centre of mass: its rotation and its world centre.
    static P2Transform s_xf;

private:
    int m_heldLocks = 0;
    /// The drawer whose list of worlds names this one (see setDebugDraw).
    P2DebugDraw* m_drawnBy = nullptr;
    friend class P2DebugDraw;
    std::vector<std::unique_ptr<P2Body>> m_bodies;
    std::vector<std::unique_ptr<P2Joint>> m_joints;
    /// Every fixture the world has made: the world owns them, whatever a script does to its
    /// bodies' lists.
    std::vector<std::unique_ptr<P2Fixture>> m_fixtures;
    std::vector<P2Fixture*> m_spareFixtures;
    /// Every controller whose `m_world` is this world, listed or removed: when the world ends
    /// they name it no more. A controller that ends first leaves this list.
    std::vector<P2Controller*> m_controllersNamingThis;
    friend class P2Controller;
};

}  // namespace physics

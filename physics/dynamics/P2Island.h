#pragma once
#include <memory>
#include <vector>

#include "physics/dynamics/P2ContactImpulse.h"

namespace physics {

class P2Body;
class P2Contact;
class P2ContactListener;
class P2ContactSolver;
class P2Joint;
class P2TimeStep;
class P2Vec2;

/// Bodies connected by touching contacts and joints, solved as one unit. Reused per island.
class P2Island {
public:
    P2ContactListener* m_listener = nullptr;
    P2ContactSolver* m_contactSolver = nullptr;
    std::vector<P2Body*> m_bodies;
    std::vector<P2Contact*> m_contacts;
    std::vector<P2Joint*> m_joints;
    int m_bodyCount = 0;
    int m_jointCount = 0;
    int m_contactCount = 0;
    int m_bodyCapacity = 0;
    int m_contactCapacity = 0;
    int m_jointCapacity = 0;
    /// The impulses `report` hands the listener, refilled for every contact; shared by every
    /// island and valid only during a `postSolve` call.
    static P2ContactImpulse s_impulse;
    /// The listener and solver a script handed to `initialize`, held while the island uses them.
    std::shared_ptr<void> m_heldListener, m_heldSolver;

    /// Readies the island for up to the given numbers of bodies, contacts and joints (each from 0
    /// to kMaxCapacity).
    void initialize(int bodyCapacity, int contactCapacity, int jointCapacity, P2ContactListener* listener,
                    P2ContactSolver* contactSolver);
    static constexpr int kMaxCapacity = 1 << 22;
    void clear() {
        m_bodyCount = 0;
        m_contactCount = 0;
        m_jointCount = 0;
    }
    /// One island of the discrete step; gravity in physics units per second squared.
    void solve(const P2TimeStep& step, const P2Vec2& gravity, bool allowSleep);
    /// One island of a time-of-impact event (no gravity, forces or damping).
    void solveTOI(const P2TimeStep& subStep);
    void report();
    void addBody(P2Body* body);
    void addContact(P2Contact* contact);
    void addJoint(P2Joint* joint);

private:
    void integratePositions(const P2TimeStep& step);
    void synchronizeStale();
    /// Position passes over contacts (at contactBaumgarte) and joints until both are within
    /// tolerance or the passes run out; leaves every transform matching its sweep.
    void solvePositions(int iterations, double contactBaumgarte);
};

}  // namespace physics

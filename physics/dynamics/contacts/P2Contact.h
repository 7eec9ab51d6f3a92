#pragma once

#include <cstdint>

#include "physics/collision/P2Manifold.h"
#include "physics/collision/P2TOIInput.h"

namespace physics {

class P2Body;
class P2Contact;
class P2ContactListener;
class P2Fixture;
class P2Sweep;
class P2WorldManifold;

/// Node linking a contact into one body's contact list.
class P2ContactEdge {
public:
    P2Body* other = nullptr;
    P2Contact* contact = nullptr;
    P2ContactEdge* prev = nullptr;
    P2ContactEdge* next = nullptr;
};

/// A pair of fixtures whose fat boxes overlap: manifolds, flags, list links and the contact key.
class P2Contact {
public:
    static constexpr int e_sensorFlag = 1;
    static constexpr int e_continuousFlag = 2;
    static constexpr int e_islandFlag = 4;
    static constexpr int e_toiFlag = 8;
    static constexpr int e_touchingFlag = 16;
    static constexpr int e_enabledFlag = 32;
    static constexpr int e_filterFlag = 64;

    /// The time-of-impact input every `computeTOI` fills and hands on; its proxies hold no shape
    /// between calls.
    static P2TOIInput s_input;

    int m_flags = 0;
    /// Counts the lives of this memory: the factory pools a destroyed contact for a later pair,
    /// and a holder tells the two apart by it. Odd while pooled.
    std::uint64_t m_serial = 0;
    P2Contact* m_prev = nullptr;
    /// Next contact of the world's list, or of the factory's pool while pooled.
    P2Contact* m_next = nullptr;
    P2ContactEdge m_nodeA;
    P2ContactEdge m_nodeB;
    P2Fixture* m_fixtureA = nullptr;
    P2Fixture* m_fixtureB = nullptr;
    P2Manifold* m_manifold;
    P2Manifold* m_oldManifold;
    /// Time of impact cached by the continuous pass while e_toiFlag is set.
    double m_toi = 0.0;
    /// Contact key given when the contact begins touching (see P2ContactListener::assignKey).
    int key = 0;
    /// The key this contact holds from beginning to end of touching, -1 for none (`key` may be
    /// written by name meanwhile).
    int heldKey = -1;
    /// Its fixtures' serials when `reset` took them: pooled and handed out again, the contact
    /// stays the same contact to a holder, who finds it destroyed only while a fixture it names
    /// is gone (its memory spare or another fixture's).
    std::uint64_t m_fixtureSerials[2] = {0, 0};

    P2Contact();
    /// A contact that goes lets go of its key.
    virtual ~P2Contact();
    P2Contact(const P2Contact&) = delete;
    P2Contact& operator=(const P2Contact&) = delete;

    P2Manifold* getManifold() const { return m_manifold; }
    void getWorldManifold(P2WorldManifold& worldManifold) const;
    bool isTouching() const { return (m_flags & e_touchingFlag) == e_touchingFlag; }
    bool isContinuous() const { return (m_flags & e_continuousFlag) == e_continuousFlag; }
    void setSensor(bool flag) { setFlag(e_sensorFlag, flag); }
    bool isSensor() const { return (m_flags & e_sensorFlag) == e_sensorFlag; }
    void setEnabled(bool flag) { setFlag(e_enabledFlag, flag); }
    bool isEnabled() const { return (m_flags & e_enabledFlag) == e_enabledFlag; }
    P2Contact* getNext() const { return m_next; }
    P2Fixture* getFixtureA() const { return m_fixtureA; }
    P2Fixture* getFixtureB() const { return m_fixtureB; }
    void flagForFiltering() { m_flags |= e_filterFlag; }
    /// Whether m is one of the two manifolds the contact holds (m_manifold and m_oldManifold
    /// point at them).
    bool ownsManifold(const P2Manifold* m) const { return m == &m_manifoldStore[0] || m == &m_manifoldStore[1]; }

    /// Puts the contact into its initial state for a pair (fixtures in the class's order).
    virtual void reset(P2Fixture* fixtureA, P2Fixture* fixtureB);
    /// Recomputes the manifold, carries impulses over by key and reports touching changes.
    void update(P2ContactListener& listener);
    /// Recomputes m_manifold for the bodies' current transforms.
    virtual void evaluate() {}
    /// Time of impact in [0, 1] of the two shapes along the sweeps.
    double computeTOI(const P2Sweep& sweepA, const P2Sweep& sweepB);

private:
    void setFlag(int flag, bool on) {
        if (on) {
            m_flags |= flag;
        } else {
            m_flags &= ~flag;
        }
    }
    void computeContinuous();
    P2Manifold m_manifoldStore[2];
};

}  // namespace physics

#pragma once
#include <vector>

namespace physics {

class P2Contact;
class P2ContactImpulse;
class P2Manifold;

/// Hears contacts begin and end touching, before solving and after. The base gives every
/// beginning contact a key that no other touching contact holds, and files it with the owners of
/// the two fixtures (P2ContactActor user data), or lets a region take in the actor that entered
/// it. A key comes back for reuse when its contact ends.
class P2ContactListener {
public:
    /// The lowest key never handed out; reset only with the runtime, when no world is alive.
    static int KEY_LOCK;
    /// Keys of ended contacts, handed out again before new ones (last freed first).
    static std::vector<int> freeKeys;
    static P2ContactListener p2_defaultListener;

    virtual ~P2ContactListener() = default;
    virtual void beginContact(P2Contact* contact);
    virtual void endContact(P2Contact* contact);
    virtual void preSolve(P2Contact* contact, const P2Manifold& oldManifold) {}
    virtual void postSolve(P2Contact* contact, const P2ContactImpulse& impulse) {}

    /// Gives the contact a key that no touching contact holds.
    static void assignKey(P2Contact* contact);
    /// Returns the contact's key for reuse; a contact that holds none is left alone.
    static void releaseKey(P2Contact* contact);
    /// The key the next beginning contact gets.
    static int nextKey() { return freeKeys.empty() ? KEY_LOCK : freeKeys.back(); }
    static void resetKeys() {
        KEY_LOCK = 0;
        freeKeys.clear();
    }
};

}  // namespace physics

#pragma once

namespace physics {

class P2Contact;
class P2ContactImpulse;
class P2Manifold;

/// Hears contacts begin and end touching, before solving and after. The base gives every
/// beginning contact a key from a counter that runs 0 to kMaxKey and round again, and files it
/// with the owners of the two fixtures (P2ContactActor user data), or lets a region take in the
/// actor that entered it.
class P2ContactListener {
public:
    static constexpr int kMaxKey = 5000;
    /// The next key to give out (one past kMaxKey gives 0); never reset while the program runs,
    /// except with the runtime.
    static int KEY_LOCK;
    static P2ContactListener p2_defaultListener;

    virtual ~P2ContactListener() = default;
    virtual void beginContact(P2Contact* contact);
    virtual void endContact(P2Contact* contact);
    virtual void preSolve(P2Contact* contact, const P2Manifold& oldManifold) {}
    virtual void postSolve(P2Contact* contact, const P2ContactImpulse& impulse) {}

    /// Gives the contact the counter's next key. A key still held by a touching contact is
    /// passed over (so two touching contacts never share one, which would mix up what the
    /// owners file under it) unless every key is held.
    static void assignKey(P2Contact* contact);
    /// Lets go of the key the contact holds (its touching ended, or it goes); a contact that
    /// holds none is left alone.
    static void releaseKey(P2Contact* contact);
    /// The key the next beginning contact gets.
    static int nextKey();
    /// Number of keys held by touching contacts.
    static int heldKeyCount();
    static void resetKeys();
};

}  // namespace physics

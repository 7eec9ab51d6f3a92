#pragma once

namespace physics {

class P2Contact;
class P2ContactImpulse;
class P2Manifold;

/// Hears contacts begin and end touching, before solving and after. The base gives every
/// beginning contact its key (0..5000, then 0 again) and files it with the owners of the two
/// fixtures (P2ContactActor user data), or lets a region take in the actor that entered it.
class P2ContactListener {
public:
    /// The next contact key to hand out; reset only with the runtime, when no world is alive.
    static int KEY_LOCK;
    static P2ContactListener p2_defaultListener;

    virtual ~P2ContactListener() = default;
    virtual void beginContact(P2Contact* contact);
    virtual void endContact(P2Contact* contact);
    virtual void preSolve(P2Contact* contact, const P2Manifold& oldManifold) {}
    virtual void postSolve(P2Contact* contact, const P2ContactImpulse& impulse) {}

    /// Gives the contact the next key.
    static void assignKey(P2Contact* contact);
};

}  // namespace physics

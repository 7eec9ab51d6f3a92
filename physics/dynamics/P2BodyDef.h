#pragma once

#include <memory>

#include "physics/common/math/P2Vec2.h"

namespace physics {

class P2UserData;

/// Description a body is made from (physics units, radians, seconds).
class P2BodyDef {
public:
    /// The position the definition gives.
    const P2Vec2& getPosition() const { return sharedPosition ? *sharedPosition : position; }
    /// The linear velocity the definition gives.
    const P2Vec2& getLinearVelocity() const { return sharedLinearVelocity ? *sharedLinearVelocity : linearVelocity; }

    /// P2Body::p2_staticBody (0), p2_kinematicBody (1) or p2_dynamicBody (2).
    int type = 0;
    P2Vec2 position;
    /// When set, the position is this vector, shared with another holder (the body a definition
    /// was taken from), and `position` is not read.
    std::shared_ptr<P2Vec2> sharedPosition;
    double angle = 0.0;
    P2Vec2 linearVelocity;
    /// When set, the linear velocity is this vector, shared with whoever gave it, and
    /// `linearVelocity` is not read.
    std::shared_ptr<P2Vec2> sharedLinearVelocity;
    double angularVelocity = 0.0;
    double linearDamping = 0.0;
    double angularDamping = 0.0;
    bool allowSleep = true;
    bool awake = true;
    bool fixedRotation = false;
    bool bullet = false;
    bool active = true;
    P2UserData* userData = nullptr;
    /// What an owner outside the physics keeps alive for `userData` while the definition holds it
    /// (copies share it); the physics never reads it.
    std::shared_ptr<void> m_heldUserData;
    double inertiaScale = 1.0;
    /// Collision group of the body.
    int groupID = 3;
    bool ignoreGravity = false;
    /// Carried for the owner, who gives it to the body's fixtures.
    double friction = 0.0;
    double bounciness = 0.0;
    /// Mass and rotational inertia the owner sets on the body after creating it.
    double mass = 0.0;
    double aMass = 0.0;
};

}  // namespace physics

#pragma once

namespace physics {

class P2Body;
class P2UserData;

/// Base of the joint definitions.
class P2JointDef {
public:
    virtual ~P2JointDef() = default;
    /// Joint type code (P2Joint::e_...Joint).
    int type = 0;
    P2UserData* userData = nullptr;
    P2Body* bodyA = nullptr;
    P2Body* bodyB = nullptr;
    /// Whether the two bodies still collide with each other.
    bool collideConnected = false;
};

}  // namespace physics

#pragma once

#include <memory>

namespace physics {

class P2Body;
class P2UserData;

/// Base of the joint definitions: what every joint is made from.
class P2JointDef {
public:
    /// Text the engine keeps for a centred anchor; nothing reads it.
    static constexpr const char* CENTER = "center";

    virtual ~P2JointDef() = default;
    /// Joint type code (P2Joint::e_...Joint); each definition class sets its own.
    int type = 0;
    P2UserData* userData = nullptr;
    /// What an owner outside the physics keeps alive for `userData` while the definition holds it
    /// (copies share it); the physics never reads it.
    std::shared_ptr<void> m_heldUserData;
    P2Body* bodyA = nullptr;
    P2Body* bodyB = nullptr;
    /// What an owner outside the physics keeps alive for the bodies (and a gear definition's
    /// joints) while the definition holds them (copies share it); the physics never reads it.
    std::shared_ptr<void> m_held;
    /// Whether the two bodies still collide with each other.
    bool collideConnected = false;
    /// The joint's ID as the scene data gives it.
    int ID = 0;
    /// IDs of the actors whose bodies become bodyA and bodyB (scene data; -1: no second actor).
    int actor1 = 0;
    int actor2 = 0;
    /// The local anchors a definition of the scene data leaves unset (null by name): bit 0 the
    /// first body's, bit 1 the second's. The physics never reads it; by name, no joint is made
    /// while one is unset, and `initialize` or writing an anchor sets it.
    unsigned anchorsUnset = 0;
    static constexpr unsigned kBothAnchorsUnset = 3;
};

}  // namespace physics

#pragma once

#include <memory>

#include "physics/dynamics/P2FilterData.h"

namespace physics {

class P2Shape;
class P2UserData;

/// Description a fixture is made from; the fixture keeps copies of the shape and filter.
class P2FixtureDef {
public:
    const P2Shape* shape = nullptr;
    /// What an owner outside the physics keeps alive for `shape` while the definition holds it
    /// (copies share it); the physics never reads it.
    std::shared_ptr<void> m_heldShape;
    P2UserData* userData = nullptr;
    /// What an owner outside the physics keeps alive for `userData` while the definition holds it
    /// (copies share it); the physics never reads it.
    std::shared_ptr<void> m_heldUserData;
    double friction = 0.2;
    double restitution = 0.0;
    /// Mass per square physics unit.
    double density = 0.0;
    bool isSensor = false;
    P2FilterData filter;
    /// Collision group; -1000 stands for the body's group.
    int groupID = 3;
};

}  // namespace physics

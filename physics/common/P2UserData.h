#pragma once

#include <stdexcept>

#include "physics/common/P2ThrownText.h"

namespace physics {

/// Base of whatever an owner attaches to bodies and fixtures (the engine's actors derive from
/// it), so that the physics can tell its own kinds apart safely.
class P2UserData {
public:
    virtual ~P2UserData() = default;
};

/// Thrown when user data is taken as a class it is not; what() is "Invalid Cast".
class P2InvalidCast : public P2ThrownText {
public:
    P2InvalidCast() : P2ThrownText("Invalid Cast") {}
};

}  // namespace physics

#pragma once

#include <stdexcept>

namespace physics {

/// Base of whatever an owner attaches to bodies and fixtures (the engine's actors derive from
/// it), so that the physics can tell its own kinds apart safely.
class P2UserData {
public:
    virtual ~P2UserData() = default;
};

/// Thrown when user data is taken as a class it is not; what() is "Invalid Cast".
class P2InvalidCast : public std::logic_error {
public:
    P2InvalidCast() : std::logic_error("Invalid Cast") {}
};

}  // namespace physics

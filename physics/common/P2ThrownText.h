#pragma once

#include <stdexcept>
#include <string>

namespace physics {

/// A refusal whose text is the physics' own thrown text ("Assertion Failed", "Invalid Cast"):
/// whoever reports it to a script passes the text as it stands.
class P2ThrownText : public std::logic_error {
public:
    explicit P2ThrownText(const std::string& text) : std::logic_error(text) {}
};

}  // namespace physics

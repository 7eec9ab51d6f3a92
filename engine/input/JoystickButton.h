#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "core/Object.h"
#include "core/Class.h"
#include "core/Shared.h"
#include "core/Value.h"

namespace plindex {

/// One gamepad input (an axis direction, a hat direction or a button) parsed from its id text,
/// e.g. "0, +axis 1", "0, left hat", "0, 3".
class JoystickButton : public core::Object {
    VOSTRIK_CLASS(JoystickButton)

    static constexpr int DEVICE = 0;  ///< index of the device number in `a`
    static constexpr int TYPE = 1;    ///< index of the kind in `a`
    static constexpr int UP = 0, DOWN = 1, LEFT = 2, RIGHT = 3;
    static constexpr int AXIS = 0, HAT = 1, BUTTON = 2, BALL = 3;

    JoystickButton() = default;

    /// The id text this input was parsed from.
    std::string id;
    /// Axis: [device, AXIS, axis, +1 or -1]; hat: [device, HAT, 0 x or 1 y, -1 or +1];
    /// button: [device, BUTTON, button].
    core::ArrayOf<int> a;

    /// True when the other value is an input with the same id text.
    virtual bool equals(const core::Value& other) const;

    /// Parses an id text; numbers that do not parse read as 0.
    static core::Ref<JoystickButton> fromID(const std::string& id);

    /// The integer parse the gamepad ids and saved control lists use: leading blanks skipped, an
    /// optional sign, "0x" for hexadecimal, digits up to the first non-digit; 0 without digits.
    static int parseInt(std::string_view s);
};

}  // namespace plindex

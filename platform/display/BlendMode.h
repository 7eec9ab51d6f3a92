#pragma once
#include <string>
#include <string_view>

namespace platform {

/// How a display object's pixels combine with what lies below them.
enum class BlendMode : unsigned char {
    Normal,
    Layer,
    Add,
    Alpha,
    Darken,
    Difference,
    Erase,
    HardLight,
    Invert,
    Lighten,
    Multiply,
    Overlay,
    Screen,
    Subtract,
};

/// The lower-case name of a blend mode ("normal", "add", "hardlight", ...).
const char* blendModeName(BlendMode mode);
/// The blend mode of a lower-case name; false when the name is unknown.
bool blendModeFromName(std::string_view name, BlendMode& out);

}  // namespace platform

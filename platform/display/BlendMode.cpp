/*
 * Maps blend modes to their names and back through one table indexed by the enum's value.
 */
#include "platform/display/BlendMode.h"

#include <array>

namespace platform {

namespace {
// The order must follow the enum: Add has the value 2, so kNames[2] has to be "add".
constexpr std::array<const char*, 14> kNames = {"normal",     "layer",   "add",       "alpha",   "darken",
                                                "difference", "erase",   "hardlight", "invert",  "lighten",
                                                "multiply",   "overlay", "screen",    "subtract"};
}

const char* blendModeName(BlendMode mode) {
    return kNames[size_t(mode)];
}

// An unknown name leaves out untouched.
bool blendModeFromName(std::string_view name, BlendMode& out) {
    for (size_t i = 0; i < kNames.size(); ++i) {
        if (name == kNames[i]) {
            out = BlendMode(i);
            return true;
        }
    }
    return false;
}

}  // namespace platform

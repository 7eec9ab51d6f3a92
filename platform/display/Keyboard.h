#pragma once
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/Class.h"

namespace platform {

/// The key codes that keyboard events report, by constant name ("LEFT" 37, "SPACE" 32, "A" 65, ...).
class Keyboard : public core::Object {
    VOSTRIK_CLASS(Keyboard)
    /// The code of a constant name (exact, case included); -1 when there is no such name.
    static int codeOf(const std::string& name);
    /// Every constant name with its code, in a fixed order.
    static const std::vector<std::pair<std::string, int>>& table();
};

}  // namespace platform

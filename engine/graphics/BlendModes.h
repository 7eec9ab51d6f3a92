#pragma once
#include <optional>
#include <string>

#include "core/Class.h"
#include "platform/display/BlendMode.h"

namespace core {
class StrMap;
}

namespace plindex {

/// The blend-mode names of the game data ("add", "screen", ...) and the display blend modes
/// they stand for. Names match exactly: "Screen" and "layer" are not among them.
class BlendModes : public core::Object {
    VOSTRIK_CLASS(BlendModes)
    /// Data name to the display blend mode's lower-case name; the one table `get` reads, so an
    /// entry a script adds or changes is used.
    static core::Ref<core::StrMap> stringBlendMap;
    /// The mode of a name, or none.
    static std::optional<platform::BlendMode> get(const std::string& blendName);
    /// Puts back the thirteen names of the game data (runtime reset).
    static void resetStatics();
};

}  // namespace plindex

#pragma once
#include <map>
#include <string>

#include "core/Class.h"
#include "platform/display/BlendMode.h"

namespace plindex {

/// The blend-mode names of the game data ("add", "screen", ...) and the display blend modes
/// they stand for. Names match exactly: "Screen" and "layer" are not among them.
class BlendModes : public core::Object {
    VOSTRIK_CLASS(BlendModes)
    static const std::map<std::string, platform::BlendMode>& stringBlendMap();
    /// The mode of a name, or null.
    static const platform::BlendMode* get(const std::string& blendName);
};

}  // namespace plindex

#pragma once
#include "core/Class.h"

namespace platform {
class Graphics;
}

namespace plindex {

/// What a background offers the layers that show it: a per-step hook and drawing into a graphics
/// target (offsets and size in drawn pixels).
class Background {
public:
    using ScriptInterface = void;  ///< reached by name through the registered class implementing it
    virtual ~Background() = default;
    virtual void update() = 0;
    virtual void draw(platform::Graphics& g, int x, int y, int width, int height) = 0;
};

}  // namespace plindex

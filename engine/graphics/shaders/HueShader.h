#pragma once
#include <string>

#include "engine/graphics/shaders/BasicShader.h"

namespace plindex {

/// Rotates the hue of the frame (chroma in YIQ space).
class HueShader : public BasicShader {
    VOSTRIK_CLASS(HueShader)
    explicit HueShader(double hue = 0, bool inDegrees = true);

    /// The fragment stage.
    static const std::string fragmentShader;

    virtual void setHue(double hue, bool inDegrees = true);
};

}  // namespace plindex

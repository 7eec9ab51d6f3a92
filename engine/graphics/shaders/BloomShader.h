#pragma once
#include <string>

#include "engine/graphics/shaders/BasicShader.h"

namespace plindex {

/// Adds a glow of the neighbourhood, stronger in dark areas.
class BloomShader : public BasicShader {
    VOSTRIK_CLASS(BloomShader)
    explicit BloomShader(double currPixelWeight = 0.25, double neighborPixelWeight = 0.004, double sampleX = 4.0, double sampleY = 3.0, double lowThreshold = 0.4, double mediumThreshold = 0.6, double lowMultiplier = 0.012, double mediumMultiplier = 0.009, double highMultiplier = 0.0075);

    /// The fragment stage.
    static const std::string fragmentShader;
};

}  // namespace plindex

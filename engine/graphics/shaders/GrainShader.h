#pragma once
#include <string>

#include "engine/graphics/shaders/BasicShader.h"

namespace plindex {

/// Animated film grain, grey or coloured, fading in dark and bright areas.
class GrainShader : public BasicShader {
    VOSTRIK_CLASS(GrainShader)
    explicit GrainShader(double grainAmount = 0.05, bool colored = false, double colorAmount = 0.6, double grainSize = 1.6, double luminance = 1.0);

    /// The fragment stage.
    static const std::string fragmentShader;

    virtual void enableColor();
    virtual void disableColor();
    virtual void setGrainAmount(double value);
    virtual void setColorAmount(double value);
    virtual void setGrainSize(double value);
    virtual void setLuminance(double value);
};

}  // namespace plindex

#pragma once
#include <string>

#include "engine/graphics/shaders/BasicShader.h"

namespace plindex {

/// A nine-tap blur along a direction; radius in pixels.
class BlurShader : public BasicShader {
    VOSTRIK_CLASS(BlurShader)
    explicit BlurShader(double radius = 2.0, double directionX = 1.0, double directionY = 1.0);

    /// The fragment stage.
    static const std::string fragmentShader;

    virtual void setRadius(double radius);
    virtual void setDirectionX(double x);
    virtual void setDirectionY(double y);
};

}  // namespace plindex

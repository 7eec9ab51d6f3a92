#pragma once
#include <string>

#include "engine/graphics/shaders/BasicShader.h"

namespace plindex {

/// Blends the frame toward one colour by `amount` (0 to 1).
class TintShader : public BasicShader {
    VOSTRIK_CLASS(TintShader)
    TintShader(int color, double amount = 1.0);

    /// The fragment stage.
    static const std::string fragmentShader;

    virtual void setAmount(double amount);
    virtual void setColor(int color);
};

}  // namespace plindex

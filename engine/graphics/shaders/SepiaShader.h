#pragma once
#include <string>

#include "engine/graphics/shaders/BasicShader.h"

namespace plindex {

/// Tones the frame sepia.
class SepiaShader : public BasicShader {
    VOSTRIK_CLASS(SepiaShader)
    SepiaShader();

    /// The fragment stage.
    static const std::string fragmentShader;
};

}  // namespace plindex

#pragma once
#include <string>

#include "engine/graphics/shaders/BasicShader.h"

namespace plindex {

/// Shows the frame in grey by luma.
class GrayscaleShader : public BasicShader {
    VOSTRIK_CLASS(GrayscaleShader)
    GrayscaleShader();

    /// The fragment stage.
    static const std::string fragmentShader;
};

}  // namespace plindex

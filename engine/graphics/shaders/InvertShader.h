#pragma once
#include <string>

#include "engine/graphics/shaders/BasicShader.h"

namespace plindex {

/// Inverts the frame's colours.
class InvertShader : public BasicShader {
    VOSTRIK_CLASS(InvertShader)
    InvertShader();

    /// The fragment stage.
    static const std::string fragmentShader;
};

}  // namespace plindex

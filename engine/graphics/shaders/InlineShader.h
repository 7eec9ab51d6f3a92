#pragma once
#include <string>

#include "engine/graphics/shaders/BasicShader.h"

namespace plindex {

/// An effect whose fragment stage is the caller's GLSL text.
class InlineShader : public BasicShader {
    VOSTRIK_CLASS(InlineShader)
    explicit InlineShader(const std::string& fragment);
};

}  // namespace plindex

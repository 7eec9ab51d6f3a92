#pragma once
#include <string>

#include "engine/graphics/shaders/BasicShader.h"

namespace plindex {

/// An effect whose fragment stage (or ".glslx" description) is the asset "assets/data/" + name.
class ExternalShader : public BasicShader {
    VOSTRIK_CLASS(ExternalShader)
    explicit ExternalShader(const std::string& name);
};

}  // namespace plindex

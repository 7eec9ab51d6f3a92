#pragma once
#include <string>

#include "engine/graphics/shaders/BasicShader.h"

namespace plindex {

/// Blacks out every other band of `scale` pixel rows, from the bottom.
class ScanlineShader : public BasicShader {
    VOSTRIK_CLASS(ScanlineShader)
    explicit ScanlineShader(double scale = 1.0);

    /// The fragment stage.
    static const std::string fragmentShader;

    virtual void setScale(double scale);
};

}  // namespace plindex

#pragma once
#include <string>

#include "engine/graphics/shaders/BasicShader.h"

namespace plindex {

/// Sharpens the frame with its four neighbours.
class SharpenShader : public BasicShader {
    VOSTRIK_CLASS(SharpenShader)
    explicit SharpenShader(double amount = 2.0);

    /// The fragment stage.
    static const std::string fragmentShader;

    virtual void setAmount(double amount);
};

}  // namespace plindex

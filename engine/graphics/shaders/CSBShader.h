#pragma once
#include <string>

#include "engine/graphics/shaders/BasicShader.h"

namespace plindex {

/// Contrast, saturation and brightness; (1, 1, 1) leaves the frame unchanged.
class CSBShader : public BasicShader {
    VOSTRIK_CLASS(CSBShader)
    explicit CSBShader(double contrast = 1, double brightness = 1, double saturation = 1);

    /// The fragment stage.
    static const std::string fragmentShader;
    /// "contrast" or "saturation" set that property; any other name makes a brightness effect.
    static core::Ref<CSBShader> create(const std::string& property, double value = 1);

    virtual void setContrast(double value);
    virtual void setBrightness(double value);
    virtual void setSaturation(double value);
};

}  // namespace plindex

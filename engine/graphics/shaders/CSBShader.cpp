/*
 * Adjusts colour in a fixed order: brightness scales it, saturation moves it away from or towards
 * its grey level, then contrast stretches it about 0.5. With all three at 1 the colour passes
 * through unchanged, which lets `create` set one and leave the others neutral.
 */
#include "engine/graphics/shaders/CSBShader.h"
#include "core/Registry.h"

namespace plindex {

// The grey weights add up to 1, so saturation leaves a grey pixel as it is, and 0 turns any colour
// grey. Contrast 2 takes 0.75 to 0.5 + 0.25 * 2 = 1 and 0.25 to 0.
const std::string CSBShader::fragmentShader = std::string(BasicShader::FRAME_INPUT) +
    R"glsl(uniform float contrast;
uniform float brightness;
uniform float saturation;
void main() {
    vec3 bright = texture2D(uImage0, vTexCoord).rgb * brightness;
    float l = dot(bright, vec3(0.2125, 0.7154, 0.0721));
    vec3 sat = vec3(l) + (bright - vec3(l)) * saturation;
    gl_FragColor = vec4(vec3(0.5) + (sat - vec3(0.5)) * contrast, 1.0);
}
)glsl";

CSBShader::CSBShader(double contrast, double brightness, double saturation) {
    build(fragmentShader);
    setContrast(contrast);
    setBrightness(brightness);
    setSaturation(saturation);
}

void CSBShader::setContrast(double value) {
    setProperty("contrast", value);
}

void CSBShader::setBrightness(double value) {
    setProperty("brightness", value);
}

void CSBShader::setSaturation(double value) {
    setProperty("saturation", value);
}

// Any name other than "contrast" or "saturation" sets brightness, an unknown one included.
core::Ref<CSBShader> CSBShader::create(const std::string& property, double value) {
    if (property == "contrast") return std::make_shared<CSBShader>(value, 1, 1);
    if (property == "saturation") return std::make_shared<CSBShader>(1, 1, value);
    return std::make_shared<CSBShader>(1, value, 1);
}

VOSTRIK_REGISTER(CSBShader, "com.plindex.graphics.shaders.CSBShader", "com.plindex.graphics.shaders.BasicShader") {
    c.constructor<double, double, double>({1.0, 1.0, 1.0})
        .method<&CSBShader::setContrast>("setContrast")
        .method<&CSBShader::setBrightness>("setBrightness")
        .method<&CSBShader::setSaturation>("setSaturation")
        .staticMethod<&CSBShader::create>("create", {1.0});
}

}  // namespace plindex

/*
 * Mixes each pixel with one colour in a fragment stage fed by four float uniforms, which the
 * setters fill from a packed integer colour and an amount.
 */
#include "engine/graphics/shaders/TintShader.h"
#include "core/Registry.h"

namespace plindex {

const std::string TintShader::fragmentShader = std::string(BasicShader::FRAME_INPUT) +
    R"glsl(uniform float amount;
uniform float red;
uniform float green;
uniform float blue;
void main() {
    vec4 c = texture2D(uImage0, vTexCoord);
    gl_FragColor = vec4(c.rgb * (1.0 - amount) + vec3(red, green, blue) * amount, 1.0);
}
)glsl";

TintShader::TintShader(int color, double amount) {
    build(fragmentShader);
    setColor(color);
    setAmount(amount);
}

void TintShader::setAmount(double amount) {
    setProperty("amount", amount);
}

// Splits 0xRRGGBB into channels from 0 to 1; the bits above are ignored. 0xFF8000 gives red 1.0,
// green 128 / 255, about 0.502, and blue 0.
void TintShader::setColor(int color) {
    setProperty("red", ((color >> 16) & 0xFF) / 255.0);
    setProperty("green", ((color >> 8) & 0xFF) / 255.0);
    setProperty("blue", (color & 0xFF) / 255.0);
}

VOSTRIK_REGISTER(TintShader, "com.plindex.graphics.shaders.TintShader", "com.plindex.graphics.shaders.BasicShader") {
    c.constructor<int, double>({1.0})
        .method<&TintShader::setAmount>("setAmount")
        .method<&TintShader::setColor>("setColor");
}

}  // namespace plindex

/*
 * Sharpens a frame by adding to each pixel its differences from four neighbours, scaled by a
 * uniform; the constructor builds the GLSL and then sets that uniform.
 */
#include "engine/graphics/shaders/SharpenShader.h"
#include "core/Registry.h"

namespace plindex {

const std::string SharpenShader::fragmentShader = std::string(BasicShader::FRAME_INPUT) +
    R"glsl(uniform vec2 uResolution;
uniform float amount;
void main() {
    float reach = 1.0 / uResolution.x;
    vec4 c = texture2D(uImage0, vTexCoord);
    vec4 sum = c + amount * ((c - texture2D(uImage0, vTexCoord + vec2(reach, 0.0))) +
                             (c - texture2D(uImage0, vTexCoord - vec2(reach, 0.0))) +
                             (c - texture2D(uImage0, vTexCoord + vec2(0.0, reach))) +
                             (c - texture2D(uImage0, vTexCoord - vec2(0.0, reach))));
    gl_FragColor = vec4(sum.rgb, 1.0);
}
)glsl";

SharpenShader::SharpenShader(double amount) {
    build(fragmentShader);
    setAmount(amount);
}

void SharpenShader::setAmount(double amount) {
    setProperty("amount", amount);
}

VOSTRIK_REGISTER(SharpenShader, "com.plindex.graphics.shaders.SharpenShader", "com.plindex.graphics.shaders.BasicShader") {
    c.constructor<double>({2.0})
        .method<&SharpenShader::setAmount>("setAmount");
}

}  // namespace plindex

/*
 * Mixes each output channel from the pixel's red, green and blue, keeping alpha. White sums to
 * 1.351, 1.203 and 0.937, so red and green clamp to 1 and blue falls short, giving the warm tint.
 */
#include "engine/graphics/shaders/SepiaShader.h"
#include "core/Registry.h"

namespace plindex {

const std::string SepiaShader::fragmentShader = std::string(BasicShader::ES_PRECISION) +
    BasicShader::FRAME_INPUT +
    R"glsl(void main() {
    vec4 c = texture2D(uImage0, vTexCoord);
    gl_FragColor = vec4(dot(c, vec4(0.393, 0.769, 0.189, 0.0)), dot(c, vec4(0.349, 0.686, 0.168, 0.0)),
                        dot(c, vec4(0.272, 0.534, 0.131, 0.0)), c.a);
}
)glsl";

SepiaShader::SepiaShader() {
    build(fragmentShader);
}

VOSTRIK_REGISTER(SepiaShader, "com.plindex.graphics.shaders.SepiaShader", "com.plindex.graphics.shaders.BasicShader") {
    c.constructor<>();
}

}  // namespace plindex

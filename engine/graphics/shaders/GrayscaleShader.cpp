/*
 * Replaces each pixel by the weighted sum of its red, green and blue. The weights add up to 1, so
 * white stays white, and the output alpha is 1 whatever the input's was.
 */
#include "engine/graphics/shaders/GrayscaleShader.h"
#include "core/Registry.h"

namespace plindex {

const std::string GrayscaleShader::fragmentShader = std::string(BasicShader::ES_PRECISION) +
    BasicShader::FRAME_INPUT +
    R"glsl(void main() {
    vec4 c = texture2D(uImage0, vTexCoord);
    float gray = dot(c.rgb, vec3(0.299, 0.587, 0.114));
    gl_FragColor = vec4(gray, gray, gray, 1.0);
}
)glsl";

GrayscaleShader::GrayscaleShader() {
    build(fragmentShader);
}

VOSTRIK_REGISTER(GrayscaleShader, "com.plindex.graphics.shaders.GrayscaleShader", "com.plindex.graphics.shaders.BasicShader") {
    c.constructor<>();
}

}  // namespace plindex

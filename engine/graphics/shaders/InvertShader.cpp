/*
 * Subtracts each colour channel from 1 and keeps alpha: 0.25 becomes 0.75, and a second pass of
 * the effect brings back the frame, apart from rounding.
 */
#include "engine/graphics/shaders/InvertShader.h"
#include "core/Registry.h"

namespace plindex {

const std::string InvertShader::fragmentShader = std::string(BasicShader::ES_PRECISION) +
    BasicShader::FRAME_INPUT +
    R"glsl(void main() {
    vec4 c = texture2D(uImage0, vTexCoord);
    gl_FragColor = vec4(vec3(1.0) - c.rgb, c.a);
}
)glsl";

InvertShader::InvertShader() {
    build(fragmentShader);
}

VOSTRIK_REGISTER(InvertShader, "com.plindex.graphics.shaders.InvertShader", "com.plindex.graphics.shaders.BasicShader") {
    c.constructor<>();
}

}  // namespace plindex

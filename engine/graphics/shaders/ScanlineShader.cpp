/*
 * Divides the height into bands of `scale` rows and paints the even ones black. At scale 2, rows 0
 * and 1 are black, 2 and 3 show the frame, and so on.
 */
#include "engine/graphics/shaders/ScanlineShader.h"
#include "core/Registry.h"

namespace plindex {

const std::string ScanlineShader::fragmentShader = std::string(BasicShader::ES_PRECISION) +
    BasicShader::FRAME_INPUT +
    R"glsl(uniform vec2 uResolution;
uniform float scale;
void main() {
    float band = floor(vTexCoord.y * uResolution.y / scale);
    if (mod(band, 2.0) == 0.0)
        gl_FragColor = vec4(0.0, 0.0, 0.0, 1.0);
    else
        gl_FragColor = texture2D(uImage0, vTexCoord);
}
)glsl";

ScanlineShader::ScanlineShader(double scale) {
    build(fragmentShader);
    setScale(scale);
}

// The shader divides by this value, so it must not be 0.
void ScanlineShader::setScale(double scale) {
    setProperty("scale", scale);
}

VOSTRIK_REGISTER(ScanlineShader, "com.plindex.graphics.shaders.ScanlineShader", "com.plindex.graphics.shaders.BasicShader") {
    c.constructor<double>({1.0})
        .method<&ScanlineShader::setScale>("setScale");
}

}  // namespace plindex

/*
 * Blurs the frame along one line per pass, with nine weighted samples placed symmetrically about
 * the pixel. Radius and direction are plain uniforms, so the setters can change them at any time
 * without rebuilding the pass.
 */
#include "engine/graphics/shaders/BlurShader.h"
#include "core/Registry.h"

namespace plindex {

// The centre weight plus twice the other four adds up to 1, which keeps overall brightness; change
// them together. At radius 2, direction (1, 0) and width 800, a step is 0.0025, so the farthest
// samples lie 0.01, or 8 pixels, away. The direction is not normalised: a longer vector widens the
// blur. Output alpha is fixed at 1.
const std::string BlurShader::fragmentShader = std::string(BasicShader::FRAME_INPUT) +
    R"glsl(uniform vec2 uResolution;
uniform float radius;
uniform float dirx;
uniform float diry;
void main() {
    vec2 step = vec2(dirx, diry) * (radius / uResolution.x);
    vec4 sum = texture2D(uImage0, vTexCoord) * 0.2270270270;
    sum += (texture2D(uImage0, vTexCoord + step) + texture2D(uImage0, vTexCoord - step)) * 0.1945945946;
    sum += (texture2D(uImage0, vTexCoord + 2.0 * step) + texture2D(uImage0, vTexCoord - 2.0 * step)) * 0.1216216216;
    sum += (texture2D(uImage0, vTexCoord + 3.0 * step) + texture2D(uImage0, vTexCoord - 3.0 * step)) * 0.0540540541;
    sum += (texture2D(uImage0, vTexCoord + 4.0 * step) + texture2D(uImage0, vTexCoord - 4.0 * step)) * 0.0162162162;
    gl_FragColor = vec4(sum.rgb, 1.0);
}
)glsl";

BlurShader::BlurShader(double radius, double directionX, double directionY) {
    build(fragmentShader);
    setRadius(radius);
    setDirectionX(directionX);
    setDirectionY(directionY);
}

void BlurShader::setRadius(double radius) {
    setProperty("radius", radius);
}

void BlurShader::setDirectionX(double x) {
    setProperty("dirx", x);
}

void BlurShader::setDirectionY(double y) {
    setProperty("diry", y);
}

VOSTRIK_REGISTER(BlurShader, "com.plindex.graphics.shaders.BlurShader", "com.plindex.graphics.shaders.BasicShader") {
    c.constructor<double, double, double>({2.0, 1.0, 1.0})
        .method<&BlurShader::setRadius>("setRadius")
        .method<&BlurShader::setDirectionX>("setDirectionX")
        .method<&BlurShader::setDirectionY>("setDirectionY");
}

}  // namespace plindex

/*
 * Splits each pixel into luma and a chroma vector, adds the hue to the vector's angle and converts
 * back, so brightness and chroma length are kept before clamping. The uniform is in radians.
 */
#include "engine/graphics/shaders/HueShader.h"
#include "core/Registry.h"

#include <numbers>

namespace plindex {

const std::string HueShader::fragmentShader = std::string(BasicShader::FRAME_INPUT) +
    R"glsl(uniform float hue;
void main() {
    vec4 c = texture2D(uImage0, vTexCoord);
    float y = dot(c.rgb, vec3(0.299, 0.587, 0.114));
    float i = dot(c.rgb, vec3(0.595716, -0.274453, -0.321263));
    float q = dot(c.rgb, vec3(0.211456, -0.522591, 0.311135));
    float angle = atan(q, i) + hue;
    float chroma = sqrt(i * i + q * q);
    i = chroma * cos(angle);
    q = chroma * sin(angle);
    gl_FragColor = vec4(y + 0.9563 * i + 0.6210 * q, y - 0.2721 * i - 0.6474 * q, y - 1.1070 * i + 1.7046 * q, 1.0);
}
)glsl";

// The angle is converted here and passed on with false, or setHue would convert it a second time.
HueShader::HueShader(double hue, bool inDegrees) {
    build(fragmentShader);
    setHue(inDegrees ? hue * std::numbers::pi / 180 : hue, false);
}

// 90 degrees is stored as about 1.571; with inDegrees false the value goes in as given.
void HueShader::setHue(double hue, bool inDegrees) {
    setProperty("hue", inDegrees ? hue * std::numbers::pi / 180 : hue);
}

VOSTRIK_REGISTER(HueShader, "com.plindex.graphics.shaders.HueShader", "com.plindex.graphics.shaders.BasicShader") {
    c.constructor<double, bool>({0.0, true})
        .method<&HueShader::setHue>("setHue", {true});
}

}  // namespace plindex

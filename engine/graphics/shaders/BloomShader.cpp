/*
 * Builds a one-pass glow: weighted samples around each pixel are summed, squared, scaled by a
 * multiplier chosen from the pixel's own red channel, and added to the pixel. The constructor
 * hands over its nine tunables as uniforms, so they can be changed or tweened later by those
 * names.
 */
#include "engine/graphics/shaders/BloomShader.h"
#include "core/Registry.h"

namespace plindex {

// `neighborPixelWeight` is the sample spacing in texture coordinates; `currPixelWeight` scales
// each sample. The loops run from -n to n - 1, so counts 4 and 3 take 8 * 6 = 48 samples, and a
// count below 1 leaves the frame unchanged. With the defaults, an even area of 0.5 sums to 48 *
// 0.25 * 0.5 = 6 and becomes 36 * 0.009 + 0.5 = 0.824.
const std::string BloomShader::fragmentShader = std::string(BasicShader::FRAME_INPUT) +
    R"glsl(uniform float currPixelWeight;
uniform float neighborPixelWeight;
uniform float sampleX;
uniform float sampleY;
uniform float lowThreshold;
uniform float mediumThreshold;
uniform float lowMultiplier;
uniform float mediumMultiplier;
uniform float highMultiplier;
void main() {
    vec4 o = texture2D(uImage0, vTexCoord);
    vec4 sum = vec4(0.0);
    int nx = int(sampleX), ny = int(sampleY);
    for (int i = -nx; i < nx; i++)
        for (int j = -ny; j < ny; j++)
            sum += texture2D(uImage0, vTexCoord + vec2(float(j), float(i)) * neighborPixelWeight) * currPixelWeight;
    if (o.r < lowThreshold)
        gl_FragColor = sum * sum * lowMultiplier + o;
    else if (o.r < mediumThreshold)
        gl_FragColor = sum * sum * mediumMultiplier + o;
    else
        gl_FragColor = sum * sum * highMultiplier + o;
}
)glsl";

BloomShader::BloomShader(double currPixelWeight, double neighborPixelWeight, double sampleX, double sampleY, double lowThreshold, double mediumThreshold, double lowMultiplier, double mediumMultiplier, double highMultiplier) {
    build(fragmentShader);
    setProperty("currPixelWeight", currPixelWeight);
    setProperty("neighborPixelWeight", neighborPixelWeight);
    setProperty("sampleX", sampleX);
    setProperty("sampleY", sampleY);
    setProperty("lowThreshold", lowThreshold);
    setProperty("mediumThreshold", mediumThreshold);
    setProperty("lowMultiplier", lowMultiplier);
    setProperty("mediumMultiplier", mediumMultiplier);
    setProperty("highMultiplier", highMultiplier);
}

VOSTRIK_REGISTER(BloomShader, "com.plindex.graphics.shaders.BloomShader", "com.plindex.graphics.shaders.BasicShader") {
    c.constructor<double, double, double, double, double, double, double, double, double>({0.25, 0.004, 4.0, 3.0, 0.4, 0.6, 0.012, 0.009, 0.0075});
}

}  // namespace plindex

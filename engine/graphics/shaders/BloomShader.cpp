#include "engine/graphics/shaders/BloomShader.h"
#include "core/Registry.h"

namespace plindex {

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
    c.factory([](std::span<const core::Value> a) -> core::Ref<core::Object> {
        return std::make_shared<BloomShader>(a.size() > 0 && !a[0].isNull() ? a[0].toFloat() : 0.25, a.size() > 1 && !a[1].isNull() ? a[1].toFloat() : 0.004, a.size() > 2 && !a[2].isNull() ? a[2].toFloat() : 4.0, a.size() > 3 && !a[3].isNull() ? a[3].toFloat() : 3.0, a.size() > 4 && !a[4].isNull() ? a[4].toFloat() : 0.4, a.size() > 5 && !a[5].isNull() ? a[5].toFloat() : 0.6, a.size() > 6 && !a[6].isNull() ? a[6].toFloat() : 0.012, a.size() > 7 && !a[7].isNull() ? a[7].toFloat() : 0.009, a.size() > 8 && !a[8].isNull() ? a[8].toFloat() : 0.0075);
    });
}

}  // namespace plindex

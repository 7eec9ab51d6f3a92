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

void TintShader::setColor(int color) {
    setProperty("red", ((color >> 16) & 0xFF) / 255.0);
    setProperty("green", ((color >> 8) & 0xFF) / 255.0);
    setProperty("blue", (color & 0xFF) / 255.0);
}

VOSTRIK_REGISTER(TintShader, "com.plindex.graphics.shaders.TintShader", "com.plindex.graphics.shaders.BasicShader") {
    c.factory([](std::span<const core::Value> a) -> core::Ref<core::Object> {
        return std::make_shared<TintShader>(a.size() > 0 && !a[0].isNull() ? a[0].toInt() : 0, a.size() > 1 && !a[1].isNull() ? a[1].toFloat() : 1.0);
    })
        .method<&TintShader::setAmount>("setAmount")
        .method<&TintShader::setColor>("setColor");
}

}  // namespace plindex

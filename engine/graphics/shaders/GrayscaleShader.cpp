#include "engine/graphics/shaders/GrayscaleShader.h"

namespace plindex {

const std::string GrayscaleShader::fragmentShader = R"glsl(#ifdef GL_ES
precision mediump float;
#endif
varying vec2 vTexCoord;
uniform sampler2D uImage0;
void main() {
    vec4 c = texture2D(uImage0, vTexCoord);
    float gray = dot(c.rgb, vec3(0.299, 0.587, 0.114));
    gl_FragColor = vec4(gray, gray, gray, 1.0);
}
)glsl";

GrayscaleShader::GrayscaleShader() {
    build(fragmentShader);
}

VOSTRIK_REGISTER(GrayscaleShader, "com.plindex.graphics.shaders.GrayscaleShader", "com.plindex.graphics.shaders.BasicShader") {
    c.factory([](std::span<const core::Value> a) -> core::Ref<core::Object> {
        (void)a;
        return std::make_shared<GrayscaleShader>();
    });
}

}  // namespace plindex

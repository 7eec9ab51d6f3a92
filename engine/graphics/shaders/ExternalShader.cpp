/*
 * Turns an asset name into an effect by prefixing "assets/data/" and telling build() the text is
 * not literal GLSL.
 */
#include "engine/graphics/shaders/ExternalShader.h"
#include "core/Registry.h"

namespace plindex {

ExternalShader::ExternalShader(const std::string& name) {
    build("assets/data/" + name, false);
}

VOSTRIK_REGISTER(ExternalShader, "com.plindex.graphics.shaders.ExternalShader", "com.plindex.graphics.shaders.BasicShader") {
    c.constructor<std::string>();
}

}  // namespace plindex

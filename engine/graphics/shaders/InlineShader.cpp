/*
 * Hands the caller's text to build() as it stands, so it must declare its own inputs.
 */
#include "engine/graphics/shaders/InlineShader.h"
#include "core/Registry.h"

namespace plindex {

InlineShader::InlineShader(const std::string& fragment) {
    build(fragment);
}

VOSTRIK_REGISTER(InlineShader, "com.plindex.graphics.shaders.InlineShader", "com.plindex.graphics.shaders.BasicShader") {
    c.constructor<std::string>();
}

}  // namespace plindex

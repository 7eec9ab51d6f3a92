#include "engine/graphics/shaders/InlineShader.h"
#include "core/Registry.h"

namespace plindex {

InlineShader::InlineShader(const std::string& fragment) {
    build(fragment);
}

VOSTRIK_REGISTER(InlineShader, "com.plindex.graphics.shaders.InlineShader", "com.plindex.graphics.shaders.BasicShader") {
    c.factory([](std::span<const core::Value> a) -> core::Ref<core::Object> {
        return std::make_shared<InlineShader>(a.size() > 0 && !a[0].isNull() ? a[0].toText() : std::string());
    });
}

}  // namespace plindex

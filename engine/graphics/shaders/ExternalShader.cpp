#include "engine/graphics/shaders/ExternalShader.h"
#include "core/Registry.h"

namespace plindex {

ExternalShader::ExternalShader(const std::string& name) {
    build("assets/data/" + name, false);
}

VOSTRIK_REGISTER(ExternalShader, "com.plindex.graphics.shaders.ExternalShader", "com.plindex.graphics.shaders.BasicShader") {
    c.factory([](std::span<const core::Value> a) -> core::Ref<core::Object> {
        return std::make_shared<ExternalShader>(a.size() > 0 && !a[0].isNull() ? a[0].toText() : std::string());
    });
}

}  // namespace plindex

#include "engine/graphics/BlendModes.h"

#include "core/Registry.h"
#include "core/StrMap.h"

namespace plindex {

using platform::BlendMode;

const std::map<std::string, BlendMode>& BlendModes::stringBlendMap() {
    static const std::map<std::string, BlendMode> map = {
        {"add", BlendMode::Add},           {"alpha", BlendMode::Alpha},         {"darken", BlendMode::Darken},
        {"difference", BlendMode::Difference}, {"erase", BlendMode::Erase},     {"hardlight", BlendMode::HardLight},
        {"invert", BlendMode::Invert},     {"lighten", BlendMode::Lighten},     {"multiply", BlendMode::Multiply},
        {"normal", BlendMode::Normal},     {"overlay", BlendMode::Overlay},     {"screen", BlendMode::Screen},
        {"subtract", BlendMode::Subtract},
    };
    return map;
}

const BlendMode* BlendModes::get(const std::string& blendName) {
    auto it = stringBlendMap().find(blendName);
    return it == stringBlendMap().end() ? nullptr : &it->second;
}

namespace {
// By name a display blend mode is its lower-case name, as the display objects give it.
core::Value getByName(const std::string& name) {
    const BlendMode* m = BlendModes::get(name);
    return m ? core::Value(platform::blendModeName(*m)) : core::Value();
}
}  // namespace

VOSTRIK_REGISTER(BlendModes, "com.plindex.graphics.BlendModes", "") {
    c.staticCustom(
         "stringBlendMap",
         [] {
             auto m = core::StrMap::make();
             for (const auto& [name, mode] : BlendModes::stringBlendMap())
                 m->set(name, core::Value(platform::blendModeName(mode)));
             return core::Value(m);
         },
         nullptr)
        .staticMethod<&getByName>("get");
}

}  // namespace plindex

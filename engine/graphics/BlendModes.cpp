/*
 * Looks up blend modes through a name table that scripts can edit, starting with each name mapped
 * to itself.
 */
#include "engine/graphics/BlendModes.h"

#include "core/Registry.h"
#include "core/StrMap.h"

namespace plindex {

using platform::BlendMode;

namespace {
core::Ref<core::StrMap> dataNames() {
    auto map = core::StrMap::make();
    for (BlendMode mode : {BlendMode::Add, BlendMode::Alpha, BlendMode::Darken, BlendMode::Difference,
                           BlendMode::Erase, BlendMode::HardLight, BlendMode::Invert, BlendMode::Lighten,
                           BlendMode::Multiply, BlendMode::Normal, BlendMode::Overlay, BlendMode::Screen,
                           BlendMode::Subtract})
        map->set(platform::blendModeName(mode), core::Value(platform::blendModeName(mode)));
    return map;
}

// By name a display blend mode is its lower-case name, as the display objects give it.
core::Value getByName(const std::string& name) {
    const auto m = BlendModes::get(name);
    return m ? core::Value(platform::blendModeName(*m)) : core::Value();
}
}  // namespace

core::Ref<core::StrMap> BlendModes::stringBlendMap = dataNames();

// Goes through two steps, table entry and then mode name, so an added entry "glow" with the value
// "add" yields Add. A missing table, an entry that is no string or an unknown mode name gives
// none.
std::optional<BlendMode> BlendModes::get(const std::string& blendName) {
    const core::Value v = stringBlendMap ? stringBlendMap->get(blendName) : core::Value();
    BlendMode mode;
    if (v.kind() != core::Kind::String || !platform::blendModeFromName(v.toText(), mode)) return std::nullopt;
    return mode;
}

// Installs a new table, so a reference kept to the old one no longer affects lookups.
void BlendModes::resetStatics() { stringBlendMap = dataNames(); }

VOSTRIK_REGISTER(BlendModes, "com.plindex.graphics.BlendModes", "") {
    c.staticField("stringBlendMap", &BlendModes::stringBlendMap).staticMethod<&getByName>("get");
}

}  // namespace plindex

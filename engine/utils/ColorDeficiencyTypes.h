#pragma once
#include <span>
#include <string>
#include <string_view>

#include "core/Class.h"
#include "core/Value.h"

namespace plindex {

/// The simulated colour-vision deficiencies: an enumeration whose eight values exist once each
/// and are shared by every user.
class ColorDeficiencyTypes : public core::Object {
    VOSTRIK_CLASS(ColorDeficiencyTypes)
    static constexpr int COUNT = 8;

    static const core::Ref<ColorDeficiencyTypes> Protanopia;
    static const core::Ref<ColorDeficiencyTypes> Protanomaly;
    static const core::Ref<ColorDeficiencyTypes> Deuteranopia;
    static const core::Ref<ColorDeficiencyTypes> Deuteranomaly;
    static const core::Ref<ColorDeficiencyTypes> Tritanopia;
    static const core::Ref<ColorDeficiencyTypes> Tritanomaly;
    static const core::Ref<ColorDeficiencyTypes> Achromatopsia;
    static const core::Ref<ColorDeficiencyTypes> Achromatomaly;

    /// The value with that index (0..7), null for any other index.
    static core::Ref<ColorDeficiencyTypes> byIndex(int index);
    /// The value with that member name, null when there is none.
    static core::Ref<ColorDeficiencyTypes> byName(std::string_view name);
    /// The index of the member of that name, -1 when there is none.
    static int indexOfName(std::string_view name);
    /// The shared value of that name; throws a script error for an unknown name or when any
    /// argument is given (no member takes arguments).
    static core::Ref<ColorDeficiencyTypes> create(const std::string& name,
                                                  std::span<const core::Value> args = {});

    /// "ColorDeficiencyTypes." followed by the member name.
    std::string toString() const override;

    ColorDeficiencyTypes(int index, std::string name) : index(index), name(std::move(name)) {}

    const int index;
    const std::string name;
};

}  // namespace plindex

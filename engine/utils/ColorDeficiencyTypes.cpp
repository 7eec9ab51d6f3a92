/*
 * Keeps one shared object per colour-vision deficiency and finds it by index or by name. byIndex
 * is the base of the lookups: byName scans through it, and indexOfName and create build on byName,
 * differing in how they treat an unknown name (-1 or a script error). The registration at the end
 * gives scripts the two name lookups and one static entry per value.
 */
#include "engine/utils/ColorDeficiencyTypes.h"

#include "core/Array.h"
#include "core/Registry.h"

namespace plindex {

namespace {
core::Ref<ColorDeficiencyTypes> make(int index, const char* name) {
    return std::make_shared<ColorDeficiencyTypes>(index, name);
}
}  // namespace

// The number given here must agree with the case in byIndex and with the switch in
// ColorMatrix::applyColorDeficiency, which picks its coefficients by index.
const core::Ref<ColorDeficiencyTypes> ColorDeficiencyTypes::Protanopia = make(0, "Protanopia");
const core::Ref<ColorDeficiencyTypes> ColorDeficiencyTypes::Protanomaly = make(1, "Protanomaly");
const core::Ref<ColorDeficiencyTypes> ColorDeficiencyTypes::Deuteranopia = make(2, "Deuteranopia");
const core::Ref<ColorDeficiencyTypes> ColorDeficiencyTypes::Deuteranomaly = make(3, "Deuteranomaly");
const core::Ref<ColorDeficiencyTypes> ColorDeficiencyTypes::Tritanopia = make(4, "Tritanopia");
const core::Ref<ColorDeficiencyTypes> ColorDeficiencyTypes::Tritanomaly = make(5, "Tritanomaly");
const core::Ref<ColorDeficiencyTypes> ColorDeficiencyTypes::Achromatopsia = make(6, "Achromatopsia");
const core::Ref<ColorDeficiencyTypes> ColorDeficiencyTypes::Achromatomaly = make(7, "Achromatomaly");

core::Ref<ColorDeficiencyTypes> ColorDeficiencyTypes::byIndex(int index) {
    switch (index) {
        case 0:
            return Protanopia;
        case 1:
            return Protanomaly;
        case 2:
            return Deuteranopia;
        case 3:
            return Deuteranomaly;
        case 4:
            return Tritanopia;
        case 5:
            return Tritanomaly;
        case 6:
            return Achromatopsia;
        case 7:
            return Achromatomaly;
        default:
            return nullptr;
    }
}

// Compares exact, case-sensitive names over the indices 0 to COUNT - 1. The result of byIndex is
// dereferenced directly, so raising COUNT needs a matching case there.
core::Ref<ColorDeficiencyTypes> ColorDeficiencyTypes::byName(std::string_view name) {
    for (int i = 0; i < COUNT; ++i) {
        core::Ref<ColorDeficiencyTypes> v = byIndex(i);
        if (v->name == name) return v;
    }
    return nullptr;
}

int ColorDeficiencyTypes::indexOfName(std::string_view name) {
    core::Ref<ColorDeficiencyTypes> v = byName(name);
    return v ? v->index : -1;
}

// The name is tested before the arguments, so an unknown name given with arguments reports the
// missing constructor.
core::Ref<ColorDeficiencyTypes> ColorDeficiencyTypes::create(const std::string& name,
                                                             std::span<const core::Value> args) {
    core::Ref<ColorDeficiencyTypes> v = byName(name);
    if (!v) throw core::ScriptError("No such constructor ColorDeficiencyTypes." + name);
    if (!args.empty())
        throw core::ScriptError("Constructor ColorDeficiencyTypes." + name + " does not need parameters");
    return v;
}

std::string ColorDeficiencyTypes::toString() const {
    return "ColorDeficiencyTypes." + name;
}

namespace {
// A null list counts as no arguments.
core::Ref<ColorDeficiencyTypes> createByName(const std::string& name, const core::Ref<core::Array>& args) {
    if (!args) return ColorDeficiencyTypes::create(name);
    return ColorDeficiencyTypes::create(name, args->items);
}
// Unlike createByName, an unknown name gives -1 here and doesn't throw.
int getIndex(const std::string& name) {
    return ColorDeficiencyTypes::indexOfName(name);
}
}  // namespace

VOSTRIK_REGISTER(ColorDeficiencyTypes, "com.plindex.utils.ColorDeficiencyTypes", "") {
    c.readOnly("index", &ColorDeficiencyTypes::index)
        .readOnly("name", &ColorDeficiencyTypes::name)
        .staticMethod<&createByName>("createByName")
        .staticMethod<&getIndex>("getIndex");
    // Each closure captures its own v by value, so it holds the object itself and doesn't depend
    // on the loop variable.
    for (int i = 0; i < ColorDeficiencyTypes::COUNT; ++i) {
        core::Ref<ColorDeficiencyTypes> v = ColorDeficiencyTypes::byIndex(i);
        c.staticCustom(
            v->name.c_str(), [v] { return core::Value(v); }, nullptr);
    }
}

}  // namespace plindex

#include "engine/input/CustomControls.h"

#include <unordered_map>

#include "core/Array.h"
#include "core/Log.h"
#include "core/StrMap.h"
#include "engine/input/Input.h"
#include "engine/input/JoystickButton.h"

namespace plindex {

using core::Array;
using core::Value;

namespace {

constexpr const char* kSource = "CustomControls";

// The keyboard constant names and the codes that key events report for those keys.
const std::unordered_map<std::string, int>& keyNames() {
    static const std::unordered_map<std::string, int> table = [] {
        std::unordered_map<std::string, int> t = {
            {"ALTERNATE", 18},
            {"BACKQUOTE", 192},
            {"BACKSLASH", 220},
            {"BACKSPACE", 8},
            {"BREAK", 19},
            {"CAPS_LOCK", 20},
            {"COMMA", 188},
            {"COMMAND", 15},
            {"CONTROL", 17},
            {"DELETE", 46},
            {"DOWN", 40},
            {"END", 35},
            {"ENTER", 13},
            {"EQUAL", 187},
            {"ESCAPE", 27},
            {"HOME", 36},
            {"INSERT", 45},
            {"LEFT", 37},
            {"LEFTBRACKET", 219},
            {"MINUS", 189},
            {"NUMLOCK", 144},
            {"NUMPAD", 21},
            {"NUMPAD_ADD", 107},
            {"NUMPAD_DECIMAL", 110},
            {"NUMPAD_DIVIDE", 111},
            {"NUMPAD_ENTER", 108},
            {"NUMPAD_MULTIPLY", 106},
            {"NUMPAD_SUBTRACT", 109},
            {"PAGE_DOWN", 34},
            {"PAGE_UP", 33},
            {"PERIOD", 190},
            {"QUOTE", 222},
            {"RIGHT", 39},
            {"RIGHTBRACKET", 221},
            {"SEMICOLON", 186},
            {"SHIFT", 16},
            {"SLASH", 191},
            {"SPACE", 32},
            {"TAB", 9},
            {"UP", 38},
        };
        for (char ch = 'A'; ch <= 'Z'; ++ch) t[std::string(1, ch)] = ch;
        for (int i = 1; i <= 15; ++i) t["F" + std::to_string(i)] = 111 + i;
        for (int i = 0; i <= 9; ++i) {
            t["NUMBER_" + std::to_string(i)] = 48 + i;
            t["NUMPAD_" + std::to_string(i)] = 96 + i;
        }
        return t;
    }();
    return table;
}

std::string joinCodes(const Value& keys) {
    std::string s;
    if (Array* list = keys.array()) {
        for (int i = 0; i < list->length(); ++i) {
            if (i > 0) s += ",";
            s += list->items[size_t(i)].toText();
        }
    }
    return s;
}

std::vector<std::string> split(const std::string& s, char sep) {
    std::vector<std::string> out;
    size_t start = 0;
    for (;;) {
        size_t at = s.find(sep, start);
        out.push_back(s.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) return out;
        start = at + 1;
    }
}

}  // namespace

std::optional<int> CustomControls::keyCodeOfName(const std::string& name) {
    auto it = keyNames().find(name);
    if (it == keyNames().end()) return std::nullopt;
    return it->second;
}

void CustomControls::setControl(const std::string& control, int code) {
    core::log(kSource, 24, "Set control " + control + " to key code " + std::to_string(code) + ".");
    Input::define(control, Array::make({code}));
}

void CustomControls::setControlByName(const std::string& control, const std::string& name) {
    core::log(kSource, 30, "Set control " + control + " to key " + name + ".");
    if (auto code = keyCodeOfName(name))
        Input::define(control, Array::make({*code}));
    else
        core::log(kSource, 37, "Failed to set control " + control + " to unknown key " + name + ".");
}

void CustomControls::addKeyToControl(const std::string& control, int code) {
    core::log(kSource, 43, "Add key code " + std::to_string(code) + " to control " + control + ".");
    addKey(control, code);
}

void CustomControls::addKeyToControlByName(const std::string& control, const std::string& name) {
    core::log(kSource, 49, "Add key " + name + " to control " + control + ".");
    if (auto code = keyCodeOfName(name))
        addKey(control, *code);
    else
        core::log(kSource, 56, "Failed to add unknown key " + name + " to control " + control + ".");
}

void CustomControls::addKey(const std::string& control, int code) {
    Value keys = Input::getControlMap()->get(control);
    // A control that has no keys yet starts an empty list.
    if (!keys.array()) keys = Array::make();
    Array* list = keys.array();
    list->remove(Value(code));
    list->push(code);
    Input::define(control, keys);
}

Value CustomControls::getControlConfig() {
    auto result = Array::make();
    Input::getControlMap()->map.forEach([&](const std::string& name, const Value& keys) {
        std::string text = name + ";" + joinCodes(keys);
        result->push(text);
        core::log(kSource, 71, text);
    });
    return result;
}

void CustomControls::applyControlConfig(const Value& list) {
    Array* texts = list.array();
    if (!texts) return;
    for (int i = 0; i < texts->length(); ++i) {
        std::vector<std::string> pieces = split(texts->items[size_t(i)].toText(), ';');
        const std::string& name = pieces[0];
        auto keys = Array::make();
        for (const std::string& piece : split(pieces.size() > 1 ? pieces[1] : std::string(), ','))
            keys->push(JoystickButton::parseInt(piece));
        Input::define(name, keys);
        core::log(kSource, 86, "Set control " + name + " to keys [" + joinCodes(keys) + "].");
    }
}

VOSTRIK_REGISTER(CustomControls, "CustomControls", "") {
    c.staticMethod<&CustomControls::setControl>("setControl")
        .staticMethod<&CustomControls::setControlByName>("setControlByName")
        .staticMethod<&CustomControls::addKeyToControl>("addKeyToControl")
        .staticMethod<&CustomControls::addKeyToControlByName>("addKeyToControlByName")
        .staticMethod<&CustomControls::getControlConfig>("getControlConfig")
        .staticMethod<&CustomControls::applyControlConfig>("applyControlConfig");
}

}  // namespace plindex

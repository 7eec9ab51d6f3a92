/*
 * Edits the control map held by Input while the game runs, and converts it to and from a list of
 * texts. Nothing is stored here: each change ends in Input::define(), which replaces the control's
 * whole key list, so the next query already uses it. The name-based setters resolve the name to a
 * key code first and then take the same path as the code-based ones.
 */
#include "engine/input/CustomControls.h"

#include "core/Array.h"
#include "core/Log.h"
#include "core/Registry.h"
#include "core/StrMap.h"
#include "engine/input/Input.h"
#include "engine/input/JoystickButton.h"
#include "engine/io/DataParse.h"
#include "platform/display/Keyboard.h"

namespace plindex {

using core::Array;
using core::Value;

namespace {

constexpr const char* kSource = "CustomControls";

// A value that is not a list gives an empty text, so such a control is written as its name and a
// bare ";".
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

}  // namespace

std::optional<int> CustomControls::keyCodeOfName(const std::string& name) {
    const int code = platform::Keyboard::codeOf(name);
    // codeOf() answers an unknown name with a negative number. It must not reach a key list,
    // because Input reads a negative code there as "any key".
    if (code < 0) return std::nullopt;
    return code;
}

void CustomControls::setControl(const std::string& control, int code) {
    core::log(kSource, 24, "Set control " + control + " to key code " + std::to_string(code) + ".");
    Input::define(control, Array::make({code}));
}

// The lookup follows the first log line, so an unknown name leaves two lines in the log and the
// control keeps its keys.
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
    // Removing before pushing keeps the key from being listed twice: adding 37 to [37, 65] gives
    // [65, 37]. The order matters, since a simulated press of the control uses its first key,
    // which is now 65.
    list->remove(Value(code));
    list->push(code);
    // Needed for a list made above, which is not in the map yet.
    Input::define(control, keys);
}

Value CustomControls::getControlConfig() {
    auto result = Array::make();
    Input::getControlMap()->map.forEach([&](const std::string& name, const Value& keys) {
        std::string text = name + ";" + joinCodes(keys);
        // Logged before the move below, after which the content of `text` can't be relied on.
        core::log(kSource, 71, text);
        result->push(std::move(text));
    });
    return result;
}

// Controls that the list does not name keep their keys, and a value that is not a list changes
// nothing.
void CustomControls::applyControlConfig(const Value& list) {
    Array* texts = list.array();
    if (!texts) return;
    for (int i = 0; i < texts->length(); ++i) {
        // "Jump;32,38" gives the pieces "Jump" and "32,38"; the second is split again into the
        // keys 32 and 38.
        std::vector<std::string> pieces = DataParse::split(texts->items[size_t(i)].toText(), ";");
        const std::string& name = pieces[0];
        auto keys = Array::make();
        // A text without ";" has no second piece, so an empty text stands in for it instead of
        // reading past the end.
        for (const std::string& piece : DataParse::split(pieces.size() > 1 ? pieces[1] : std::string(), ","))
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

/*
 * Parses the id text of a gamepad input into a small integer array holding device, kind and
 * number, plus a direction for axes and hats. fromID does the splitting and leaves each number to
 * parseInt, which clamps rather than fails. Two inputs are compared by their text, not by the
 * parsed array.
 */
#include "engine/input/JoystickButton.h"

#include <cstdint>

#include "core/Array.h"
#include "core/Registry.h"

namespace plindex {

// "12abc" gives 12, "-0x10" gives -16, and "0x" with nothing after it gives 0.
int JoystickButton::parseInt(std::string_view s) {
    size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\n' || s[i] == '\r')) ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
    int base = 10;
    // Looking one character ahead needs the length test; a lone "0" stays decimal.
    if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    int64_t v = 0;
    for (; i < s.size(); ++i) {
        char ch = s[i];
        int d;
        if (ch >= '0' && ch <= '9')
            d = ch - '0';
        else if (base == 16 && ch >= 'a' && ch <= 'f')
            d = ch - 'a' + 10;
        else if (base == 16 && ch >= 'A' && ch <= 'F')
            d = ch - 'A' + 10;
        else
            break;
        if (v < (int64_t(1) << 40)) v = v * base + d;  // saturates long before int64 overflows
    }
    if (negative) v = -v;
    // Values outside the int range are clamped, so "99999999999" returns 2147483647.
    if (v > INT32_MAX) return INT32_MAX;
    if (v < INT32_MIN) return INT32_MIN;
    return int(v);
}

// "0, 3" and "0, 03" parse to the same array yet are not equal. A null or a value of another class
// gives false.
bool JoystickButton::equals(const core::Value& other) const {
    auto b = other.as<JoystickButton>();
    return b && b->id == id;
}

core::Ref<JoystickButton> JoystickButton::fromID(const std::string& id) {
    auto b = std::make_shared<JoystickButton>();
    b->id = id;
    size_t comma = id.find(',');
    // Without a comma the whole text is passed, and parseInt stops at the first character that is
    // not a digit.
    int device = parseInt(std::string_view(id).substr(0, comma));
    size_t lastBlank = id.rfind(' ');
    // In "0, +axis 1" the character before "axis" is '+', so the result is device 0, axis 1,
    // direction +1. Without a '+' there the direction is -1.
    if (size_t axis = id.find("axis"); axis != std::string::npos) {
        int number = parseInt(lastBlank == std::string::npos ? std::string_view(id)
                                                             : std::string_view(id).substr(lastBlank + 1));
        int direction = axis > 0 && id[axis - 1] == '+' ? 1 : -1;
        b->a = {device, AXIS, number, direction};
    } else if (id.find("hat") != std::string::npos) {
        // The direction word is the second blank-separated piece: "0, up hat".
        std::string word;
        size_t first = id.find(' ');
        if (first != std::string::npos) {
            size_t end = id.find(' ', first + 1);
            word = id.substr(first + 1, end == std::string::npos ? std::string::npos : end - first - 1);
        }
        // Hats are stored as an axis index and a sign, not with the UP to RIGHT constants: "0, up
        // hat" gives index 1 and direction -1. An unknown word leaves both at 0.
        int index = 0, direction = 0;
        if (word == "up")
            index = 1, direction = -1;
        else if (word == "down")
            index = 1, direction = 1;
        else if (word == "right")
            index = 0, direction = 1;
        else if (word == "left")
            index = 0, direction = -1;
        b->a = {device, HAT, index, direction};
    } else {
        // The piece starts with the blank itself, which parseInt skips. This array has three
        // entries, so check TYPE before reading a fourth.
        int number = parseInt(lastBlank == std::string::npos ? std::string_view(id)
                                                             : std::string_view(id).substr(lastBlank));
        b->a = {device, BUTTON, number};
    }
    return b;
}

VOSTRIK_REGISTER(JoystickButton, "com.plindex.JoystickButton", "") {
    c.constructor<>()
        .field("id", &JoystickButton::id)
        .field("a", &JoystickButton::a)
        .method<&JoystickButton::equals>("equals")
        .constant("DEVICE", JoystickButton::DEVICE)
        .constant("TYPE", JoystickButton::TYPE)
        .constant("UP", JoystickButton::UP)
        .constant("DOWN", JoystickButton::DOWN)
        .constant("LEFT", JoystickButton::LEFT)
        .constant("RIGHT", JoystickButton::RIGHT)
        .constant("AXIS", JoystickButton::AXIS)
        .constant("HAT", JoystickButton::HAT)
        .constant("BUTTON", JoystickButton::BUTTON)
        .constant("BALL", JoystickButton::BALL)
        .staticMethod<&JoystickButton::fromID>("fromID");
}

}  // namespace plindex

/*
 * Builds one table of key names and codes on first use, then finds a name's code by scanning it
 * from the front. The registration exposes the lookup but not the table.
 */
#include "platform/display/Keyboard.h"
#include "core/Registry.h"

#include <cstdio>

namespace platform {

const std::vector<std::pair<std::string, int>>& Keyboard::table() {
    // The static is initialised once, so the returned reference stays valid for later callers.
    static const std::vector<std::pair<std::string, int>> t = [] {
        std::vector<std::pair<std::string, int>> v;
        // Relies on the letters being contiguous, as in ASCII: A gives 65 and Z gives 90.
        for (char c = 'A'; c <= 'Z'; ++c) v.emplace_back(std::string(1, c), int(c));
        char name[32];
        for (int i = 0; i <= 9; ++i) {
            std::snprintf(name, sizeof name, "NUMBER_%d", i);
            // The code is the digit's ASCII character, so NUMBER_7 gives 55.
            v.emplace_back(name, 48 + i);
        }
        for (int i = 0; i <= 9; ++i) {
            std::snprintf(name, sizeof name, "NUMPAD_%d", i);
            // Runs from 96 to 105, ending just below NUMPAD_MULTIPLY at 106.
            v.emplace_back(name, 96 + i);
        }
        for (int i = 1; i <= 15; ++i) {
            std::snprintf(name, sizeof name, "F%d", i);
            // Counting starts at 1, so F1 gives 112 and F15 gives 126; 111 belongs to
            // NUMPAD_DIVIDE.
            v.emplace_back(name, 111 + i);
        }
        const std::pair<const char*, int> named[] = {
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
        // Appended last, so the generated letters, digits, numpad digits and function keys come
        // first in the table's order.
        for (auto& [n, c] : named) v.emplace_back(n, c);
        return v;
    }();
    return t;
}

int Keyboard::codeOf(const std::string& name) {
    for (auto& [n, c] : table())
        if (n == name) return c;
    // No entry has a negative code, so -1 cannot be mistaken for a key.
    return -1;
}

VOSTRIK_REGISTER(Keyboard, "platform.display.Keyboard", "") {
    c.staticMethod<&Keyboard::codeOf>("codeOf");
}

}  // namespace platform

/*
 * Turns a key code into the text shown for it. nameOfKey tries the letter, function key and keypad
 * ranges in turn, then the fixed table in namedKey, and last falls back on characterOf, which
 * encodes the code as UTF-8. No state is kept, so the result depends on the code alone.
 */
#include "engine/input/Key.h"
#include "core/Registry.h"

namespace plindex {

std::string Key::characterOf(int code) {
    // Negative codes, ANY among them, fall under the first test, so the unsigned cast below never
    // sees one.
    if (code < 32 || code == 127 || (code >= 0x80 && code < 0xA0) || (code >= 0xD800 && code <= 0xDFFF) ||
        code > 0x10FFFF)
        return {};
    std::string s;
    auto c = static_cast<unsigned>(code);
    if (c < 0x80) {
        s += char(c);
    } else if (c < 0x800) {
        s += char(0xC0 | (c >> 6));
        s += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        // Three bytes carry 4, 6 and 6 bits: 0x20AC becomes E2 82 AC.
        s += char(0xE0 | (c >> 12));
        s += char(0x80 | ((c >> 6) & 0x3F));
        s += char(0x80 | (c & 0x3F));
    } else {
        s += char(0xF0 | (c >> 18));
        s += char(0x80 | ((c >> 12) & 0x3F));
        s += char(0x80 | ((c >> 6) & 0x3F));
        s += char(0x80 | (c & 0x3F));
    }
    return s;
}

namespace {

const char* namedKey(int code) {
    switch (code) {
        case 8:
            return "BACKSPACE";
        case 9:
            return "TAB";
        case 13:
            return "ENTER";
        case 16:
            return "SHIFT";
        case 17:
            return "CONTROL";
        case 20:
            return "CAPS LOCK";
        case 27:
            return "ESCAPE";
        case 32:
            return "SPACE";
        case 33:
            return "PAGE UP";
        case 34:
            return "PAGE DOWN";
        case 35:
            return "END";
        case 36:
            return "HOME";
        case 37:
            return "LEFT";
        case 38:
            return "UP";
        case 39:
            return "RIGHT";
        case 40:
            return "DOWN";
        case 45:
            return "INSERT";
        case 46:
            return "DELETE";
        // 106-111 (the keypad operators) are answered by the letter test first.
        case 106:
            return "NUMPAD MULTIPLY";
        case 107:
            return "NUMPAD ADD";
        case 108:
            return "NUMPAD ENTER";
        case 109:
            return "NUMPAD SUBTRACT";
        case 110:
            return "NUMPAD DECIMAL";
        case 111:
            return "NUMPAD DIVIDE";
        default:
            return nullptr;
    }
}

}  // namespace

std::string Key::nameOfKey(int code) {
    // The order of the tests matters: the letter constants share their codes with keypad and
    // function keys, and the letters win.
    if (code >= 97 && code <= 122) return std::string(1, char(code));
    // Codes 112 to 122 have already left as letters, so 123 is the first to arrive here and gives
    // "F12".
    if (code >= 112 && code <= 126) return "F" + std::to_string(code - 111);
    if (code >= 96 && code <= 105) return "NUMPAD " + std::to_string(code - 96);
    // The table must come before characterOf, because many of its codes are also printable
    // characters: 37 would show as "%" instead of "LEFT".
    if (const char* name = namedKey(code)) return name;
    return characterOf(code);
}

VOSTRIK_REGISTER(Key, "com.plindex.Key", "") {
    c.staticMethod<&Key::nameOfKey>("nameOfKey");
}

}  // namespace plindex

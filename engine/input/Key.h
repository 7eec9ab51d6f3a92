#pragma once
#include <string>

#include "core/Object.h"
#include "core/Class.h"

namespace plindex {

/// Named key codes for binding controls, and the menu text of a key code. Codes are the
/// display layer's keyboard codes; a negative code stands for any key.
class Key final : public core::Object {
    VOSTRIK_CLASS(Key)

    static constexpr int ANY = -1;
    static constexpr int LEFT = 37;
    static constexpr int UP = 38;
    static constexpr int RIGHT = 39;
    static constexpr int DOWN = 40;
    static constexpr int ENTER = 13;
    static constexpr int CONTROL = 17;
    static constexpr int SPACE = 32;
    static constexpr int SHIFT = 16;
    static constexpr int BACKSPACE = 8;
    static constexpr int CAPS_LOCK = 20;
    static constexpr int DELETE = 46;
    static constexpr int END = 35;
    static constexpr int ESCAPE = 27;
    static constexpr int HOME = 36;
    static constexpr int INSERT = 45;
    static constexpr int TAB = 9;
    static constexpr int PAGE_DOWN = 34;
    static constexpr int PAGE_UP = 33;
    static constexpr int LEFT_SQUARE_BRACKET = 219;
    static constexpr int RIGHT_SQUARE_BRACKET = 221;
    // The letter constants are 97-122 (not the 65-90 that keyboard events report for letters).
    static constexpr int A = 97, B = 98, C = 99, D = 100, E = 101, F = 102, G = 103, H = 104, I = 105,
                         J = 106, K = 107, L = 108, M = 109, N = 110, O = 111, P = 112, Q = 113, R = 114,
                         S = 115, T = 116, U = 117, V = 118, W = 119, X = 120, Y = 121, Z = 122;
    static constexpr int F1 = 112, F2 = 113, F3 = 114, F4 = 115, F5 = 116, F6 = 117, F7 = 118, F8 = 119,
                         F9 = 120, F10 = 121, F11 = 122, F12 = 123, F13 = 124, F14 = 125, F15 = 126;
    static constexpr int DIGIT_0 = 48, DIGIT_1 = 49, DIGIT_2 = 50, DIGIT_3 = 51, DIGIT_4 = 52, DIGIT_5 = 53,
                         DIGIT_6 = 54, DIGIT_7 = 55, DIGIT_8 = 56, DIGIT_9 = 57;
    static constexpr int NUMPAD_0 = 96, NUMPAD_1 = 97, NUMPAD_2 = 98, NUMPAD_3 = 99, NUMPAD_4 = 100,
                         NUMPAD_5 = 101, NUMPAD_6 = 102, NUMPAD_7 = 103, NUMPAD_8 = 104, NUMPAD_9 = 105;
    static constexpr int NUMPAD_ADD = 107;
    static constexpr int NUMPAD_DECIMAL = 110;
    static constexpr int NUMPAD_DIVIDE = 111;
    static constexpr int NUMPAD_ENTER = 108;
    static constexpr int NUMPAD_MULTIPLY = 106;
    static constexpr int NUMPAD_SUBTRACT = 109;

    /// The text a menu shows for a key code ("LEFT", "SPACE", "Z", "F12", ...). Codes that name no
    /// key are shown as the character with that code; codes with no printable character give "".
    static std::string nameOfKey(int code);
    /// The character of a code point as UTF-8; empty for control codes, surrogate halves and
    /// codes past 0x10FFFF.
    static std::string characterOf(int code);

private:
    Key() = default;
};

}  // namespace plindex

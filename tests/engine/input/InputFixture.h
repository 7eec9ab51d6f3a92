#pragma once
#include <gtest/gtest.h>

#include <initializer_list>

#include "core/Array.h"
#include "engine/input/Input.h"

namespace inputtest {

/// What a control or key answers in one step.
struct State {
    bool check, pressed, released;
    bool operator==(const State&) const = default;
};
inline std::ostream& operator<<(std::ostream& os, const State& s) {
    return os << "{check " << s.check << ", pressed " << s.pressed << ", released " << s.released << "}";
}

/// Input helpers; every test starts with the input state of a fresh program (the runtime reset).
class InputTest : public testing::Test {
protected:
    static core::Value keys(std::initializer_list<core::Value> codes) { return core::Array::make(codes); }
    static void down(int code) { plindex::Input::keyDown(code, code); }
    static void up(int code) { plindex::Input::keyUp(code, code); }
    /// The end of a game step.
    static void endStep() { plindex::Input::update(); }

    static State state(const core::Value& input) {
        using plindex::Input;
        return {Input::check(input), Input::pressed(input), Input::released(input)};
    }
};

}  // namespace inputtest

/*
 * Feeds key-down and key-up events and simulated presses into the input state, then reads it back
 * for single key codes and for named controls. Each State triple holds, in order, whether the key
 * is held, was pressed in this step and was released in this step. The two one-step flags live
 * until endStep, while the held flag lasts until the key goes up. The typed text, the last key and
 * the counters are shared static state of Input that the same events update.
 */
#include <gtest/gtest.h>

#include <string>

#include "InputFixture.h"
#include "core/Registry.h"
#include "core/StrMap.h"

using core::Value;
using plindex::Input;

namespace inputtest {
namespace {

class KeyboardState : public InputTest {};

// The life of one key press, step by step, for the key itself and for controls holding it.
TEST_F(KeyboardState, PressHoldReleaseAcrossSteps) {
    // Left has two keys and just 65 goes down below: one held key is enough for the control to be
    // held. Any is bound to -1, which stands for whatever key is down.
    Input::define("Left", keys({37, 65}));
    Input::define("Any", keys({-1}));
    Input::define("Other", keys({40}));

    down(65);  // between steps
    EXPECT_EQ(state("Left"), (State{true, true, false}));
    EXPECT_EQ(state("Any"), (State{true, true, false}));
    EXPECT_EQ(state(65), (State{true, true, false}));
    EXPECT_EQ(state(37), (State{false, false, false}));
    EXPECT_EQ(state("Other"), (State{false, false, false}));
    endStep();
    EXPECT_EQ(state("Left"), (State{true, false, false}));  // held, no longer pressed
    down(65);                                               // auto-repeat
    EXPECT_EQ(state("Left"), (State{true, false, false}));
    up(65);
    EXPECT_EQ(state("Left"), (State{false, false, true}));
    EXPECT_EQ(state("Any"), (State{false, false, true}));
    endStep();
    EXPECT_EQ(state("Left"), (State{false, false, false}));
    EXPECT_EQ(state("Unknown control"), (State{false, false, false}));
}

TEST_F(KeyboardState, PressAndReleaseInOneStep) {
    Input::define("Jump", keys({90}));
    down(90);
    up(90);
    // Both one-step flags survive a tap that begins and ends between two steps, so game code that
    // polls once a step still sees it although the key is no longer held.
    EXPECT_EQ(state("Jump"), (State{false, true, true}));
    endStep();
    EXPECT_EQ(state("Jump"), (State{false, false, false}));
    EXPECT_EQ(Input::_keyNum, 0);
}

TEST_F(KeyboardState, NegativeCodesMeanAnyKey) {
    down(37);
    EXPECT_TRUE(Input::check(-5));
    EXPECT_TRUE(Input::pressed(-1));
    EXPECT_TRUE(Input::check(37));
    EXPECT_FALSE(Input::check(38));
    EXPECT_TRUE(Input::check(37.9));  // a number is truncated to a code
    up(37);
    EXPECT_FALSE(Input::check(-1));
    EXPECT_TRUE(Input::released(-1));
}

TEST_F(KeyboardState, CodesAboveTheKeyTableAreIgnored) {
    // 7000 is the last code with a state of its own. 7001 still becomes the last key, but it
    // leaves no held or pressed trace, not even for the any-key query.
    down(7001);
    EXPECT_EQ(Input::lastKey, 7001);
    EXPECT_FALSE(Input::check(-1));
    EXPECT_FALSE(Input::pressed(-1));
    down(7000);
    EXPECT_TRUE(Input::check(7000));
    up(7001);
    up(7000);
    EXPECT_FALSE(Input::check(7000));
    EXPECT_EQ(Input::lastKey, 7000);  // key-up leaves it alone
}

TEST_F(KeyboardState, DefineKeepsTheLiveList) {
    Value list = keys({37});
    Input::define("Left", list);
    Input::define("Left", keys({38}));  // replaces
    down(37);
    EXPECT_FALSE(Input::check("Left"));
    Value again = keys({38});
    Input::define("Left", again);
    // The control keeps the array itself, not a copy. Key 37 is already down, so adding it to the
    // list makes the control held at once, without a new key event.
    again.array()->push(37);  // editing the list edits the control
    EXPECT_TRUE(Input::check("Left"));
    EXPECT_EQ(Input::getControlMap()->get("Left"), again);
    EXPECT_EQ(Input::indexOf(again, 37), 1);
    EXPECT_EQ(Input::indexOf(again, 99), -1);
}

TEST_F(KeyboardState, KeyStringRules) {
    // 65 and 66 type "AB" and 8 is backspace, which takes the B away and leaves "A".
    for (int code : {65, 66, 8}) down(code), up(code);
    EXPECT_EQ(Input::keyString, "A");
    // The first backspace empties the text and the second finds nothing to remove, which must not
    // fail.
    for (int code : {8, 8}) down(code), up(code);
    EXPECT_EQ(Input::keyString, "");
    for (int code : {186, 112, 97, 13}) down(code), up(code);  // not typed text
    EXPECT_EQ(Input::keyString, "");
    for (int code : {49, 32, 90}) down(code), up(code);
    EXPECT_EQ(Input::keyString, "1 Z");

    // The text is set directly to 101 characters, the longest it may be. One more key makes 102,
    // so the oldest character goes and 100 x's plus the "0" remain. Starting from 100 there is
    // still room for one.
    Input::keyString = std::string(101, 'x');
    down(48);  // the 102nd character pushes out the first
    EXPECT_EQ(Input::keyString, std::string(100, 'x') + "0");
    up(48);
    Input::keyString = std::string(100, 'x');
    down(48);  // grows to 101
    EXPECT_EQ(Input::keyString.size(), 101u);
}

TEST_F(KeyboardState, SimulatedPressesGoThroughTheFirstKey) {
    Input::define("Fire", keys({32, 88}));
    Input::define("Empty", keys({}));
    // Just the first key of the list, 32, goes down; 88 stays up. The simulated press follows the
    // path of a real one, so it also types a space and sets the last key.
    Input::simulateKeyPress("Fire");
    EXPECT_TRUE(Input::check(32));
    EXPECT_FALSE(Input::check(88));
    EXPECT_EQ(state("Fire"), (State{true, true, false}));
    EXPECT_EQ(Input::keyString, " ");
    EXPECT_EQ(Input::lastKey, 32);
    endStep();
    Input::simulateKeyRelease("Fire");
    EXPECT_EQ(state("Fire"), (State{false, false, true}));
    endStep();

    Input::simulateKeyPress("Empty");  // no key: key code 0
    EXPECT_TRUE(Input::check(0));
    Input::simulateKeyRelease("Empty");
    EXPECT_FALSE(Input::check(0));
    endStep();

    Input::simulateKeyPress("No such control");  // nothing to press
    EXPECT_FALSE(Input::pressed(-1));
    // Still 0 from the press of the control with no keys: an unknown control does not touch the
    // last key.
    EXPECT_EQ(Input::lastKey, 0);
}

// A control bound to "any key" pressed by a script or gamepad: pressed for one step, never held.
TEST_F(KeyboardState, SimulatedAnyKeyControlDoesNotStayHeld) {
    Input::define("Any", keys({-1}));
    // The first key of the list is -1, which has no place in the key table to mark as held. The
    // press and release flags still work, and the count of held keys ends at 0.
    Input::simulateKeyPress("Any");
    EXPECT_EQ(state("Any"), (State{false, true, false}));
    endStep();
    Input::simulateKeyRelease("Any");
    EXPECT_EQ(state("Any"), (State{false, false, true}));
    endStep();
    EXPECT_EQ(state("Any"), (State{false, false, false}));
    EXPECT_EQ(Input::_keyNum, 0);
}

TEST_F(KeyboardState, ReachableByName) {
    Input::define("Up", keys({38}));
    down(38);
    EXPECT_TRUE(core::Registry::callStatic("com.plindex.Input", "check", std::vector<Value>{"Up"}).toBool());
    EXPECT_EQ(core::Registry::getStatic("com.plindex.Input", "lastKey").toInt(), 38);
    EXPECT_EQ(core::Registry::getStatic("com.plindex.Input", "_pressNum").toInt(), 1);
    // Starts as true, so the false below shows that the lookup itself reported the constant as not
    // found.
    bool found = true;
    core::Registry::getStatic("com.plindex.Input", "kKeyStringMax", &found);
    EXPECT_FALSE(found);
}

}  // namespace
}  // namespace inputtest

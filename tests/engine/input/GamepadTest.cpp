/*
 * Feeds gamepad axis, hat and button events straight into Input's handlers and checks how they
 * press and release mapped controls. An id text such as "0, +axis 1" is parsed by JoystickButton
 * and ties one gamepad input to one control. Input keeps that link in two maps that must agree:
 * from id to control name, and from control name to its list of parsed buttons. The handlers press
 * the control's key, so results are read with the same queries as for the keyboard, and endStep()
 * clears the pressed and released marks between steps.
 */
#include <gtest/gtest.h>

#include <vector>

#include "InputFixture.h"
#include "core/Array.h"
#include "core/IntMap.h"
#include "core/StrMap.h"
#include "engine/input/JoystickButton.h"

using core::Value;
using plindex::Input;
using plindex::JoystickButton;

namespace inputtest {
namespace {

class Gamepad : public InputTest {};

// The parsed array holds the device, the kind (0 axis, 1 hat, 2 button) and then the kind's own
// numbers. "1, -axis 3" gives {1, 0, 3, -1}: device 1, axis 3, negative side. For hats the third
// number is 0 for horizontal and 1 for vertical. Text that is no number reads as 0, and an unknown
// hat direction gives direction 0.
TEST(JoystickButton, FromIdParsesEveryKind) {
    struct Case {
        const char* id;
        std::vector<int> a;
    };
    const Case cases[] = {
        {"1, -axis 3", {1, 0, 3, -1}},  {"0, +axis 0", {0, 0, 0, 1}},  {"0, up hat", {0, 1, 1, -1}},
        {"2, left hat", {2, 1, 0, -1}}, {"0, down hat", {0, 1, 1, 1}}, {"0, right hat", {0, 1, 0, 1}},
        {"0, 12", {0, 2, 12}},          {"x, y", {0, 2, 0}},           {"0, odd hat", {0, 1, 0, 0}},
        {"0x1f, 3", {31, 2, 3}},
    };
    for (const Case& c : cases) {
        auto b = JoystickButton::fromID(c.id);
        EXPECT_EQ(b->id, c.id);
        EXPECT_EQ(b->a, c.a) << c.id;
    }
    EXPECT_TRUE(JoystickButton::fromID("0, 3")->equals(JoystickButton::fromID("0, 3")));
    EXPECT_FALSE(JoystickButton::fromID("0, 3")->equals(JoystickButton::fromID("0, 4")));
    EXPECT_FALSE(JoystickButton::fromID("0, 3")->equals(Value("0, 3")));
}

TEST_F(Gamepad, AxisDeadZoneIsStrictAndOldDirectionIsReleasedFirst) {
    Input::define("Left", keys({37}));
    Input::define("Right", keys({39}));
    Input::mapJoystickButton("0, -axis 0", "Left");
    Input::mapJoystickButton("0, +axis 0", "Right");

    Input::joyAxisMove(0, {0.12});  // on the edge of the dead zone: not pushed
    EXPECT_FALSE(Input::check("Right"));
    Input::joyAxisMove(0, {-0.5});
    EXPECT_EQ(state("Left"), (State{true, true, false}));
    endStep();
    Input::joyAxisMove(0, {0.5});  // swings across in one event
    EXPECT_EQ(state("Left"), (State{false, false, true}));
    EXPECT_EQ(state("Right"), (State{true, true, false}));
    endStep();
    // Falling back to exactly 0.12 counts as centred and releases the control, while 0.1201 below
    // is just enough to press it again.
    Input::joyAxisMove(0, {0.12});
    EXPECT_EQ(state("Right"), (State{false, false, true}));
    Input::joyAxisMove(0, {0.1201});
    EXPECT_TRUE(Input::check("Right"));
}

TEST_F(Gamepad, HatMovesReleaseAndPress) {
    Input::define("Left", keys({37}));
    Input::define("Up", keys({38}));
    Input::mapJoystickButton("0, left hat", "Left");
    Input::mapJoystickButton("0, up hat", "Up");
    Input::joyHatMove(0, -1, 0);
    EXPECT_TRUE(Input::check("Left"));
    Input::joyHatMove(0, 0, -1);  // left to up in one event
    // No step ended since the press, so Left still reports pressed along with released.
    EXPECT_EQ(state("Left"), (State{false, true, true}));
    EXPECT_EQ(state("Up"), (State{true, true, false}));
    EXPECT_EQ(Input::_joyHatState->table.get(0).toText(), "[0,-1]");
}

TEST_F(Gamepad, ButtonsPressTheFirstKeyOfTheirControl) {
    Input::define("G Jump", keys({38, 87}));
    Input::define("G Shoot", keys({32}));
    Input::mapJoystickButton("0, 3", "G Jump");
    // An id drives one control at a time: this takes it out of the first control's list, which
    // stays in the map as an empty list, and adds it to the second's.
    Input::mapJoystickButton("0, 3", "G Shoot");  // moves the button
    EXPECT_EQ(Input::_controlButtonMap->get("G Jump").array()->length(), 0);
    EXPECT_EQ(Input::_controlButtonMap->get("G Shoot").array()->length(), 1);
    Input::joyButtonDown(0, 3);
    EXPECT_FALSE(Input::check("G Jump"));
    EXPECT_TRUE(Input::check(32));
    Input::joyButtonUp(0, 3);
    EXPECT_EQ(state("G Shoot"), (State{false, true, true}));
    Input::joyButtonDown(1, 5);  // unmapped: only the any-gamepad listeners hear it
    EXPECT_FALSE(Input::check(-1));
}

TEST_F(Gamepad, MappingTheSameIdAgainMovesItToTheEnd) {
    Input::mapJoystickButton("0, 1", "Fire");
    Input::mapJoystickButton("0, 2", "Fire");
    Input::mapJoystickButton("0, 1", "Fire");
    // The earlier entry is removed before the new one is appended, so the list has two entries and
    // not three.
    Value list = Input::_controlButtonMap->get("Fire");
    ASSERT_EQ(list.array()->length(), 2);
    EXPECT_EQ(list.array()->get(0).as<JoystickButton>()->id, "0, 2");
    EXPECT_EQ(list.array()->get(1).as<JoystickButton>()->id, "0, 1");
}

TEST_F(Gamepad, ButtonPressure) {
    Input::define("Right", keys({39}));
    Input::mapJoystickButton("0, +axis 1", "Right");
    Input::mapJoystickButton("0, 2", "Right");
    EXPECT_EQ(Input::getButtonPressure("Right"), 0);
    Input::joyAxisMove(0, {0.0, 0.6});
    EXPECT_DOUBLE_EQ(Input::getButtonPressure("Right"), 0.6);
    Input::joyButtonDown(0, 2);
    // The axis is still at 0.6, but a held button counts as full pressure, so the result rises to
    // 1.
    EXPECT_EQ(Input::getButtonPressure("Right"), 1);
    Input::joyButtonUp(0, 2);
    Input::joyAxisMove(0, {0.0, 0.0});
    down(39);  // the keyboard still counts
    EXPECT_EQ(Input::getButtonPressure("Right"), 1);
    EXPECT_EQ(Input::getButtonPressure("No pad mapping"), 0);

    // A hat id without a direction never reads as pushed.
    Input::mapJoystickButton("0, odd hat", "Odd");
    // A centred hat reports 0, the same number as this id's missing direction, so comparing the
    // two alone would read as pushed.
    Input::joyHatMove(0, 0, 0);
    EXPECT_EQ(Input::getButtonPressure("Odd"), 0);
}

// The mapping code meets state a script may have edited by hand: no missing object is touched.
TEST_F(Gamepad, MappingSurvivesInconsistentState) {
    Input::_joyControlMap->set("0, 1", "Ghost");  // no list for "Ghost"
    Input::mapJoystickButton("0, 1", "Fire");
    EXPECT_EQ(Input::_joyControlMap->get("0, 1").toText(), "Fire");
    Input::_controlButtonMap->set("Broken", Value(3));
    // The list holds a null and a plain text where parsed buttons belong; neither adds any
    // pressure.
    Input::_controlButtonMap->set("Mixed", core::Array::make({Value(), Value("0, 1")}));
    EXPECT_EQ(Input::getButtonPressure("Broken"), 0);
    EXPECT_EQ(Input::getButtonPressure("Mixed"), 0);
    // Device 4 is marked ready but has a text where its axis values belong; the move replaces that
    // text with its own values.
    Input::_joyAxisState->table.set(4, Value("junk"));
    Input::_joyControllerReady->table.set(4, true);
    Input::joyAxisMove(4, {1.0});
    EXPECT_EQ(Input::_joyAxisState->table.get(4).toText(), "[1]");
}

TEST_F(Gamepad, ClearResetsTheMappingOnly) {
    Input::define("Fire", keys({32}));
    Input::mapJoystickButton("0, 1", "Fire");
    Input::setJoySensitivity(0.3);
    Input::clearJoystickConfig();
    EXPECT_EQ(Input::_joyControlMap->size(), 0u);
    EXPECT_EQ(Input::_controlButtonMap->size(), 0u);
    // The sensitivity returns to its default of 0.12 along with the cleared maps, while the
    // control's keyboard keys stay defined.
    EXPECT_EQ(Input::joySensitivity, 0.12);
    EXPECT_EQ(Input::getControlMap()->size(), 1u);
}

}  // namespace
}  // namespace inputtest

/*
 * Saves joystick button mappings and the dead zone to a shared object, loads them back and checks
 * the result. Saving writes one record under a name with the prefix "_jc-", and loading rebuilds
 * both the map from button to control and the reverse map from control to buttons. Records built
 * by hand stand in for stores that lack a field or hold a wrong one. The tests share the static
 * state of Input, which the base fixture prepares.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "InputFixture.h"
#include "core/Log.h"
#include "core/StrMap.h"
#include "engine/input/JoystickButton.h"
#include "engine/utils/SavedMaps.h"
#include "platform/TempFolder.h"
#include "platform/store/SharedObject.h"

using core::Value;
using platform::SharedObject;
using plindex::Input;

namespace inputtest {
namespace {

// Points the shared object store at a temporary folder. Google Test makes a new fixture object for
// each test, so no test sees records saved by another.
class SavedMapping : public InputTest {
protected:
    void SetUp() override {
        InputTest::SetUp();
        SharedObject::setFolder(dir.path);
    }
    void TearDown() override {
        // The store leaves the temporary folder before the base tears down and before the member
        // dir is destroyed with the fixture.
        SharedObject::setFolder("");
        InputTest::TearDown();
    }
    TempFolder dir;
};

TEST_F(SavedMapping, SurvivesARestart) {
    Input::define("G Jump", keys({38}));
    // Two inputs of joystick 0, button 3 and the positive side of axis 1, drive the same control.
    // That is why the reverse map must hold two entries for it after loading.
    Input::mapJoystickButton("0, 3", "G Jump");
    Input::mapJoystickButton("0, +axis 1", "G Jump");
    Input::setJoySensitivity(0.3);
    Input::saveJoystickConfig("Controls");
    EXPECT_FALSE(Input::joyData);
    EXPECT_TRUE(std::filesystem::exists(dir / "_jc-Controls.sol"));

    Input::reset();  // a new run of the program
    Input::define("G Jump", keys({38}));
    Input::loadJoystickConfig("Controls");
    EXPECT_FALSE(Input::joyData);
    EXPECT_DOUBLE_EQ(Input::joySensitivity, 0.3);
    EXPECT_EQ(Input::_joyControlMap->get("0, 3").toText(), "G Jump");
    EXPECT_EQ(Input::_controlButtonMap->get("G Jump").array()->length(), 2);
    Input::joyButtonDown(0, 3);
    EXPECT_EQ(state("G Jump"), (State{true, true, false}));
    Input::joyButtonUp(0, 3);
    endStep();
    // 0.25 lies below the restored sensitivity of 0.3 and counts as no input. 0.5 lies above it
    // and comes through as a pressure of 0.5, not rescaled for the dead zone.
    Input::joyAxisMove(0, {0.0, 0.25});  // inside the restored dead zone
    EXPECT_FALSE(Input::check("G Jump"));
    Input::joyAxisMove(0, {0.0, 0.5});
    EXPECT_DOUBLE_EQ(Input::getButtonPressure("G Jump"), 0.5);
}

TEST_F(SavedMapping, EmptyOrMissingStoresChangeNothing) {
    Input::mapJoystickButton("0, 1", "Fire");
    Input::setJoySensitivity(0.2);
    Input::loadJoystickConfig("Nothing saved");
    EXPECT_EQ(Input::_joyControlMap->get("0, 1").toText(), "Fire");
    EXPECT_DOUBLE_EQ(Input::joySensitivity, 0.2);
}

TEST_F(SavedMapping, WithoutASensitivityFieldTheDeadZoneIsZero) {
    auto record = core::StrMap::make();
    auto ids = core::StrMap::make();
    ids->set("1, left hat", "Left");
    record->set("_joyControlMap", ids);
    plindex::SavedMaps::saveMap(record, "_jc-Old");
    Input::loadJoystickConfig("Old");
    // A record that exists but has no sensitivity sets it to 0, whereas a missing record leaves
    // the current value alone.
    EXPECT_EQ(Input::joySensitivity, 0);
    auto button = Input::_controlButtonMap->get("Left").array()->get(0).as<plindex::JoystickButton>();
    ASSERT_TRUE(button);
    // The record holds just the text "1, left hat"; loading parses it into a button object again
    // and files it under its control.
    EXPECT_EQ(button->a, (std::vector<int>{1, 1, 0, -1}));
}

TEST_F(SavedMapping, ARecordWithoutAMappingKeepsTheCurrentOne) {
    auto record = core::StrMap::make();
    // Text where a map is expected: the load logs one line and keeps the current mapping in both
    // directions.
    record->set("_joyControlMap", "not a map");
    record->set("joySensitivity", 0.25);
    plindex::SavedMaps::saveMap(record, "_jc-Odd");
    Input::mapJoystickButton("0, 1", "Fire");
    core::LogCapture log;
    Input::loadJoystickConfig("Odd");
    EXPECT_EQ(Input::_joyControlMap->get("0, 1").toText(), "Fire");
    EXPECT_EQ(Input::_controlButtonMap->get("Fire").array()->length(), 1);
    ASSERT_EQ(log.lines().size(), 1u);
}

// Names come from game data: the store refuses any that would reach outside its folder.
TEST_F(SavedMapping, StoreNamesAreValidated) {
    Input::mapJoystickButton("0, 1", "Fire");
    core::LogCapture log;
    for (const char* bad : {"../escape", "a/b", "x\ny"}) {
        Input::saveJoystickConfig(bad);
        Input::loadJoystickConfig(bad);
        EXPECT_FALSE(Input::joyData);
    }
    // Three names, each refused once by the save and once by the load, give 6 lines.
    EXPECT_EQ(log.lines().size(), 6u);
    EXPECT_TRUE(std::filesystem::is_empty(dir.path));
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(dir.path).parent_path() / "escape.sol"));
    EXPECT_EQ(Input::_joyControlMap->get("0, 1").toText(), "Fire");
}

}  // namespace
}  // namespace inputtest

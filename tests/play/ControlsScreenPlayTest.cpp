// The controls screen of the main menu: rows moved through with the menu keys, a key bound to a
// control by pressing it, the double-tap dash switched, the gamepad set-up step by step, and the
// bindings stored on the way out and applied again at the next start.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "core/Array.h"
#include "core/Registry.h"
#include "core/StrMap.h"
#include "engine/behavior/Behavior.h"
#include "engine/behavior/BehaviorManager.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/input/Key.h"
#include "engine/models/actor/Actor.h"
#include "game/menus/SceneEvents_21.h"
#include "tests/play/GameHarness.h"
#include "tests/play/SavedGame.h"

using core::Value;
using play::GameHarness;
using plindex::Input;
using Menu = scripts::SceneEvents_21;

namespace {

constexpr int kJ = 74;  // the J key as the keyboard reports it

void tap(GameHarness& h, int key) {
    h.press(key);
    h.step();
    h.release(key);
    h.step();
}
void tap(GameHarness& h, const std::string& control) { tap(h, GameHarness::keyOf(control)); }

/// A gamepad button pressed and let go, then time for the set-up's 200 ms lock to pass.
void pressButton(GameHarness& h, int button) {
    h.buttonDown(button);
    h.step();
    h.buttonUp(button);
    h.step(25);
}

/// The game at its main menu with the controls screen open.
void openControls(GameHarness& h) {
    ASSERT_NO_FATAL_FAILURE(h.start());
    ASSERT_TRUE(h.waitForScene(21, 200));
    tap(h, "Down");
    tap(h, "Down");
    tap(h, "Enter");
    ASSERT_TRUE(h.actorOfType(Menu::CONTROLS_PANEL)) << "the controls screen opens";
    ASSERT_TRUE(h.actorOfType(Menu::ROW_MARKER));
}

/// Moves the row marker from row 1 to `row`.
void goToRow(GameHarness& h, int row) {
    for (int i = 1; i < row; ++i) tap(h, "Down");
}

std::vector<std::string> shown(GameHarness& h) {
    h.step();
    std::vector<std::string> texts;
    for (const auto& s : h.lastFrameStrings()) texts.push_back(s.text);
    return texts;
}

bool shows(GameHarness& h, const std::string& text) {
    const auto texts = shown(h);
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

std::string keysOf(const std::string& control) {
    const core::Array* keys = Input::getControlMap()->get(control).array();
    std::string s;
    if (keys)
        for (const Value& k : keys->items) s += (s.empty() ? "" : ",") + k.toText();
    return s;
}

/// The control each gamepad input id is bound to.
std::string boundTo(const std::string& id) { return Input::_joyControlMap->get(id).toText(); }

}  // namespace

TEST(ControlsScreen, ShowsItsRowsAndMovesItsMarkerWithinThem) {
    GameHarness h;
    ASSERT_NO_FATAL_FAILURE(openControls(h));
    EXPECT_EQ(shown(h), (std::vector<std::string>{"LEFT: LEFT ARROW", "RIGHT: RIGHT ARROW", "JUMP: UP ARROW",
                                                  "SHOOT: SPACE", "DASH: SHIFT", "DOUBLE TAP DASH = NO",
                                                  "CONTROLLER SETUP", "--BACK--"}));
    std::vector<double> ys;
    for (const auto& s : h.lastFrameStrings()) ys.push_back(s.y);
    EXPECT_EQ(ys, (std::vector<double>{66, 90, 114, 138, 162, 186, 210, 234}));

    const auto marker = h.actorOfType(Menu::ROW_MARKER);
    const double row1 = marker->getY();
    tap(h, "Up");
    EXPECT_EQ(marker->getY(), row1) << "nothing above row 1";
    goToRow(h, 8);
    EXPECT_EQ(marker->getY(), row1 + 7 * 24);
    tap(h, "Down");
    EXPECT_EQ(marker->getY(), row1 + 7 * 24) << "nothing below row 8";
}

// While a row waits for its key, Escape and other keys that cannot be bound are ignored; a valid
// key binds the row's control to that key alone.
TEST(ControlsScreen, ARowWaitsForAValidKeyAndBindsItAlone) {
    GameHarness h;
    ASSERT_NO_FATAL_FAILURE(openControls(h));
    tap(h, "Enter");
    EXPECT_TRUE(shows(h, "LEFT: ?????"));
    tap(h, plindex::Key::ESCAPE);
    tap(h, plindex::Key::F1);
    EXPECT_TRUE(shows(h, "LEFT: ?????"));
    EXPECT_TRUE(h.actorOfType(Menu::CONTROLS_PANEL)) << "Escape does not close the screen";
    tap(h, kJ);
    EXPECT_EQ(keysOf("G Left"), "74");
    EXPECT_TRUE(shows(h, "LEFT: J"));

    tap(h, "Enter");
    tap(h, plindex::Key::LEFT);
    EXPECT_EQ(keysOf("G Left"), "37");
    EXPECT_TRUE(shows(h, "LEFT: LEFT ARROW"));
}

// The key that ends the wait is not also taken by the menu: Enter bound to a row does not start
// the wait again.
TEST(ControlsScreen, TheBindingKeyIsNotAlsoAMenuKey) {
    GameHarness h;
    ASSERT_NO_FATAL_FAILURE(openControls(h));
    goToRow(h, 3);
    tap(h, "Enter");
    tap(h, plindex::Key::ENTER);
    h.step(5);
    EXPECT_EQ(keysOf("G Jump"), "13");
    EXPECT_TRUE(shows(h, "JUMP: ENTER"));
}

TEST(ControlsScreen, RowSixSwitchesTheDoubleTapDash) {
    GameHarness h;
    ASSERT_NO_FATAL_FAILURE(openControls(h));
    goToRow(h, 6);
    tap(h, "Enter");
    EXPECT_EQ(h.attribute("Double Tap Dash"), Value(true));
    EXPECT_TRUE(shows(h, "DOUBLE TAP DASH = YES"));
    tap(h, "Enter");
    EXPECT_EQ(h.attribute("Double Tap Dash"), Value(false));
    EXPECT_TRUE(shows(h, "DOUBLE TAP DASH = NO"));
}

// Eight presses bind the eight controls in order; a press within 200 ms of the last is ignored.
TEST(ControlsScreen, TheGamepadSetUpBindsOneControlAPress) {
    GameHarness h;
    ASSERT_NO_FATAL_FAILURE(openControls(h));
    goToRow(h, 7);
    tap(h, "Enter");
    const auto marker = h.actorOfType(Menu::ROW_MARKER);
    EXPECT_FALSE(marker->drawsImage()) << "the marker hides during the set-up";
    EXPECT_EQ(shown(h), (std::vector<std::string>{"MENU UP?", "PRESS ESC TO CANCEL"}));

    const char* controls[] = {"Menu Up", "Menu Down", "G Left 2", "G Right 2", "G Jump 2", "G Shoot 2", "G Dash 2", "Escape"};
    for (int i = 0; i < 8; ++i) {
        if (i == 5) {
            EXPECT_EQ(shown(h), (std::vector<std::string>{"SHOOT?", "(ALSO MENU SELECT)", "PRESS ESC TO CANCEL"}));
        }
        if (i == 2) {
            h.buttonDown(10 + i);
            h.step();
            h.buttonUp(10 + i);
            h.buttonDown(30);  // too soon after the last one
            h.step();
            h.buttonUp(30);
            h.step(25);
        } else {
            pressButton(h, 10 + i);
        }
    }
    for (int i = 0; i < 8; ++i) EXPECT_EQ(boundTo("0, " + std::to_string(10 + i)), controls[i]) << i;
    EXPECT_EQ(boundTo("0, 30"), "null");
    EXPECT_TRUE(marker->drawsImage());
    EXPECT_TRUE(shows(h, "CONTROLLER SETUP")) << "the rows are back";
}

TEST(ControlsScreen, EscapeCancelsTheSetUpKeepingWhatWasBound) {
    GameHarness h;
    ASSERT_NO_FATAL_FAILURE(openControls(h));
    goToRow(h, 7);
    tap(h, "Enter");
    for (int b = 0; b < 3; ++b) pressButton(h, 20 + b);
    tap(h, plindex::Key::ESCAPE);
    EXPECT_EQ(boundTo("0, 20"), "Menu Up");
    EXPECT_EQ(boundTo("0, 21"), "Menu Down");
    EXPECT_EQ(boundTo("0, 22"), "G Left 2");
    EXPECT_TRUE(h.actorOfType(Menu::ROW_MARKER)->drawsImage());
    tap(h, "Enter");
    EXPECT_EQ(shown(h), (std::vector<std::string>{"MENU UP?", "PRESS ESC TO CANCEL"})) << "a new set-up starts over";
}

// "--BACK--" keeps the key bindings in "Controls" and writes them to the save slot together with
// the gamepad map; the next start applies both.
TEST(ControlsScreen, BackStoresTheBindingsAndTheNextStartAppliesThem) {
    std::string slotFile, padFile;
    {
        GameHarness h;
        ASSERT_NO_FATAL_FAILURE(openControls(h));
        tap(h, "Enter");
        tap(h, kJ);
        h.step(5);  // the menu listens again 30 ms after the key
        goToRow(h, 7);
        tap(h, "Enter");
        pressButton(h, 5);
        tap(h, plindex::Key::ESCAPE);
        tap(h, "Down");
        tap(h, "Enter");
        EXPECT_FALSE(h.actorOfType(Menu::CONTROLS_PANEL));
        EXPECT_FALSE(h.actorOfType(Menu::ROW_MARKER));
        const auto border = h.actorOfType(Menu::BORDER);
        EXPECT_EQ(border->getY(), h.actorOfType(Menu::CONTROLS)->getY()) << "the menu is back on Controls";

        const core::Array* controls = h.attribute("Controls").array();
        ASSERT_TRUE(controls);
        EXPECT_GE(controls->indexOf(Value("G Left;74")), 0);
        ASSERT_TRUE(h.saveSlot());
        EXPECT_EQ(h.saveSlot()->get("Controls").toText(), h.attribute("Controls").toText());
        EXPECT_EQ(h.saveSlot()->get("Save Location"), Value()) << "only the bindings are written";
        const std::string pad = h.saveFolder() + "/_jc-Controls.sol";
        ASSERT_TRUE(std::filesystem::exists(pad));
        std::stringstream a, b;
        a << std::ifstream(h.saveFolder() + "/mySave.sol").rdbuf();
        b << std::ifstream(pad).rdbuf();
        slotFile = a.str(), padFile = b.str();
    }
    GameHarness h;
    std::ofstream(h.saveFolder() + "/mySave.sol") << slotFile;
    std::ofstream(h.saveFolder() + "/_jc-Controls.sol") << padFile;
    ASSERT_NO_FATAL_FAILURE(h.start());
    ASSERT_TRUE(h.waitForScene(21, 200));
    EXPECT_EQ(keysOf("G Left"), "74");
    EXPECT_EQ(boundTo("0, 5"), "Menu Up");
}
// The panel reaches down to the floor the title screen's player walks on: none of the player
// shows below it.
TEST(ControlsScreen, ThePanelHidesTheWalkingPlayer) {
    GameHarness h;
    ASSERT_NO_FATAL_FAILURE(openControls(h));
    const auto panel = h.actorOfType(Menu::CONTROLS_PANEL);
    const auto player = h.actorOfType(1);
    ASSERT_TRUE(player) << "the title screen's player";
    EXPECT_GE(panel->getY() + panel->getHeight(), player->getY() + player->getHeight());
}

// "--BACK--" writes the bindings it keeps to the log, a line per control in the order they are
// kept, and nothing else.
TEST(ControlsScreen, BackLogsEachBindingOnItsOwnLine) {
    GameHarness h;
    ASSERT_NO_FATAL_FAILURE(openControls(h));
    goToRow(h, 20);  // the marker stops at the last row, "--BACK--"
    const size_t before = h.log().size();
    tap(h, "Enter");
    h.step(3);
    ASSERT_FALSE(h.actorOfType(Menu::CONTROLS_PANEL)) << "back on the menu";
    const std::vector<std::string> texts = h.logTexts();
    const std::vector<std::string> written(texts.begin() + long(before), texts.end());
    const core::Array* kept = h.attribute("Controls").array();
    ASSERT_TRUE(kept);
    ASSERT_GT(kept->length(), 1);
    std::vector<std::string> expected;
    for (const Value& text : kept->items) expected.push_back("CustomControls:71: " + text.toText());
    EXPECT_EQ(written, expected);
    EXPECT_NE(std::find(written.begin(), written.end(), "CustomControls:71: G Jump;38"), written.end());
}

// "Control Option" and "Control Button Number" are numbers a script may write by name. One that
// names no row or no set-up step (no number, infinite, past the int range; 2^32 + 1 is no row 1)
// makes the key and gamepad handlers bind nothing and the panel show no row waiting.
TEST(ControlsScreen, ARowOrStepWrittenByNameThatNamesNoneBindsNothing) {
    GameHarness h;
    ASSERT_NO_FATAL_FAILURE(openControls(h));
    const auto sheet = h.engine().behaviors->find("SceneEvents_21");
    ASSERT_TRUE(sheet && std::dynamic_pointer_cast<Menu>(sheet->script));
    Menu& menu = static_cast<Menu&>(*sheet->script);
    const double inf = std::numeric_limits<double>::infinity();
    for (double v : {std::numeric_limits<double>::quiet_NaN(), inf, -inf, 1e300, -1e300, 2147483648.0, 4294967297.0}) {
        SCOPED_TRACE(v);
        core::Registry::set(menu, "_ChangingControl", Value(true));
        core::Registry::set(menu, "_ControlOption", Value(v));
        const std::vector<std::string> waiting = shown(h);
        EXPECT_EQ(std::count_if(waiting.begin(), waiting.end(),
                                [](const std::string& t) { return t.find("?????") != std::string::npos; }),
                  0);
        tap(h, kJ);
        h.step(5);
        EXPECT_EQ(keysOf("G Left"), "37");
        EXPECT_FALSE(menu._ChangingControl) << "the wait ends as after any valid key";

        core::Registry::set(menu, "_ControllerSetup", Value(true));
        core::Registry::set(menu, "_ControlButtonNumber", Value(v));
        EXPECT_EQ(shown(h), (std::vector<std::string>{"", "PRESS ESC TO CANCEL"}));
        pressButton(h, 10);
        EXPECT_EQ(boundTo("0, 10"), "null");
        core::Registry::set(menu, "_ControllerSetup", Value(false));
    }
}

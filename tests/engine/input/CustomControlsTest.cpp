/*
 * Remaps controls by key code, by key name and through config texts. The first three tests change
 * controls through CustomControls, read the key lists back from Input's control map as text, and
 * compare the captured log messages in order. The last test asks Input itself whether the new key
 * answers and the old one does not.
 */
#include <gtest/gtest.h>

#include "InputFixture.h"
#include "core/Log.h"
#include "core/StrMap.h"
#include "engine/input/CustomControls.h"

using core::Value;
using plindex::CustomControls;
using plindex::Input;

namespace inputtest {
namespace {

class Remapping : public InputTest {
protected:
    static std::string keysOf(const char* control) { return Input::getControlMap()->get(control).toText(); }
    std::vector<std::string> messages() const {
        std::vector<std::string> out;
        for (auto& l : log.lines()) out.push_back(l.message);
        return out;
    }
    // The framework builds a new fixture object per test, so messages() holds what this test
    // logged since its start or the last clear().
    core::LogCapture log;
};

TEST_F(Remapping, SetAndAddKeys) {
    CustomControls::setControl("Jump", 90);
    EXPECT_EQ(keysOf("Jump"), "[90]");
    Input::define("Left", keys({37, 65}));
    // Key 37 is already in [37,65], so it leaves its place and goes to the end, giving [65,37]
    // without a duplicate.
    CustomControls::addKeyToControl("Left", 37);
    EXPECT_EQ(keysOf("Left"), "[65,37]");
    CustomControls::addKeyToControl("Left", 40);
    EXPECT_EQ(keysOf("Left"), "[65,37,40]");
    EXPECT_EQ(messages(), (std::vector<std::string>{"Set control Jump to key code 90.",
                                                    "Add key code 37 to control Left.",
                                                    "Add key code 40 to control Left."}));
}

TEST_F(Remapping, ByName) {
    CustomControls::setControlByName("Fire", "SPACE");
    EXPECT_EQ(keysOf("Fire"), "[32]");
    // Key names are case-sensitive: this one is unknown, so the control keeps [32]. The attempt is
    // logged ahead of the failure, so this one call leaves two messages.
    CustomControls::setControlByName("Fire", "space");
    EXPECT_EQ(keysOf("Fire"), "[32]");
    CustomControls::addKeyToControlByName("Fire", "F1");
    CustomControls::addKeyToControlByName("Fire", "LEFT_SQUARE_BRACKET");
    CustomControls::addKeyToControlByName("Fire", "LEFTBRACKET");
    CustomControls::addKeyToControlByName("New", "A");  // a control that had no keys
    EXPECT_EQ(keysOf("Fire"), "[32,112,219]");
    EXPECT_EQ(keysOf("New"), "[65]");
    EXPECT_EQ(messages(), (std::vector<std::string>{
                              "Set control Fire to key SPACE.",
                              "Set control Fire to key space.",
                              "Failed to set control Fire to unknown key space.",
                              "Add key F1 to control Fire.",
                              "Add key LEFT_SQUARE_BRACKET to control Fire.",
                              "Failed to add unknown key LEFT_SQUARE_BRACKET to control Fire.",
                              "Add key LEFTBRACKET to control Fire.",
                              "Add key A to control New.",
                          }));
    struct Case {
        const char* name;
        int code;
    };
    for (Case c : {Case{"Z", 90}, Case{"NUMBER_0", 48}, Case{"NUMPAD_9", 105}, Case{"F15", 126},
                   Case{"ENTER", 13}, Case{"SHIFT", 16}, Case{"UP", 38}})
        EXPECT_EQ(CustomControls::keyCodeOfName(c.name), c.code) << c.name;
}

TEST_F(Remapping, ConfigTextsRoundTrip) {
    Input::define("Left", keys({37, 65}));
    Input::define("None", keys({}));
    Input::define("Any", keys({-1}));
    Value config = CustomControls::getControlConfig();
    EXPECT_EQ(config.toText(), "[Left;37,65,None;,Any;-1]");
    EXPECT_EQ(messages(), (std::vector<std::string>{"Left;37,65", "None;", "Any;-1"})) << "a line per control";
    log.clear();

    // Drops the defined controls, so the lists read below can only come from the config texts.
    Input::reset();
    CustomControls::applyControlConfig(config);
    EXPECT_EQ(keysOf("Left"), "[37,65]");
    // An empty key list is written as "None;" and the empty text after the semicolon reads back as
    // the single key 0.
    EXPECT_EQ(keysOf("None"), "[0]");
    EXPECT_EQ(keysOf("Any"), "[-1]");
    EXPECT_EQ(messages(),
              (std::vector<std::string>{"Set control Left to keys [37,65].", "Set control None to keys [0].",
                                        "Set control Any to keys [-1]."}));
    // Only the second field holds keys: x9 reads as 0 and 0x20 as hexadecimal 32. A text without a
    // semicolon still sets its control, to [0].
    CustomControls::applyControlConfig(core::Array::make({"Jump;x9,0x20;ignored", "Bare"}));
    EXPECT_EQ(keysOf("Jump"), "[0,32]");
    EXPECT_EQ(keysOf("Bare"), "[0]");
}

// A remapped control keeps its new key for every query.
TEST_F(Remapping, RemappedControlAnswersWithItsNewKey) {
    Input::define("Jump", keys({38}));
    CustomControls::setControl("Jump", 90);
    // Key 38 is held, but the control's list is now [90], so the control stays up.
    down(38);
    EXPECT_FALSE(Input::check("Jump"));
    down(90);
    EXPECT_EQ(state("Jump"), (State{true, true, false}));
    Input::simulateKeyPress("Jump");
    EXPECT_EQ(Input::lastKey, 90);
}

}  // namespace
}  // namespace inputtest

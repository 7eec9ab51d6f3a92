// The two loading scenes on the real start-up: the save slot restored with its controls, play
// time and deaths, old saves brought up to date, and the second loading scene resuming the room
// of the last save.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>

#include "core/Array.h"
#include "core/StrMap.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/models/actor/Actor.h"
#include "game/Design_19_19_GlobalCustomBlocks.h"
#include "tests/play/GameHarness.h"
#include "tests/play/SavedGame.h"

using core::Value;
using play::GameHarness;
using Globals = scripts::Design_19_19_GlobalCustomBlocks;

namespace {

/// The key codes of a control, joined by "," ("-" when the control is not defined).
std::string keyCodesOf(const std::string& control) {
    const core::Array* keys = plindex::Input::getControlMap()->get(control).array();
    if (!keys) return "-";
    std::string s;
    for (const Value& k : keys->items) s += (s.empty() ? "" : ",") + k.toText();
    return s;
}

/// Goes to the second loading scene as the player's death does, and waits for the room it leads to.
bool dieInto(GameHarness& h, int roomID) {
    if (!h.stepUntil([] { return !plindex::Engine::engine->isTransitioning(); }, 1000)) return false;
    plindex::Engine::engine->switchScene(22, nullptr, nullptr);
    return h.stepUntil([&] { return h.sceneID() == roomID; }, 200);
}

}  // namespace

TEST(LoadingScenes, FirstStartWithoutASaveOpensTheMenuSilently) {
    GameHarness h;
    ASSERT_NO_FATAL_FAILURE(h.start());
    ASSERT_TRUE(h.waitForScene(21, 200)) << "the loading scene leaves once the start-up fade-in is over";
    EXPECT_EQ(h.attribute("Version Number"), Value(2));
    EXPECT_EQ(h.attribute("Double Tap Dash"), Value(false));
    EXPECT_EQ(h.attribute("Mute"), Value(false));
    EXPECT_EQ(Globals::currHealth, 3);
    EXPECT_EQ(keyCodesOf("G Left"), "37");
    EXPECT_FALSE(play::logged(h, "could not be read"));
    EXPECT_FALSE(h.saveSlot()) << "nothing is saved on the way to the menu";
}

TEST(LoadingScenes, RestoresTheSaveAndStartsUnmuted) {
    GameHarness h;
    play::writeSave({{"Total Health", Value(5)},
                     {"Time", Value(12345)},
                     {"Deaths", Value(7)},
                     {"Mute", Value(true)},
                     {"Volume", Value(40)},
                     {"Save Location", Value("Jump Power-160-480")},
                     {"Version Number", Value(2)}});
    ASSERT_NO_FATAL_FAILURE(h.start());
    ASSERT_TRUE(h.waitForScene(21, 200));
    EXPECT_EQ(Globals::currHealth, 5);
    EXPECT_EQ(Globals::gameTime, 12345);
    EXPECT_EQ(Globals::deaths, 7);
    EXPECT_EQ(h.attribute("Mute"), Value(false));
    EXPECT_EQ(h.attribute("Volume"), Value(40));
    EXPECT_EQ(h.attribute("Save Location"), Value("Jump Power-160-480"));
}

// Saves of the first version switch the double-tap dash off only for a game not yet begun.
TEST(LoadingScenes, TheVersionStepTouchesOnlyUnbegunFirstVersionSaves) {
    struct Case {
        Value version;
        const char* location;
        bool doubleTapAfter;
    };
    const Case cases[] = {
        {Value(0), "", false},
        {Value(0.0), "", false},
        {Value(0), "Jump Power-160-480", true},
        {Value(2), "", true},
        {Value("0"), "", true},  // a text is not a version number
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version.toText() + " / " + c.location);
        GameHarness h;
        play::writeSave({{"Version Number", c.version}, {"Save Location", Value(c.location)},
                         {"Double Tap Dash", Value(true)}});
        ASSERT_NO_FATAL_FAILURE(h.start());
        ASSERT_TRUE(h.waitForScene(21, 200));
        EXPECT_EQ(h.attribute("Double Tap Dash"), Value(c.doubleTapAfter));
        EXPECT_EQ(h.attribute("Version Number"), Value(2));
        EXPECT_EQ(h.saveSlot()->get("Version Number"), c.version) << "the new version waits for the next save";
    }
}

// Saved key bindings are applied as the control texts read them; entries that name no control,
// bind a negative key code (any key) or are no control text at all are logged and left out.
TEST(LoadingScenes, AppliesTheSavedControlsThatAreValid) {
    GameHarness h;
    auto controls = core::Array::make({Value("G Left;74"), Value("G Jump;"), Value("G Dash;x,75"),
                                       Value("G Right;-1"), Value("Nowhere;5"), Value(42), Value("G Shoot")});
    play::writeSave({{"Controls", Value(controls)}});
    ASSERT_NO_FATAL_FAILURE(h.start());
    ASSERT_TRUE(h.waitForScene(21, 200));
    EXPECT_EQ(keyCodesOf("G Left"), "74");
    EXPECT_EQ(keyCodesOf("G Jump"), "0");
    EXPECT_EQ(keyCodesOf("G Dash"), "0,75");
    EXPECT_EQ(keyCodesOf("G Right"), "39");
    EXPECT_EQ(keyCodesOf("G Shoot"), "32");
    EXPECT_EQ(keyCodesOf("Nowhere"), "-");
    EXPECT_TRUE(play::logged(h, "Ignored the saved control \"G Right;-1\""));
    EXPECT_TRUE(play::logged(h, "Ignored 4 saved controls in all."));
}

TEST(LoadingScenes, ControlsThatAreNotAListLeaveTheDefaults) {
    GameHarness h;
    play::writeSave({{"Controls", Value("G Left;74")}});
    ASSERT_NO_FATAL_FAILURE(h.start());
    ASSERT_TRUE(h.waitForScene(21, 200));
    EXPECT_EQ(keyCodesOf("G Left"), "37");
    EXPECT_TRUE(play::logged(h, "The saved controls are not a list"));
}

TEST(LoadingScenes, AnUnreadableSaveIsLoggedAndTheDefaultsStay) {
    GameHarness h;
    play::writeUnreadableSave(h);
    ASSERT_NO_FATAL_FAILURE(h.start());
    ASSERT_TRUE(h.waitForScene(21, 200));
    EXPECT_TRUE(play::logged(h, "The saved game \"mySave\" could not be read; starting from the defaults."));
    EXPECT_EQ(h.attribute("Save Location"), Value(""));
    EXPECT_EQ(Globals::currHealth, 3);
}

// The second loading scene restores the hearts (not play time or deaths) and resumes the saved
// room; an empty location starts the first room, one naming no scene falls back to it, logged.
TEST(LoadingScenes, TheSecondLoadingSceneResumesTheSavedRoom) {
    struct Case {
        const char* location;
        int room;
        bool logsFallback;
    };
    const Case cases[] = {
        {"Jump Power-160-480", 26, false},
        {"Boss 1 Save-300-400", 28, false},
        {"", 23, false},
        {"Nowhere-1-2", 23, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.location);
        GameHarness h;
        play::writeSave({{"Save Location", Value(c.location)}, {"Total Health", Value(5)}, {"Time", Value(900)}});
        ASSERT_NO_FATAL_FAILURE(h.start());
        ASSERT_TRUE(h.waitForScene(21, 200));
        Globals::currHealth = 1;
        Globals::gameTime = 4000;
        ASSERT_TRUE(dieInto(h, c.room));
        EXPECT_EQ(Globals::currHealth, 5);
        EXPECT_GE(Globals::gameTime, 4000) << "play time goes on from the death, not from the save";
        EXPECT_EQ(play::logged(h, "The saved game names no scene \"Nowhere\""), c.logsFallback);
    }
}

// A saved "Volume" beyond 0 to 100 is brought to the nearer end as the save is loaded.
TEST(LoadingScenes, ASavedVolumeIsKeptWithin0To100) {
    const std::pair<double, double> cases[] = {{40, 40}, {250, 100}, {-3, 0}, {1e308, 100}, {-INFINITY, 0}};
    for (const auto& [saved, kept] : cases) {
        SCOPED_TRACE(saved);
        GameHarness h;
        play::writeSave({{"Volume", Value(saved)}});
        ASSERT_NO_FATAL_FAILURE(h.start());
        ASSERT_TRUE(h.waitForScene(21, 200));
        EXPECT_EQ(h.attribute("Volume").toFloat(), kept);
    }
}

// A save with an absurd "Total Health" or a "Save Location" outside its room still gives a room
// with its player inside and a row of hearts that fits the screen: the health counts as a new
// game's 3 and the player starts where a new game does, in the first room; both are logged.
TEST(LoadingScenes, AHostileSaveStillStartsARoomWithItsPlayerInside) {
    struct Case {
        const char* location;
        Value totalHealth;
        double hearts;
        bool outside;
    };
    const Case cases[] = {
        {"Start Zone-1e308-1e308", Value(1e9), 3, true}, {"Jump Power-100000-100", Value(INFINITY), 3, true},
        {"Start Zone-900-200", Value("lots"), 3, true},  {"Start Zone-160-200", Value(-2.0), 3, false},
        {"Start Zone-160-200", Value(5), 5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.location) + " / " + c.totalHealth.toText());
        GameHarness h;
        play::writeSave({{"Save Location", Value(c.location)}, {"Total Health", c.totalHealth}});
        ASSERT_NO_FATAL_FAILURE(h.start());
        ASSERT_TRUE(h.waitForScene(21, 200));
        ASSERT_TRUE(dieInto(h, 23));
        ASSERT_TRUE(h.stepUntil([&] { return h.actorOfType(1) != nullptr; }, 50));
        h.step(20);
        const auto player = h.actorOfType(1);
        EXPECT_EQ(h.sceneID(), 23);
        EXPECT_GE(player->getX(), 0);
        EXPECT_LE(player->getX(), plindex::Engine::sceneWidth);
        EXPECT_GE(player->getY(), 0);
        EXPECT_LE(player->getY(), plindex::Engine::sceneHeight);
        if (c.outside) {
            EXPECT_EQ(player->getX(), 120) << "where a new game starts";
        }
        EXPECT_EQ(h.actorsOfType(14).size(), c.hearts);
        EXPECT_EQ(h.attribute("Total Health").toFloat(), c.hearts);
        EXPECT_EQ(Globals::currHealth, c.hearts);
        EXPECT_EQ(play::logged(h, "lies outside the room"), c.outside);
        EXPECT_EQ(play::logged(h, "is no count of hearts; it counts as 3."), c.hearts == 3);
    }
}

// The two loading scenes on the real start-up: the save slot restored with its controls, play
// time and deaths, old saves brought up to date, and the second loading scene resuming the room
// of the last save.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>

#include "core/Array.h"
#include "core/StrMap.h"
#include "engine/behavior/Script.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/models/actor/Actor.h"
#include "game/Design_19_19_GlobalCustomBlocks.h"
#include "tests/play/GameHarness.h"
#include "tests/play/PlayerRoom.h"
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

/// Whether the player stands on a solid tile, its body (14 x 30 pixels from (5, 2) of its frame)
/// clear of them.
bool playerStandsOnTheFloor(plindex::Actor& player) {
    const double x = player.getX(false), y = player.getY(false);
    const auto tile = [](double at) { return int(std::floor(at / 16)); };
    for (double bodyX : {x + 6, x + 12, x + 18}) {
        for (double bodyY = y + 3; bodyY < y + 32; bodyY += 8)
            if (plindex::Script::tileCollisionAt(tile(bodyY), tile(bodyX), 0, "-1")) return false;
        if (!plindex::Script::tileCollisionAt(tile(y + 33), tile(x + 12), 0, "-1")) return false;
    }
    return player.getYVelocity() == 0;
}

/// How many log lines of the run hold `text`.
int timesLogged(const GameHarness& h, const std::string& text) {
    int n = 0;
    for (const std::string& line : h.logTexts()) n += line.find(text) != std::string::npos;
    return n;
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

// A saved location that is no usable save (numbers that cannot be read, a spot outside its room,
// or one where the player's body would be inside the room's walls) is left for the start room:
// Continue goes to the room it names (to the start room when it names no scene), which once faded
// in switches to the start room with the player, and there the player starts where a new game
// does and lands on the floor. One line says why; the saved text stays for the next save point.
// A usable location starts the player at its spot in its room.
TEST(LoadingScenes, AnUnusableSavedLocationStartsThePlayerWhereANewGameDoes) {
    struct Case {
        Value location;
        const char* fault;  ///< null: a usable location
        int room;
        double x;
    };
    const char* unreadable = "gives no position that can be read";
    const Case cases[] = {
        {Value("Boss 1 Save-nan-nan"), unreadable, 23, 120},
        {Value("Start Zone"), unreadable, 23, 120},
        {Value(7), unreadable, 23, 120},  // names no scene as well
        {Value("\x01{{ \xff?garbage"), unreadable, 23, 120},
        {Value("Boss 1 Save--1e308--1e308"), unreadable, 23, 120},
        {Value("Boss 1 Save-1e308-1e308"), "lies outside the room", 23, 120},
        {Value("Boss 1 Save-5-5"), "lies inside a wall", 23, 120},
        {Value("Start Zone-0-0"), "lies inside a wall", 23, 120},
        {Value("Boss 1 Save-300-200"), nullptr, 28, 305},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.location.toText());
        GameHarness h;
        play::writeSave({{"Save Location", c.location}});
        ASSERT_NO_FATAL_FAILURE(h.start());
        ASSERT_TRUE(h.waitForScene(21, 200));
        play::tap(h, "Enter");  // Continue, selected with a saved location
        ASSERT_TRUE(h.stepUntil([&] { return h.sceneID() == c.room && h.actorOfType(1); }, 500))
            << "in scene " << h.sceneID();
        ASSERT_TRUE(h.stepUntil([&] { return playerStandsOnTheFloor(*h.actorOfType(1)); }, 200));
        h.step(30);
        const auto player = h.actorOfType(1);
        EXPECT_EQ(h.sceneID(), c.room);
        EXPECT_EQ(player->getX(false), c.x);
        EXPECT_TRUE(playerStandsOnTheFloor(*player));
        EXPECT_EQ(h.actorsOfType(1).size(), 1u);
        EXPECT_EQ(timesLogged(h, "The saved location"), c.fault ? 1 : 0);
        if (c.fault) {
            EXPECT_TRUE(play::logged(h, "The saved location \"" + c.location.toText() + "\" " + c.fault +
                                            "; starting in \"Start Zone\" instead."));
        }
        EXPECT_EQ(h.attribute("Save Location"), c.location) << "kept for the next save point";
    }
}

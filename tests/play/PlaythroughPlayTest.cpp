// The whole game played through headless by a scripted player: from the first start without a save
// through the menu, the rooms in the game's order, the four bosses, a death and the respawn at the
// last save, the memory puzzle and the final fight, to the game-end screen and back to the menu;
// and the end of the game again from a prepared save.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "core/StrMap.h"
#include "engine/models/actor/Actor.h"
#include "game/Design_19_19_GlobalCustomBlocks.h"
#include "game/menus/SceneEvents_21.h"
#include "tests/play/GameHarness.h"
#include "tests/play/Playthrough.h"
#include "tests/play/RecordedAchievements.h"
#include "tests/play/SavedGame.h"

using core::Value;
using play::GameHarness;
using play::Playthrough;
using play::RecordedAchievements;
using Globals = scripts::Design_19_19_GlobalCustomBlocks;
using Menu = scripts::SceneEvents_21;

namespace {

constexpr int kStartZone = 23, kBoss3Save = 47, kGameEnd = 64;

/// The log lines other than the start-up's screen set-up, atlas loads and scene switches.
std::vector<std::string> unexpectedLogLines(const GameHarness& h) {
    std::vector<std::string> out;
    for (const std::string& line : h.logTexts())
        if (line.rfind("Universal:", 0) != 0 && line.rfind("Data:0: Load Atlas", 0) != 0 &&
            line.rfind("Engine:", 0) != 0)
            out.push_back(line);
    return out;
}

/// Crosses rooms in order, each a neighbour of the one before.
bool cross(Playthrough& p, std::initializer_list<const char*> rooms) {
    for (const char* room : rooms)
        if (!p.leaveFor(room)) return false;
    return true;
}

}  // namespace

TEST(Playthrough, TheWholeGameFromNoSaveToTheEndAndBackToTheMenu) {
    RecordedAchievements achievements;
    GameHarness h;
    Playthrough p(h);
    ASSERT_TRUE(p.startAtMenu());
    EXPECT_FALSE(h.saveSlot()) << "a first start has no save";
    EXPECT_EQ(p.selectedMenuButton(), Menu::NEW_GAME);
    ASSERT_TRUE(p.choose(Menu::NEW_GAME));
    ASSERT_TRUE(p.arriveIn(kStartZone));

    // The higher jump, then up the tower to the first boss.
    ASSERT_TRUE(cross(p, {"Intro to Cubes", "First Tower", "Push Blocks", "Jump Power"}));
    ASSERT_TRUE(p.collect(Playthrough::kJumpPower));
    EXPECT_EQ(h.attribute("Jump Height").toFloat(), 3);
    ASSERT_TRUE(cross(p, {"Push Blocks", "First Tower", "Intro to Spiky", "Boss 1 Save"}));
    ASSERT_TRUE(p.save());
    ASSERT_TRUE(p.leaveFor("Boss 1 Fight"));
    ASSERT_TRUE(p.fightBoss(Playthrough::kBoss1, 120));
    EXPECT_EQ(h.attribute("Bosses Killed").toFloat(), 1);

    // The dash, down the drops to the second boss's wall.
    ASSERT_TRUE(p.leaveFor("Dash Power Room"));
    ASSERT_TRUE(p.collect(Playthrough::kDashPower));
    ASSERT_TRUE(p.leaveFor("Boss 2 Save"));
    ASSERT_TRUE(p.save());
    ASSERT_TRUE(cross(p, {"Drop Down", "Boss 2 Fight"}));
    ASSERT_TRUE(p.fightBoss(Playthrough::kBoss2, 700));
    EXPECT_EQ(h.attribute("Bosses Killed").toFloat(), 2);

    // The double jump, back through the tower's foot and down through the second tower to the third boss and
    // the super dash.
    ASSERT_TRUE(p.leaveFor("Double Jump Room"));
    ASSERT_TRUE(p.collect(Playthrough::kDoubleJump));
    ASSERT_TRUE(cross(p, {"First Tower", "Going Deeper", "Spike Pit 3", "Second Tower", "Arrow Room 1",
                          "Spinner Room 2", "Boss 3 Save"}));
    ASSERT_TRUE(p.save());
    ASSERT_TRUE(p.leaveFor("Boss 3 Fight"));
    ASSERT_TRUE(p.fightBoss(Playthrough::kBoss3, 120));
    EXPECT_EQ(h.attribute("Bosses Killed").toFloat(), 3);
    ASSERT_TRUE(p.leaveFor("Super Dash Room"));
    ASSERT_TRUE(p.collect(Playthrough::kSuperDash));
    EXPECT_EQ(h.attribute("Dash Level").toFloat(), 2);
    ASSERT_TRUE(cross(p, {"Boss 3 Fight", "Boss 3 Save"}));
    ASSERT_TRUE(p.save());

    // A death reloads the slot: the player comes back at the save point with what it held.
    const double timeBeforeDeath = Globals::gameTime;
    const std::string savedAt = h.saveSlot()->get("Save Location").toText();  // "Boss 3 Save-x-y"
    ASSERT_TRUE(p.dieOnSpikesAndRespawnIn(kBoss3Save));
    ASSERT_TRUE(p.player());
    // Made 5 right of and 10 below where it saved, it stands on the save point's floor again.
    const size_t dash = savedAt.find('-'), dash2 = savedAt.find('-', dash + 1);
    EXPECT_NEAR(p.player()->getX(), std::stod(savedAt.substr(dash + 1, dash2 - dash - 1)) + 5, 1) << savedAt;
    EXPECT_NEAR(p.player()->getY(), std::stod(savedAt.substr(dash2 + 1)), 1) << savedAt;
    EXPECT_EQ(Globals::deaths, 1);
    EXPECT_GT(Globals::gameTime, timeBeforeDeath) << "play time runs on through a death";
    EXPECT_EQ(h.attribute("Bosses Killed").toFloat(), 3);
    EXPECT_EQ(h.attribute("Dash Level").toFloat(), 2);

    // Back up the second tower, the last memory puzzle, the gauntlet and the final save.
    ASSERT_TRUE(cross(p, {"Spinner Room 2", "Arrow Room 1", "Second Tower", "Arrow Room 2", "Simon Says 3"}));
    ASSERT_TRUE(p.solvePuzzle());
    ASSERT_TRUE(cross(p, {"Final Gauntlet", "Final Save"}));
    ASSERT_TRUE(p.save());
    const auto lastSave = h.saveSlot();
    ASSERT_TRUE(lastSave);

    ASSERT_TRUE(p.leaveFor("Final Fight"));
    ASSERT_TRUE(p.fightBoss(Playthrough::kFinalBoss, 120));
    EXPECT_EQ(h.attribute("Bosses Killed").toFloat(), 4);
    ASSERT_TRUE(p.walkOutLeftTo(kGameEnd));
    const double timeAtEnd = Globals::gameTime;
    ASSERT_TRUE(p.returnFromGameEnd());

    // Back at the menu: progress after the last save is gone, play time and deaths are kept.
    EXPECT_EQ(p.selectedMenuButton(), Menu::CONTINUE);
    EXPECT_EQ(h.attribute("Bosses Killed").toFloat(), 3) << "the saved count";
    EXPECT_EQ(Globals::deaths, 1);
    EXPECT_EQ(Globals::gameTime, timeAtEnd) << "the larger of memory and slot";
    EXPECT_GT(timeAtEnd, lastSave->get("Time").toFloat());

    const std::vector<std::string> expectedScenes = {
        "Loading Scene",        "Main Menu",       "Start Zone",     "Intro to Cubes",
        "First Tower",          "Push Blocks",     "Jump Power",     "Push Blocks",
        "First Tower",          "Intro to Spiky",  "Boss 1 Save",    "Boss 1 Fight",
        "Dash Power Room",      "Boss 2 Save",     "Drop Down",      "Boss 2 Fight",
        "Double Jump Room",     "First Tower",     "Going Deeper",   "Spike Pit 3",
        "Second Tower",         "Arrow Room 1",    "Spinner Room 2", "Boss 3 Save",
        "Boss 3 Fight",         "Super Dash Room", "Boss 3 Fight",   "Boss 3 Save",
        "Second Loading Scene", "Boss 3 Save",     "Spinner Room 2", "Arrow Room 1",
        "Second Tower",         "Arrow Room 2",    "Simon Says 3",   "Final Gauntlet",
        "Final Save",           "Final Fight",     "Game End",       "Main Menu"};
    EXPECT_EQ(p.scenes(), expectedScenes);

    const auto slot = h.saveSlot();
    ASSERT_TRUE(slot);
    EXPECT_EQ(slot->get("Save Location").toText().rfind("Final Save-", 0), 0u)
        << slot->get("Save Location").toText();
    EXPECT_EQ(slot->get("Bosses Killed").toFloat(), 3);
    EXPECT_EQ(slot->get("Jump Height").toFloat(), 3);
    EXPECT_EQ(slot->get("Dash Level").toFloat(), 2);
    EXPECT_EQ(slot->get("Double Jump"), Value(true));
    EXPECT_EQ(slot->get("Total Health").toFloat(), 3);
    EXPECT_EQ(slot->get("Deaths").toFloat(), 1);
    const auto simon = slot->get("Simon Map").map();
    ASSERT_TRUE(simon);
    EXPECT_EQ(simon->get("Simon Says 3"), Value(1));

    // Each power-up and boss in the order met (no heart lost in a fight: the perfect ones too),
    // then the end's: three hearts, at most five deaths, under 40 and 20 minutes.
    EXPECT_EQ(unexpectedLogLines(h), std::vector<std::string>{});
    EXPECT_EQ(achievements.set(),
              (std::vector<std::string>{"Jump_Higher", "Angry_Face", "Perfect_Angry_Face", "Dash",
                                        "Spike_Wall", "Perfect_Spike_Wall", "Double_Jump", "Mega_Roller",
                                        "Perfect_Mega_Roller", "Super_Dash", "Morvane", "Perfect_Morvane",
                                        "Three_Hearts", "Careful", "Done_In_40", "Done_In_20"}));
}

// The end of the game from a save at the last save point, continued from the menu: headless, and
// the same script in the GL window, where what a player sees at each stop is looked at (and, with
// VOSTRIK_PLAY_SHOTS naming a folder, written there as pictures).
class FromAPreparedSave : public testing::TestWithParam<play::Screen> {
protected:
    /// The window's frame at a stop of the script shows a picture, and is kept when asked for.
    void look(GameHarness& h, const std::string& name) {
        if (!h.inWindow()) return;
        EXPECT_GE(h.screenshotColours(), 3) << name << ": the window shows no picture";
        if (const char* folder = std::getenv("VOSTRIK_PLAY_SHOTS")) {
            EXPECT_TRUE(h.saveScreenshot(std::string(folder) + "/" + name + ".png")) << name;
        }
    }
};

INSTANTIATE_TEST_SUITE_P(Screens, FromAPreparedSave,
                         testing::Values(play::Screen::Headless, play::Screen::Window), [](const auto& info) {
                             return info.param == play::Screen::Window ? "Window" : "Headless";
                         });

TEST_P(FromAPreparedSave, TheLastSavePointToTheEndAndBackToTheMenu) {
    RecordedAchievements achievements;
    GameHarness h(1, GetParam());
    play::writeSave({{"Save Location", Value("Final Save-300-368")},
                     {"Bosses Killed", Value(3)},
                     {"Jump Height", Value(3)},
                     {"Dash Level", Value(2)},
                     {"Double Jump", Value(true)},
                     {"Total Health", Value(3)},
                     {"Time", Value(90000)},
                     {"Deaths", Value(4)}});
    Playthrough p(h);
    const bool started = p.startAtMenu();
    if (h.windowFailed()) GTEST_SKIP() << "no window can be opened here";
    ASSERT_TRUE(started);
    EXPECT_EQ(p.selectedMenuButton(), Menu::CONTINUE);
    look(h, "1-menu");
    ASSERT_TRUE(p.choose(Menu::CONTINUE));
    ASSERT_TRUE(p.arriveIn(54));
    look(h, "2-final-save");
    ASSERT_TRUE(p.leaveFor("Final Fight"));
    p.midFight = [&] { look(h, "3-final-fight"); };
    ASSERT_TRUE(p.fightBoss(Playthrough::kFinalBoss, 120));
    ASSERT_TRUE(p.walkOutLeftTo(kGameEnd));
    p.step(350);
    look(h, "4-game-end");
    ASSERT_TRUE(p.returnFromGameEnd());
    p.step(60);
    look(h, "5-menu-again");

    EXPECT_EQ(p.scenes(), (std::vector<std::string>{"Loading Scene", "Main Menu", "Final Save", "Final Fight",
                                                    "Game End", "Main Menu"}));
    EXPECT_EQ(p.selectedMenuButton(), Menu::CONTINUE);
    EXPECT_EQ(h.attribute("Bosses Killed").toFloat(), 3);
    EXPECT_EQ(Globals::deaths, 4);
    EXPECT_GT(Globals::gameTime, 90000);
    EXPECT_EQ(unexpectedLogLines(h), std::vector<std::string>{});
    EXPECT_EQ(achievements.set(), (std::vector<std::string>{"Morvane", "Perfect_Morvane", "Three_Hearts",
                                                            "Careful", "Done_In_40", "Done_In_20"}));
}

// A new game's first rooms in the GL window, by the same script as headless, to the same state.
TEST(Playthrough, TheFirstRoomsInTheWindowAsHeadless) {
    struct Run {
        std::vector<std::string> scenes;
        double x = 0, y = 0;
    };
    const auto play = [](play::Screen screen, Run& run) {
        GameHarness h(1, screen);
        Playthrough p(h);
        const bool started = p.startAtMenu();
        if (h.windowFailed()) return false;
        EXPECT_TRUE(started);
        if (!started || !p.choose(Menu::NEW_GAME) || !p.arriveIn(kStartZone)) return true;
        if (h.inWindow()) {
            EXPECT_GE(h.screenshotColours(), 3) << "Start Zone: the window shows no picture";
            if (const char* folder = std::getenv("VOSTRIK_PLAY_SHOTS")) {
                EXPECT_TRUE(h.saveScreenshot(std::string(folder) + "/0-start-zone.png"));
            }
        }
        EXPECT_TRUE(cross(p, {"Intro to Cubes", "First Tower", "Push Blocks"}));
        run.scenes = p.scenes();
        if (const auto pl = p.player()) run.x = pl->getX(), run.y = pl->getY();
        return true;
    };
    Run headless, window;
    ASSERT_TRUE(play(play::Screen::Headless, headless));
    if (!play(play::Screen::Window, window)) GTEST_SKIP() << "no window can be opened here";
    EXPECT_EQ(window.scenes, headless.scenes);
    EXPECT_EQ(headless.scenes.back(), "Push Blocks");
    EXPECT_EQ(window.x, headless.x);
    EXPECT_EQ(window.y, headless.y);
}

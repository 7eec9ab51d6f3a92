// The game-end screen: its summary lines one after another, the power-ups counted, the ending
// sound, the end achievements by their rules, and the way back to the menu from the last save.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/StrMap.h"
#include "game/Design_19_19_GlobalCustomBlocks.h"
#include "tests/play/GameHarness.h"
#include "tests/play/RecordedAchievements.h"
#include "tests/play/SavedGame.h"

using core::Value;
using play::GameHarness;
using play::RecordedAchievements;
using Globals = scripts::Design_19_19_GlobalCustomBlocks;

namespace {

struct Finish {
    double gameTime = 100000;
    double deaths = 0;
    Value totalHealth = Value(3);
    Value rapidFire = Value(false);
    std::vector<int> hearts = {0, 0, 0, 0};  ///< the "Health Map" values
};

/// Starts the game, sets the end of a playthrough and enters the game-end screen.
void finishGame(GameHarness& h, const Finish& f) {
    ASSERT_NO_FATAL_FAILURE(h.start());
    ASSERT_TRUE(h.waitForScene(21, 200));
    Globals::gameTime = f.gameTime;
    Globals::deaths = f.deaths;
    h.setAttribute("Total Health", f.totalHealth);
    h.setAttribute("Rapid Fire", f.rapidFire);
    auto map = core::StrMap::make();
    const char* rooms[] = {"Extra Heart 1", "Extra Heart 2", "Extra Heart 4", "Second Tower"};
    for (size_t i = 0; i < f.hearts.size() && i < 4; ++i) map->set(rooms[i], Value(f.hearts[i]));
    h.setAttribute("Health Map", Value(map));
    h.clearRecorders();
    ASSERT_TRUE(h.enterScene(64));
}

/// The first step that drew a text starting with `prefix`, and the text; -1 when none did.
std::pair<long, std::string> firstDrawn(const GameHarness& h, const std::string& prefix) {
    for (const auto& s : h.strings())
        if (s.text.rfind(prefix, 0) == 0) return {s.step, s.text};
    return {-1, ""};
}

}  // namespace

// The lines appear one after another, 0.5 s, 1.5 s, 2.3 s and 3.1 s after the start, and stay.
TEST(GameEnd, TheSummaryLinesAppearInTurnAndStay) {
    RecordedAchievements achievements;
    GameHarness h;
    ASSERT_NO_FATAL_FAILURE(finishGame(h, {.gameTime = 239999, .deaths = 12}));
    const long start = h.steps();
    h.step(330);
    const auto [title, titleText] = firstDrawn(h, "GAME COMPLETE!");
    const auto [time, timeText] = firstDrawn(h, "TIME = ");
    const auto [powerups, powerupsText] = firstDrawn(h, "POWERUPS = ");
    const auto [deaths, deathsText] = firstDrawn(h, "DEATHS = ");
    ASSERT_GT(title, 0);
    EXPECT_NEAR(title - start, 51, 2);
    EXPECT_EQ(time - title, 100);
    EXPECT_EQ(powerups - time, 80);
    EXPECT_EQ(deaths - powerups, 80);
    EXPECT_EQ(timeText, "TIME = 00:39:59");
    EXPECT_EQ(powerupsText, "POWERUPS = 4/9");
    EXPECT_EQ(deathsText, "DEATHS = 12");

    std::vector<std::string> last;
    for (const auto& s : h.lastFrameStrings()) last.push_back(s.text);
    EXPECT_EQ(last, (std::vector<std::string>{"GAME COMPLETE!", "TIME = 00:39:59", "POWERUPS = 4/9", "DEATHS = 12"}));
    for (const auto& s : h.lastFrameStrings()) {
        if (s.text == "GAME COMPLETE!") {
            EXPECT_EQ(s.font, "Title Font");
            EXPECT_EQ(s.y, 30);
            EXPECT_GT(s.x, 80) << "centred";
        } else {
            EXPECT_EQ(s.font, "Summary Font");
            EXPECT_EQ(s.x, 80);
        }
    }
}

TEST(GameEnd, CountsThePowerupsFound) {
    struct Case {
        Value rapidFire;
        std::vector<int> hearts;
        const char* line;
    };
    const Case cases[] = {
        {Value(true), {1, 1, 1, 1}, "POWERUPS = 9/9"},
        {Value(false), {0, 0, 0, 0}, "POWERUPS = 4/9"},
        {Value(false), {0, 2, 1, 0}, "POWERUPS = 5/9"},
        {Value(), {1, 0, 0, 0}, "POWERUPS = 5/9"},  // no "Rapid Fire" at all
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        RecordedAchievements achievements;
        GameHarness h;
        ASSERT_NO_FATAL_FAILURE(finishGame(h, {.rapidFire = c.rapidFire, .hearts = c.hearts}));
        h.step(240);
        EXPECT_EQ(firstDrawn(h, "POWERUPS = ").second, c.line);
    }
}

// Set once at the start, in their order, by the hearts, deaths and play time of the run.
TEST(GameEnd, SetsTheEndAchievementsByTheirRules) {
    struct Case {
        double gameTime, deaths;
        Value totalHealth;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {119999, 5, Value(3), {"Three_Hearts", "Careful", "Done_In_40", "Done_In_20"}},
        {120000, 6, Value(3.0), {"Three_Hearts", "Done_In_40", "Done_In_20"}},
        {240000, 6, Value(4), {"Done_In_40"}},
        {240001, 0, Value("3"), {"Careful"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.gameTime));
        RecordedAchievements achievements;
        GameHarness h;
        ASSERT_NO_FATAL_FAILURE(
            finishGame(h, {.gameTime = c.gameTime, .deaths = c.deaths, .totalHealth = c.totalHealth}));
        h.step(20);
        EXPECT_EQ(achievements.set(), c.expected);
    }
}

// The ending sound plays once, muted or not; the return key counts only once the summary is all
// shown, and goes back to the last save with the larger play time and deaths.
TEST(GameEnd, ReturnsToTheMenuFromTheLastSaveOnceAllIsShown) {
    RecordedAchievements achievements;
    GameHarness h;
    play::writeSave({{"Time", Value(300000)}, {"Deaths", Value(2)}, {"Bosses Killed", Value(3)},
                     {"Save Location", Value("Final Save-100-200")}});
    ASSERT_NO_FATAL_FAILURE(h.start());
    ASSERT_TRUE(h.waitForScene(21, 200));
    h.setAttribute("Mute", Value(true));
    h.setAttribute("Bosses Killed", Value(4));
    Globals::gameTime = 200000;
    Globals::deaths = 5;
    h.clearRecorders();
    ASSERT_TRUE(h.enterScene(64));
    ASSERT_EQ(std::count_if(h.sounds().begin(), h.sounds().end(), [](const auto& s) { return s.soundID == 87; }), 1);

    h.step(250);
    h.pressControl("Enter");
    h.step();
    h.releaseControl("Enter");
    h.step(80);
    EXPECT_EQ(h.sceneID(), 64) << "the return key waits for the whole summary";

    h.pressControl("Space");
    h.step();
    h.releaseControl("Space");
    EXPECT_EQ(Globals::gameTime, 300000);
    EXPECT_EQ(Globals::deaths, 5);
    EXPECT_EQ(h.attribute("Bosses Killed"), Value(3)) << "progress after the last save is dropped";
    h.step(80);
    EXPECT_EQ(h.sceneID(), 64) << "a one-second fade out";
    EXPECT_TRUE(h.waitForScene(21, 300));
}

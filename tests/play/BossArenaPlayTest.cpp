// The four boss arenas played headless: a live arena marks its boss "Active" once the player is far
// enough in, the boss shuts the doors and starts its music a second later, and once the boss is
// gone the arena opens the doors and counts it; a beaten arena and its boss stay out of the way.
// The doors rest once their one-shot animation has played.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/behavior/Script.h"
#include "game/Design_19_19_GlobalCustomBlocks.h"
#include "game/bosses/SceneEvents_29.h"
#include "platform/achievements/RecordingAchievements.h"
#include "tests/play/BossFight.h"

using namespace bossfight;
using play::GameHarness;
using plindex::Script;

namespace {

struct Arena {
    int scene;
    int bossType;
    double bossX, bossY;
    bool startsByY;  // the player's y must pass 100, else its x must pass 60
    int music;       // the fight music the boss loops at its begin
};

const Arena kArenas[] = {
    {29, 98, 400, 150, false, 86},
    {38, 115, 2800, 100, true, 86},
    {48, 134, 450, 300, false, 86},
    {55, 143, 520, 252, false, 175},
};

/// The player held at the arena's threshold plus `past` (the other coordinate well inside).
void holdPlayerIn(GameHarness& h, const Arena& a, double past) {
    if (a.startsByY)
        bossfight::holdPlayer(h, 300, 100 + past);
    else
        bossfight::holdPlayer(h, 60 + past, 200);
}

/// Runs steps with the player held in place before each.
void stepHolding(GameHarness& h, const Arena& a, double past, int n) {
    for (int i = 0; i < n; ++i) {
        holdPlayerIn(h, a, past);
        h.step();
    }
}

ActorRef anyDoor(GameHarness& h) {
    ActorRef door = h.actorOfType(96);
    return door ? door : makeActor(96, 16, 380);
}

bool isTrue(const core::Value& v) { return v.isBool() && v.rawBool(); }

}  // namespace

// 60 is not enough, 61 is (y 100 and 101 in the second arena); the boss shuts the doors in that
// very step and loops its fight music exactly 1000 ms later.
TEST(BossArena, EachArenaStartsItsFightOnlyPastItsThreshold) {
    for (int k = 0; k < 4; ++k) {
        const Arena& a = kArenas[k];
        SCOPED_TRACE("arena " + std::to_string(a.scene));
        GameHarness h;
        ASSERT_NO_FATAL_FAILURE(enterArena(h, a.scene, core::Value(k)));
        const ActorRef door = anyDoor(h);
        const ActorRef boss = placeActor(h, a.bossType, a.bossX, a.bossY);
        ASSERT_TRUE(boss && boss->isAlive());
        stepHolding(h, a, 0, 20);
        EXPECT_FALSE(isTrue(boss->getActorValue("Active")));
        EXPECT_NE(door->getAnimation(), "Close");

        h.clearRecorders();
        stepHolding(h, a, 1, 1);
        const long trigger = h.steps();
        EXPECT_TRUE(isTrue(boss->getActorValue("Active")));
        EXPECT_EQ(door->getAnimation(), "Close");
        EXPECT_EQ(stepOfSound(h, 104), trigger) << "the door sound";

        stepHolding(h, a, 1, 99);
        EXPECT_EQ(stepOfSound(h, a.music), -1) << "no music before the begin";
        stepHolding(h, a, 1, 1);
        EXPECT_EQ(stepOfSound(h, a.music), trigger + 100);
        EXPECT_EQ(door->getAnimation(), "Closed") << "the door rests once it has shut";
    }
}

// A fight whose place in the order is not above "Bosses Killed" is over: the boss removes itself
// at creation and the arena does nothing, the doors keeping what the scene gives them. A count that
// is not a number counts no fight as won.
TEST(BossArena, BeatenFightsStayOverAndACountThatIsNoNumberBeatsNone) {
    struct Case {
        int arena;  // index into kArenas
        core::Value killed;
        bool live;
    };
    const Case cases[] = {
        {0, core::Value(1), false},       {0, core::Value(0.5), false},   {0, core::Value("two"), true},
        {0, core::Value(true), true},     {0, core::Value(), true},       {3, core::Value(3), true},
        {3, core::Value(3.5), false},     {1, core::Value(1), true},      {2, core::Value(2), true},
    };
    for (const Case& c : cases) {
        const Arena& a = kArenas[c.arena];
        SCOPED_TRACE("arena " + std::to_string(a.scene) + ", Bosses Killed " + c.killed.toText());
        GameHarness h;
        ASSERT_NO_FATAL_FAILURE(enterArena(h, a.scene, c.killed));
        const ActorRef door = makeActor(96, 16, 380);
        door->setAnimation("Opened");
        const ActorRef boss = placeActor(h, a.bossType, a.bossX, a.bossY);
        ASSERT_TRUE(boss);
        stepHolding(h, a, 1, 3);
        EXPECT_EQ(boss->isAlive(), c.live);
        EXPECT_EQ(isTrue(boss->getActorValue("Active")), c.live);
        EXPECT_EQ(door->getAnimation(), c.live ? "Close" : "Opened");
    }
}

// The arena ends the fight once the boss is gone (its "Death" animation alone is not enough): the
// doors open with their sound, "Bosses Killed" goes up by one (from 0 for a count that is not a
// number), and after every arena but the last the music loop comes back 1500 ms later. It happens
// once per visit.
TEST(BossArena, TheFightEndsWhenTheBossIsGone) {
    struct Case {
        int arena;
        core::Value killed;
        double after;
        bool musicBack;
    };
    const Case cases[] = {
        {0, core::Value(0), 1, true},
        {0, core::Value("none yet"), 1, true},
        {2, core::Value(2.0), 3, true},
        {3, core::Value(3), 4, false},
    };
    for (const Case& c : cases) {
        const Arena& a = kArenas[c.arena];
        SCOPED_TRACE("arena " + std::to_string(a.scene) + ", Bosses Killed " + c.killed.toText());
        GameHarness h;
        ASSERT_NO_FATAL_FAILURE(enterArena(h, a.scene, c.killed));
        const ActorRef door = anyDoor(h);
        const ActorRef boss = placeActor(h, a.bossType, a.bossX, a.bossY);
        ASSERT_TRUE(boss && boss->isAlive());
        stepHolding(h, a, 1, 5);
        ASSERT_TRUE(isTrue(boss->getActorValue("Active")));
        scripts::Design_19_19_GlobalCustomBlocks::_customBlock_setStartMusic(false);

        boss->setAnimation("Death");
        stepHolding(h, a, 1, 50);
        EXPECT_EQ(door->getAnimation(), "Closed") << "a dying boss does not end the fight";
        EXPECT_EQ(h.attribute("Bosses Killed").toText(), c.killed.toText());

        h.clearRecorders();
        Script::recycleActor(boss);
        stepHolding(h, a, 1, 1);
        const long over = h.steps();
        EXPECT_EQ(door->getAnimation(), "Open");
        EXPECT_EQ(stepOfSound(h, 104), over);
        ASSERT_TRUE(h.attribute("Bosses Killed").isNumber());
        EXPECT_EQ(h.attribute("Bosses Killed").toFloat(), c.after);
        EXPECT_EQ(scripts::Design_19_19_GlobalCustomBlocks::startMusic, c.musicBack);

        stepHolding(h, a, 1, 150);
        EXPECT_EQ(stepOfSound(h, 80), c.musicBack ? over + 150 : -1);
        EXPECT_FALSE(scripts::Design_19_19_GlobalCustomBlocks::startMusic);
        EXPECT_EQ(door->getAnimation(), "Opened");
        EXPECT_EQ(h.attribute("Bosses Killed").toFloat(), c.after) << "counted once";
        const auto ids = soundIDs(h);
        EXPECT_EQ(std::count(ids.begin(), ids.end(), 104), 1);
    }
}

// A player who leaves before the 1500 ms are over takes the music request along: the arena's task
// goes with the scene, and the next room starts the music loop once, from the request.
TEST(BossArena, LeavingBeforeTheMusicReturnsHandsTheMusicToTheNextRoom) {
    GameHarness h;
    ASSERT_NO_FATAL_FAILURE(enterArena(h, 29, core::Value(0)));
    const Arena& a = kArenas[0];
    const ActorRef boss = placeActor(h, a.bossType, a.bossX, a.bossY);
    stepHolding(h, a, 1, 5);
    Script::recycleActor(boss);
    stepHolding(h, a, 1, 1);
    ASSERT_TRUE(scripts::Design_19_19_GlobalCustomBlocks::startMusic);
    const auto arena = sheet<scripts::SceneEvents_29>(h, nullptr, "SceneEvents_29");
    ASSERT_TRUE(arena);
    EXPECT_TRUE(arena->_FightOver);
    h.clearRecorders();
    ASSERT_TRUE(h.enterScene(28));
    h.step(200);
    const auto ids = soundIDs(h);
    EXPECT_EQ(std::count(ids.begin(), ids.end(), 80), 1);
    EXPECT_FALSE(scripts::Design_19_19_GlobalCustomBlocks::startMusic);
}

// The door plays "Open" or "Close" once and rests in "Opened" or "Closed"; it looks only at the
// current animation's name, so a door opened while it shuts rests open, and any other animation is
// left alone.
TEST(BossArena, ADoorRestsOnceItsAnimationHasPlayed) {
    struct Case {
        const char* first;
        const char* then;  // shown 10 steps later, or null
        const char* rest;
    };
    const Case cases[] = {
        {"Open", nullptr, "Opened"},
        {"Close", nullptr, "Closed"},
        {"Close", "Open", "Opened"},
        {"Opened", nullptr, "Opened"},
        {"Closed", nullptr, "Closed"},
    };
    GameHarness h;
    ASSERT_NO_FATAL_FAILURE(enterArena(h, 29, core::Value(1)));  // a beaten arena leaves doors be
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.first) + (c.then ? std::string(" then ") + c.then : ""));
        const ActorRef door = makeActor(96, 300, 100);
        door->setAnimation(c.first);
        h.step(10);
        EXPECT_EQ(door->getAnimation(), c.first) << "still playing";
        if (c.then) door->setAnimation(c.then);
        h.step(60);
        EXPECT_EQ(door->getAnimation(), c.rest);
        Script::recycleActor(door);
    }
}

// One fight from end to end: the player's shots take the first boss's 18 points through the enemy
// behaviour, whose death reports the achievement and recycles the boss 600 ms later; the arena
// then opens the doors and counts the boss, once.
TEST(BossArena, TheFirstFightFromEndToEnd) {
    auto achievements = std::make_shared<platform::RecordingAchievements>();
    const auto previous = platform::Achievements::install(achievements);
    {
        GameHarness h;
        ASSERT_NO_FATAL_FAILURE(enterArena(h, 29, core::Value(0)));
        achievements->init("test", core::Value());
        const Arena& a = kArenas[0];
        const ActorRef door = anyDoor(h);
        const ActorRef boss = placeActor(h, a.bossType, a.bossX, a.bossY);
        h.addStepListener([&] {  // the boss's shots are not what this fight is about
            for (const ActorRef& shot : h.actorsOfType(100)) Script::recycleActor(shot);
        });
        stepHolding(h, a, 1, 110);
        ASSERT_EQ(door->getAnimation(), "Closed");
        int shots = 0;
        while (boss->getAnimation() != "Death" && shots < 30) {
            makeActor(88, boss->getXCenter() - 6, boss->getYCenter() - 3);
            ++shots;
            stepHolding(h, a, 1, 25);  // more than the 200 ms a hit shields it
        }
        EXPECT_EQ(shots, 18);
        EXPECT_EQ(boss->getAnimation(), "Death");
        EXPECT_EQ(h.attribute("Bosses Killed").toFloat(), 0);
        ASSERT_TRUE(h.stepUntil([&] { return !boss->isAlive(); }, 60));
        stepHolding(h, a, 1, 1);
        EXPECT_EQ(door->getAnimation(), "Open");
        EXPECT_EQ(h.attribute("Bosses Killed").toFloat(), 1);
        stepHolding(h, a, 1, 200);
        EXPECT_EQ(h.attribute("Bosses Killed").toFloat(), 1);
        const auto& calls = achievements->calls;
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "set:Angry_Face"), 1);
    }
    platform::Achievements::install(previous);
}

// The third boss played headless in its arena: its start creates its face, its begin sets it
// rolling left and hopping every 3 s, the face follows its corner, its speed follows its health
// from the next side bump on, sensors never turn it, and its death takes every face away.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/behavior/Script.h"
#include "game/bosses/ActorEvents_134.h"
#include "tests/play/BossFight.h"

using namespace bossfight;
using play::GameHarness;
using plindex::Script;

namespace {

constexpr int kThirdBoss = 134, kFace = 136;

struct ThirdFight {
    ActorRef boss, player;
    std::shared_ptr<scripts::ActorEvents_134> sheet;
    long trigger = 0;
};

/// The roller alone in its arena, in the air with gravity off (so only its own rules move it), its
/// fight started.
void startThirdFight(GameHarness& h, ThirdFight& f, double x = 300, double y = 200) {
    ASSERT_NO_FATAL_FAILURE(enterArena(h, 48, core::Value(2)));
    f.player = holdPlayer(h, 560, 100);
    for (const ActorRef& face : h.actorsOfType(kFace)) Script::recycleActor(face);
    f.boss = bossAlone(h, kThirdBoss, x, y);
    ASSERT_TRUE(f.player && f.boss);
    f.boss->setIgnoreGravity(true);
    f.sheet = sheet<scripts::ActorEvents_134>(h, f.boss, "ActorEvents_134");
    ASSERT_TRUE(f.sheet);
    h.step();
    EXPECT_TRUE(h.actorsOfType(kFace).empty()) << "no face before the start";
    activate(f.boss);
    h.step();
    f.trigger = h.steps();
    ASSERT_TRUE(f.sheet->_TriggerStart);
}

/// A shut door, solid, standing at (x, y).
ActorRef wall(double x, double y, const char* animation = "Closed") {
    const ActorRef door = makeActor(96, x, y);
    door->setAnimation(animation);
    return door;
}

}  // namespace

// The face is made at the boss's corner plus (20, 20) by the start and stays there until the
// begin; from then on the boss rolls left at 14 and the face follows its corner in every step.
TEST(ThirdBoss, ItsStartMakesTheFaceAndItsBeginSetsItRolling) {
    GameHarness h;
    ThirdFight f;
    ASSERT_NO_FATAL_FAILURE(startThirdFight(h, f));
    const auto faces = h.actorsOfType(kFace);
    ASSERT_EQ(faces.size(), 1u);
    const ActorRef face = faces[0];
    EXPECT_EQ(face, f.sheet->_Face);
    EXPECT_TRUE(face->alwaysSimulates());
    EXPECT_EQ(face->getX(true), 320);
    EXPECT_EQ(face->getY(true), 220);
    f.boss->setX(250, true, true);
    h.step(99);
    EXPECT_EQ(face->getX(true), 320) << "the face follows nothing before the begin";
    EXPECT_NEAR(f.boss->getXVelocity(), 0, 1e-9);
    h.step();
    EXPECT_TRUE(f.sheet->_Started);
    EXPECT_NEAR(f.boss->getXVelocity(), -14, 1e-4);
    h.step(20);
    EXPECT_LT(f.boss->getX(false), 250);
    EXPECT_EQ(face->getX(true), f.boss->getX(true) + 20);
    EXPECT_EQ(face->getY(true), f.boss->getY(true) + 20);
}

// Speed = 14 + 15 × (1 − health / 30), read in every fight step; the boss keeps its old speed
// until its next side bump, then rolls back at the new one.
TEST(ThirdBoss, ItsSpeedFollowsItsHealthFromTheNextBounceOn) {
    struct Case {
        double health, speed;
    };
    const Case cases[] = {{30, 14}, {20, 19}, {10, 24}, {1, 28.5}};
    for (const Case& c : cases) {
        SCOPED_TRACE("health " + std::to_string(c.health));
        GameHarness h;
        ThirdFight f;
        ASSERT_NO_FATAL_FAILURE(startThirdFight(h, f));
        wall(200, 190);
        h.step(100);
        f.boss->setValue("Enemies", "_Health", core::Value(c.health));
        h.step();
        EXPECT_DOUBLE_EQ(f.sheet->_Speed, c.speed);
        EXPECT_NEAR(f.boss->getXVelocity(), -14, 1e-4) << "not before the bounce";
        ASSERT_TRUE(h.stepUntil([&] { return f.boss->getXVelocity() > 0; }, 200)) << "bounced off the wall";
        EXPECT_NEAR(f.boss->getXVelocity(), c.speed, 1e-4);
    }
}

// A bump on the right sends it left; a sensor (an open door) never turns it.
TEST(ThirdBoss, SideBumpsTurnItAndSensorsDoNot) {
    GameHarness h;
    ThirdFight f;
    ASSERT_NO_FATAL_FAILURE(startThirdFight(h, f));
    wall(200, 190, "Opened");
    wall(420, 190);
    h.step(101);
    ASSERT_TRUE(h.stepUntil([&] { return f.boss->getX(false) < 150; }, 300)) << "rolled through the open door";
    EXPECT_NEAR(f.boss->getXVelocity(), -14, 1e-4);
    f.boss->setXVelocity(14);
    ASSERT_TRUE(h.stepUntil([&] { return f.boss->getXVelocity() < 0; }, 400)) << "bounced off the right wall";
    EXPECT_NEAR(f.boss->getXVelocity(), -14, 1e-4);
}

// The hop: y velocity −50 every 3000 ms from the begin on (the repeating task, added while the
// step's tasks run, counts that step).
TEST(ThirdBoss, ItHopsEveryThreeSeconds) {
    GameHarness h;
    ThirdFight f;
    ASSERT_NO_FATAL_FAILURE(startThirdFight(h, f));
    std::vector<long> hops;
    h.addStepListener([&] {
        if (std::abs(f.boss->getYVelocity() + 50) < 1e-3) hops.push_back(h.steps());
        f.boss->setYVelocity(0);
    });
    h.step(100 + 610);
    const long begin = f.trigger + 100;
    EXPECT_EQ(hops, (std::vector<long>{begin + 299, begin + 599}));
}

// The death takes every face away in its first step, the follower and any other.
TEST(ThirdBoss, ItsDeathRemovesEveryFace) {
    GameHarness h;
    ThirdFight f;
    ASSERT_NO_FATAL_FAILURE(startThirdFight(h, f));
    h.step(110);
    makeActor(kFace, 50, 50);
    ASSERT_EQ(h.actorsOfType(kFace).size(), 2u);
    f.boss->say("Enemies", "_customEvent_death", nullptr);
    h.step();
    EXPECT_TRUE(h.actorsOfType(kFace).empty());
}

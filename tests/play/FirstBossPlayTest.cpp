// The first boss played headless in its arena: it circles (320, 210) and fires aimed shots, first
// 1500 ms after its start, then as its lock allows; the less health it has, the faster it turns,
// the faster its shots fly and the sooner the next one comes.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/behavior/Script.h"
#include "game/bosses/ActorEvents_98.h"
#include "tests/play/BossFight.h"

using namespace bossfight;
using play::GameHarness;
using plindex::Script;

namespace {

constexpr int kFirstBoss = 98, kFirstBossShot = 100;
/// Steps from the start to the first shot: the begin runs 1000 ms (100 steps) in and schedules the
/// 500 ms lock task while the step's tasks run, and a task added then already counts that step.
constexpr long kFirstShot = 149;

struct FirstFight {
    ActorRef boss, player;
    std::shared_ptr<scripts::ActorEvents_98> sheet;
    long trigger = 0;
};

/// The first boss alone in its arena with the player on the floor, its fight started; `health`, when
/// given, replaces its health just after the start.
void startFirstFight(GameHarness& h, FirstFight& f, double health = -1, bool withEnemies = true) {
    ASSERT_NO_FATAL_FAILURE(enterArena(h, 29, core::Value(0)));
    f.player = holdPlayer(h, 300, 380);
    f.boss = bossAlone(h, kFirstBoss, 400, 150);
    ASSERT_TRUE(f.player && f.boss);
    if (!withEnemies) f.boss->behaviors->disableBehavior("Enemies");
    f.sheet = sheet<scripts::ActorEvents_98>(h, f.boss, "ActorEvents_98");
    ASSERT_TRUE(f.sheet);
    h.step();
    activate(f.boss);
    h.step();
    f.trigger = h.steps();
    ASSERT_TRUE(f.sheet->_TriggerStart);
    if (health >= 0) f.boss->setValue("Enemies", "_Health", core::Value(health));
}

/// Steps until `count` shots have been fired (each removed once seen) or `maxSteps` have run.
/// The velocity and aim of each shot at its creation are checked as it is seen.
void watchShots(GameHarness& h, FirstFight& f, NewActors& shots, size_t count, int maxSteps, double speed) {
    for (int i = 0; i < maxSteps && shots.steps.size() < count; ++i) {
        h.step();
        for (const ActorRef& s : shots.look(h)) {
            const double vx = s->getXVelocity(), vy = s->getYVelocity();
            EXPECT_NEAR(std::hypot(vx, vy), speed, 1e-3);
            const double aim = std::atan2(f.player->getYCenter() - s->getYCenter(),
                                          f.player->getXCenter() - s->getXCenter());
            EXPECT_NEAR(std::atan2(vy, vx), aim, 1e-4) << "aimed from the shot's centre at the player's";
            EXPECT_NEAR(s->getXCenter(), f.boss->getXCenter(), 1.0) << "leaves from the boss's centre";
            EXPECT_NEAR(s->getYCenter(), f.boss->getYCenter(), 1.0);
            Script::recycleActor(s);
        }
    }
}

}  // namespace

// At full health: the first shot 1500 ms after the start (the lock starts shut), the next 3000 ms
// later, each at speed 18 towards the player; the boss jumps to the circle's top in its first
// fight step and turns 0.25 degrees a step.
TEST(FirstBoss, AtFullHealthItFiresAt1500AndThen3000MsLater) {
    GameHarness h;
    FirstFight f;
    ASSERT_NO_FATAL_FAILURE(startFirstFight(h, f));
    NewActors shots(kFirstBossShot);
    h.step(99);
    EXPECT_FALSE(f.sheet->_Started);
    h.step();
    EXPECT_TRUE(f.sheet->_Started);
    EXPECT_DOUBLE_EQ(f.sheet->_MaxHealth, 18);
    EXPECT_NEAR(f.sheet->_Direction, 270.25, 1e-9);
    const double r = 270.25 * 0.01745329251994278;
    EXPECT_NEAR(f.boss->getX(false) + f.boss->getWidth() / 2, 320 + 150 * std::cos(r), 1e-6);
    EXPECT_NEAR(f.boss->getY(false) + f.boss->getHeight() / 2, 210 + 150 * std::sin(r), 1e-6);
    h.step();
    EXPECT_NEAR(f.sheet->_Direction, 270.5, 1e-9);

    watchShots(h, f, shots, 2, 400, 18);
    ASSERT_EQ(shots.steps.size(), 2u);
    EXPECT_EQ(shots.steps[0], kFirstShot + f.trigger);
    EXPECT_EQ(shots.steps[1], kFirstShot + f.trigger + 300);
}

// The health fraction at the sample points: turn per step, shot speed and time to the next shot.
TEST(FirstBoss, LostHealthTurnsItFasterAndFiresFasterShotsSooner) {
    struct Case {
        double health;
        double turn, speed;
        long nextShotSteps;
    };
    const Case cases[] = {
        {18, 0.25, 18, 300},
        {9, 0.70, 26.5, 240},
        {1, 0.25 + 0.9 * (17.0 / 18), 18 + 17 * (17.0 / 18), 187},  // 1.10, 34.06, 1867 ms
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("health " + std::to_string(c.health));
        GameHarness h;
        FirstFight f;
        ASSERT_NO_FATAL_FAILURE(startFirstFight(h, f, c.health));
        h.step(110);
        const double before = f.sheet->_Direction;
        h.step();
        EXPECT_NEAR(f.sheet->_Direction - before, c.turn, 1e-9);
        NewActors shots(kFirstBossShot);
        shots.look(h);
        watchShots(h, f, shots, 2, 400, c.speed);
        ASSERT_EQ(shots.steps.size(), 2u);
        EXPECT_EQ(shots.steps[0], kFirstShot + f.trigger);
        EXPECT_EQ(shots.steps[1] - shots.steps[0], c.nextShotSteps);
    }
}

// A boss whose health nobody answers keeps "Max Health" at 0; it fights as at full health instead
// of dividing by zero.
TEST(FirstBoss, WithoutAHealthToCompareItFightsAsWhole) {
    GameHarness h;
    FirstFight f;
    ASSERT_NO_FATAL_FAILURE(startFirstFight(h, f, -1, false));
    NewActors shots(kFirstBossShot);
    h.step(101);
    EXPECT_EQ(f.sheet->_MaxHealth, 0);
    const double before = f.sheet->_Direction;
    h.step();
    EXPECT_NEAR(f.sheet->_Direction - before, 0.25, 1e-9);
    EXPECT_TRUE(std::isfinite(f.boss->getX(false)) && std::isfinite(f.boss->getY(false)));
    watchShots(h, f, shots, 2, 400, 18);
    ASSERT_EQ(shots.steps.size(), 2u);
    EXPECT_EQ(shots.steps[1] - shots.steps[0], 300);
}

// Once its death starts the boss stops: no more placing on the circle and no more shots.
TEST(FirstBoss, ADyingBossNeitherMovesNorFires) {
    GameHarness h;
    FirstFight f;
    ASSERT_NO_FATAL_FAILURE(startFirstFight(h, f));
    h.step(120);
    f.boss->say("Enemies", "_customEvent_death", nullptr);
    const double x = f.boss->getX(false), y = f.boss->getY(false), dir = f.sheet->_Direction;
    NewActors shots(kFirstBossShot);
    shots.look(h);
    h.step(50);
    EXPECT_TRUE(shots.look(h).empty());
    EXPECT_EQ(f.sheet->_Direction, dir);
    EXPECT_EQ(f.boss->getX(false), x);
    EXPECT_EQ(f.boss->getY(false), y);
}

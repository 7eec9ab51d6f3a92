// The second boss played headless in its arena: at its begin it builds a wall of eight segments
// that creep left with it, fires one aimed shot per volley from a random segment, waits longer
// between volleys the fewer segments live, and dies through the enemy behaviour in the first step
// in which no segment is left.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/behavior/Script.h"
#include "game/bosses/ActorEvents_115.h"
#include "game/bosses/ActorEvents_117.h"
#include "platform/achievements/RecordingAchievements.h"
#include "tests/play/BossFight.h"

using namespace bossfight;
using play::GameHarness;
using plindex::Script;

namespace {

constexpr int kSecondBoss = 115, kSegment = 117, kSecondBossShot = 100;
constexpr double kBossX = 2800, kBossY = 100;

/// A shot as the step it left in saw it, before anything moved.
struct Volley {
    long step;
    size_t segments;  // live segments at the volley
    bool fromSegment;  // at a live segment's top-left corner plus (5, 5)
    double speed, aimError;
};

struct SecondFight {
    ActorRef boss, player;
    std::shared_ptr<scripts::ActorEvents_115> sheet;
    long trigger = 0;
    std::vector<Volley> volleys;
};

/// Records every new shot in the step it leaves in (volleys run as tasks, before the scene's step
/// listeners) and removes it.
void watchVolleys(GameHarness& h, SecondFight& f) {
    auto shots = std::make_shared<NewActors>(kSecondBossShot);
    h.addStepListener([&h, &f, shots] {
        for (const ActorRef& s : shots->look(h)) {
            Volley v{h.steps(), 0, false, 0, 0};
            for (const ActorRef& seg : h.actorsOfType(kSegment)) {
                ++v.segments;
                v.fromSegment = v.fromSegment || (s->getX(false) == seg->getX(true) + 5 &&
                                                  s->getY(false) == seg->getY(true) + 5);
            }
            const double vx = s->getXVelocity(), vy = s->getYVelocity();
            v.speed = std::hypot(vx, vy);
            v.aimError = std::atan2(vy, vx) - std::atan2(f.player->getYCenter() - s->getYCenter(),
                                                         f.player->getXCenter() - s->getXCenter());
            f.volleys.push_back(v);
            Script::recycleActor(s);
        }
    });
}

void startSecondFight(GameHarness& h, SecondFight& f) {
    ASSERT_NO_FATAL_FAILURE(enterArena(h, 38, core::Value(1)));
    f.player = holdPlayer(h, 300, 380);
    for (const ActorRef& s : h.actorsOfType(kSegment)) Script::recycleActor(s);
    f.boss = bossAlone(h, kSecondBoss, kBossX, kBossY);
    ASSERT_TRUE(f.player && f.boss);
    f.sheet = sheet<scripts::ActorEvents_115>(h, f.boss, "ActorEvents_115");
    ASSERT_TRUE(f.sheet);
    watchVolleys(h, f);
    h.step();
    activate(f.boss);
    h.step();
    f.trigger = h.steps();
    ASSERT_TRUE(f.sheet->_TriggerStart);
}

/// Every volley so far fired one shot from a segment, aimed at the player, at a whole speed from
/// 10 to 15.
void checkVolleys(const SecondFight& f) {
    for (const Volley& v : f.volleys) {
        EXPECT_TRUE(v.fromSegment) << "the shot leaves from a segment, never from the boss";
        EXPECT_NEAR(v.speed, std::round(v.speed), 1e-3);
        EXPECT_GE(std::round(v.speed), 10);
        EXPECT_LE(std::round(v.speed), 15);
        EXPECT_NEAR(v.aimError, 0, 1e-4);
    }
}

}  // namespace

// The wall: eight segments 5 pixels left of the boss and 40 apart from 5 below its top, moving
// left at 5 like the boss; the first volley leaves in the same step.
TEST(SecondBoss, ItsBeginBuildsTheWallAndFiresAtOnce) {
    GameHarness h;
    SecondFight f;
    ASSERT_NO_FATAL_FAILURE(startSecondFight(h, f));
    h.step(99);
    EXPECT_TRUE(h.actorsOfType(kSegment).empty());
    EXPECT_TRUE(f.volleys.empty());
    h.step();
    ASSERT_EQ(f.volleys.size(), 1u);
    EXPECT_EQ(f.volleys[0].segments, 8u) << "the wall stands when the first volley leaves";
    checkVolleys(f);
    const auto segments = h.actorsOfType(kSegment);
    ASSERT_EQ(segments.size(), 8u);
    std::vector<double> ys;
    for (const ActorRef& s : segments) {
        EXPECT_NEAR(s->getX(false), kBossX - 5 - 0.5, 0.6) << "created 5 left of the boss, then moving";
        EXPECT_NEAR(s->getXVelocity(), -5, 1e-6);
        EXPECT_TRUE(s->alwaysSimulates());
        ys.push_back(s->getY(true));
    }
    std::sort(ys.begin(), ys.end());
    for (int i = 0; i < 8; ++i) EXPECT_EQ(ys[size_t(i)], kBossY + 5 + 40 * i);
    EXPECT_TRUE(f.sheet->_Started);
    EXPECT_NEAR(f.boss->getXVelocity(), -5, 1e-6);
}

// The time to the next volley by the segments live at a volley: (1 - n / 8) × 2 + 1 seconds. A
// volley runs as a task and schedules the next one while the step's tasks run, so each wait ends
// one step short of its length.
TEST(SecondBoss, VolleysComeSlowerAsSegmentsGo) {
    GameHarness h;
    SecondFight f;
    ASSERT_NO_FATAL_FAILURE(startSecondFight(h, f));
    const long ms[] = {0, 2750, 2500, 2250, 2000, 1750, 1500, 1250, 1000};  // by n
    h.step(100);
    ASSERT_EQ(f.volleys.size(), 1u);
    // One segment fewer after every volley from the second on, down to one.
    for (int i = 0; i < 2000 && f.volleys.size() < 10; ++i) {
        const size_t seen = f.volleys.size();
        h.step();
        if (f.volleys.size() > seen && seen >= 1 && h.actorsOfType(kSegment).size() > 1)
            Script::recycleActor(h.actorsOfType(kSegment).front());
    }
    ASSERT_EQ(f.volleys.size(), 10u);
    checkVolleys(f);
    std::vector<size_t> counts;
    for (size_t i = 0; i + 1 < f.volleys.size(); ++i) {
        const size_t n = f.volleys[i].segments;
        counts.push_back(n);
        EXPECT_EQ(f.volleys[i + 1].step - f.volleys[i].step, ms[n] / 10 - 1) << n << " segments";
    }
    EXPECT_EQ(counts, (std::vector<size_t>{8, 8, 7, 6, 5, 4, 3, 2, 1}));
}

// The boss creeps left at 5 in every fight step, whatever stopped it; a segment gets its speed
// only once. Each segment turns to face the player.
TEST(SecondBoss, TheBossKeepsCreepingAndTheSegmentsFaceThePlayer) {
    GameHarness h;
    SecondFight f;
    ASSERT_NO_FATAL_FAILURE(startSecondFight(h, f));
    h.step(101);
    const auto segments = h.actorsOfType(kSegment);
    ASSERT_EQ(segments.size(), 8u);
    f.boss->setXVelocity(0);
    segments[0]->setXVelocity(0);
    h.step();
    EXPECT_NEAR(f.boss->getXVelocity(), -5, 1e-6);
    EXPECT_NEAR(segments[0]->getXVelocity(), 0, 1e-6);
    for (const ActorRef& s : segments) {
        const auto seg = sheet<scripts::ActorEvents_117>(h, s, "ActorEvents_117");
        ASSERT_TRUE(seg);
        const double aim = std::atan2(f.player->getYCenter() - s->getYCenter(),
                                      f.player->getXCenter() - s->getXCenter()) * 57.29577951308402;
        EXPECT_NEAR(seg->_Direction, aim, 0.5);
        EXPECT_NEAR(s->getAngle(), seg->_Direction * 0.01745329251994278, 1e-4);
    }
}

// The boss dies in the first fight step in which no segment is live (a dying segment still
// counts), through the enemy behaviour: its achievement, its health left immune, and no more
// volleys.
TEST(SecondBoss, ItDiesOnceNoSegmentIsLeft) {
    auto achievements = std::make_shared<platform::RecordingAchievements>();
    const auto previous = platform::Achievements::install(achievements);
    {
        GameHarness h;
        SecondFight f;
        ASSERT_NO_FATAL_FAILURE(startSecondFight(h, f));
        achievements->init("test", core::Value());
        achievements->calls.clear();
        h.step(101);
        const auto segments = h.actorsOfType(kSegment);
        ASSERT_EQ(segments.size(), 8u);
        for (const ActorRef& s : segments) s->say("Enemies", "_customEvent_death", nullptr);
        h.step(59);
        EXPECT_NE(f.boss->getAnimation(), "Death") << "dying segments still count";
        EXPECT_EQ(h.actorsOfType(kSegment).size(), 8u);
        h.step();
        EXPECT_TRUE(h.actorsOfType(kSegment).empty());
        EXPECT_EQ(f.boss->getAnimation(), "Death");
        const auto& calls = achievements->calls;
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "set:Spike_Wall"), 1);
        EXPECT_EQ(f.boss->say("Enemies", "_customBlock_getHealth", nullptr).toFloat(), 9999);
        const size_t volleys = f.volleys.size();
        h.step(59);
        EXPECT_TRUE(f.boss->isAlive());
        EXPECT_EQ(f.volleys.size(), volleys) << "the chain of volleys ends";
        h.step();
        EXPECT_FALSE(f.boss->isAlive());
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "set:Spike_Wall"), 1);
    }
    platform::Achievements::install(previous);
}

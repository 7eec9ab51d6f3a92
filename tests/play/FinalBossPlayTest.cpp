// The final boss played headless in its arena with seeded random numbers: from its begin it jumps
// every 3 s to one of the three positions it does not stand on, faces the arena's middle there,
// and fires a fan of three shots at the player 500 ms after each jump; a pending fan still fires
// once its death has started, and its music waits for a player who is not dying.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/Array.h"
#include "engine/behavior/Script.h"
#include "game/bosses/ActorEvents_143.h"
#include "tests/play/BossFight.h"

using namespace bossfight;
using play::GameHarness;
using plindex::Script;

namespace {

constexpr int kBoss = 143, kShot = 145;

struct Position {
    double x, y;
    const char* animation;
};
const Position kPositions[] = {{90, 152, "Right"}, {520, 152, "Left"}, {90, 252, "Right"}, {520, 252, "Left"}};

/// What a step's probe saw: a jump (the boss on a new position) or a fan of shots.
struct Jump {
    long step;
    int position;
    std::string animation;
    std::vector<double> list;  // "Position List", sorted
    double backup;
};
struct Fan {
    long step;
    size_t shots;
    double aimError = 0;  // largest, over the shots, of |shot's heading − (aim + offset)|
    bool atBossCorner = true;
    double direction = 0, aim = 0;  // "Direction" after the fan, and the aim of its last shot
};

struct Fight {
    ActorRef boss, player;
    std::shared_ptr<scripts::ActorEvents_143> sheet;
    long trigger = 0;
    std::vector<Jump> jumps;
    std::vector<Fan> fans;
};

int positionAt(const ActorRef& boss) {
    for (int i = 0; i < 4; ++i)
        if (boss->getX(false) == kPositions[i].x && boss->getY(false) == kPositions[i].y) return i + 1;
    return 0;
}

/// Records every jump and every fan in the step it happens in (both run as tasks, before the
/// scene's step listeners) and removes the shots.
void watch(GameHarness& h, Fight& f) {
    auto shots = std::make_shared<NewActors>(kShot);
    auto last = std::make_shared<int>(-1);
    h.addStepListener([&h, &f, shots, last] {
        const int pos = positionAt(f.boss);
        if (f.sheet->_BackupPosition != *last && *last != -1) {
            Jump j{h.steps(), pos, f.boss->getAnimation(), {}, f.sheet->_BackupPosition};
            for (const auto& v : f.sheet->_PositionList->items) j.list.push_back(v.toFloat());
            std::sort(j.list.begin(), j.list.end());
            f.jumps.push_back(j);
        }
        *last = int(f.sheet->_BackupPosition);
        const auto fresh = shots->look(h);
        if (fresh.empty()) return;
        Fan fan{h.steps(), fresh.size()};
        for (size_t i = 0; i < fresh.size(); ++i) {
            const ActorRef& s = fresh[i];
            fan.atBossCorner = fan.atBossCorner && s->getX(false) == f.boss->getX(true) + 10 &&
                               s->getY(false) == f.boss->getY(true) + 10;
            fan.aim = std::atan2(f.player->getYCenter() - s->getYCenter(), f.player->getXCenter() - s->getXCenter()) *
                      57.29577951308402;
            const double heading = std::atan2(s->getYVelocity(), s->getXVelocity()) * 57.29577951308402;
            double off = std::fmod(heading - (fan.aim + 20.0 * double(i) - 20) + 540, 360) - 180;
            fan.aimError = std::max(fan.aimError, std::abs(off));
            EXPECT_NEAR(std::hypot(s->getXVelocity(), s->getYVelocity()), 20, 1e-3);
            Script::recycleActor(s);
        }
        fan.direction = f.sheet->_Direction;
        f.fans.push_back(fan);
    });
}

void startFight(GameHarness& h, Fight& f) {
    ASSERT_NO_FATAL_FAILURE(enterArena(h, 55, core::Value(3)));
    f.player = holdPlayer(h, 300, 400);
    f.boss = bossAlone(h, kBoss, 300, 100);
    ASSERT_TRUE(f.player && f.boss);
    f.sheet = sheet<scripts::ActorEvents_143>(h, f.boss, "ActorEvents_143");
    ASSERT_TRUE(f.sheet);
    EXPECT_EQ(f.sheet->_BackupPosition, 4);
    watch(h, f);
    h.step();
    activate(f.boss);
    h.step();
    f.trigger = h.steps();
    ASSERT_TRUE(f.sheet->_TriggerStart);
}

}  // namespace

// Jumps at the begin and every 3000 ms after (the repeating task, added while the step's tasks run,
// counts that step), each to one of the three positions it does not stand on, never 4 first,
// facing as the table says; "Position List" keeps the three others and "Backup Position" the one
// it stands on. A fan of three follows each jump 500 ms later, one aim from the boss's corner
// plus (10, 10): 20 degrees left of it, on it, 20 degrees right, "Direction" left on the aim.
TEST(FinalBoss, ItJumpsEveryThreeSecondsAndFiresAFanAfterEachJump) {
    for (uint64_t seed : {1u, 2u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        GameHarness h(seed);
        Fight f;
        ASSERT_NO_FATAL_FAILURE(startFight(h, f));
        h.step(100 + 3000);
        ASSERT_GE(f.jumps.size(), 10u);
        const long begin = f.trigger + 100;
        int standing = 4;
        for (size_t i = 0; i < f.jumps.size(); ++i) {
            const Jump& j = f.jumps[i];
            SCOPED_TRACE("jump " + std::to_string(i));
            EXPECT_EQ(j.step, i == 0 ? begin : begin + 299 + 300 * long(i - 1));
            ASSERT_GE(j.position, 1);
            EXPECT_NE(j.position, standing);
            EXPECT_EQ(j.animation, kPositions[j.position - 1].animation);
            EXPECT_EQ(j.backup, j.position);
            std::vector<double> others;
            for (int p = 1; p <= 4; ++p)
                if (p != j.position) others.push_back(p);
            EXPECT_EQ(j.list, others);
            standing = j.position;
        }
        ASSERT_GE(f.fans.size(), f.jumps.size() - 1);
        for (size_t i = 0; i < f.fans.size(); ++i) {
            const Fan& fan = f.fans[i];
            SCOPED_TRACE("fan " + std::to_string(i));
            EXPECT_EQ(fan.step, f.jumps[i].step + 49);
            EXPECT_EQ(fan.shots, 3u);
            EXPECT_TRUE(fan.atBossCorner);
            EXPECT_LT(fan.aimError, 1e-3);
            EXPECT_NEAR(fan.direction, fan.aim, 1e-9);
        }
    }
}

// A fan that is due when the death starts still fires; the jumps stop at once, and the boss goes
// 600 ms later with its repeating task.
TEST(FinalBoss, APendingFanStillFiresOnceTheDeathHasStarted) {
    GameHarness h;
    Fight f;
    ASSERT_NO_FATAL_FAILURE(startFight(h, f));
    h.step(100 + 299 + 10);
    ASSERT_EQ(f.jumps.size(), 2u);
    const int standing = f.jumps.back().position;
    f.boss->say("Enemies", "_customEvent_death", nullptr);
    h.step(59);
    EXPECT_EQ(f.jumps.size(), 2u);
    EXPECT_EQ(positionAt(f.boss), standing);
    ASSERT_EQ(f.fans.size(), 2u);
    EXPECT_EQ(f.fans.back().step, f.jumps.back().step + 49);
    EXPECT_EQ(f.fans.back().shots, 3u);
    EXPECT_TRUE(f.boss->isAlive());
    h.step();
    EXPECT_FALSE(f.boss->isAlive());
    h.step(400);
    EXPECT_EQ(f.jumps.size(), 2u);
    EXPECT_EQ(f.fans.size(), 2u);
}

// The fight music starts at the begin only when the player is not dying then, and is not tried
// again later.
TEST(FinalBoss, ItsMusicWaitsForAPlayerWhoIsNotDying) {
    for (bool dying : {false, true}) {
        SCOPED_TRACE(dying ? "player dying" : "player well");
        GameHarness h;
        Fight f;
        ASSERT_NO_FATAL_FAILURE(startFight(h, f));
        h.clearRecorders();
        if (dying) f.player->setAnimation("Death");
        h.step(99);
        h.addStepListener([&] { f.player->setAnimation("Idle Right"); });
        h.step(400);
        EXPECT_EQ(stepOfSound(h, 175), dying ? -1 : f.trigger + 100);
        EXPECT_TRUE(f.sheet->_Started);
    }
}

// Shots in the running game: the rules by which each kind goes away, and the turret's volleys.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/behavior/Script.h"
#include "engine/core/Engine.h"
#include "engine/models/actor/Actor.h"
#include "tests/play/GameHarness.h"

using play::GameHarness;
using plindex::Actor;
using plindex::Script;

namespace {

/// A still shot of the type whose centre is at (cx, cy).
std::shared_ptr<Actor> shotCentredAt(int type, double cx, double cy) {
    auto a = Script::createRecycledActor(Script::getActorType(type), 0, 0, Script::MIDDLE);
    EXPECT_TRUE(a) << "actor type " << type;
    a->setX(cx - (a->getXCenter() - a->getX()), true, true);
    a->setY(cy - (a->getYCenter() - a->getY()), true, true);
    return a;
}

struct BoxCase {
    double cx, cy;
    bool removed;
};

/// The box reaches 10 pixels beyond 640 x 480 on every side; a centre on its edge is inside.
const BoxCase kBox[] = {{650, 200, false}, {651, 200, true},  {-10, 200, false}, {-11, 200, true},
                        {300, 490, false}, {300, 491, true}, {300, -10, false}, {300, -11, true},
                        {700, 600, true}};

void checkBox(GameHarness& h, int type) {
    for (const BoxCase& c : kBox) {
        auto shot = shotCentredAt(type, c.cx, c.cy);
        h.step(2);
        EXPECT_EQ(shot->recycled, c.removed) << "actor type " << type << " centred at " << c.cx << ", " << c.cy;
        Script::recycleActor(shot);
    }
}

}  // namespace

TEST(ShotsPlay, TheFirstBossShotLeavesOnlyTheFirstArenaByItsBox) {
    GameHarness h;
    ASSERT_NO_FATAL_FAILURE(h.start());
    ASSERT_TRUE(h.enterScene(29)) << "Boss 1 Fight";
    checkBox(h, 100);

    ASSERT_TRUE(h.enterScene(38)) << "Boss 2 Fight";
    auto far = shotCentredAt(100, 3000, 300);
    auto farAndMoving = shotCentredAt(100, 640, 200);
    farAndMoving->setXVelocity(50);
    h.step(100);
    EXPECT_FALSE(far->recycled);
    EXPECT_FALSE(farAndMoving->recycled);
    EXPECT_GT(farAndMoving->getXCenter(), 1000);
}

TEST(ShotsPlay, TheFinalBossShotLeavesByTheBoxInAnyScene) {
    GameHarness h;
    ASSERT_NO_FATAL_FAILURE(h.start());
    ASSERT_TRUE(h.enterScene(23)) << "Start Zone";
    checkBox(h, 145);
}

// The player's shot flies on through enemies (group 4) and goes at anything else, a wall too.
TEST(ShotsPlay, ThePlayersShotGoesAtAnythingButAnEnemy) {
    GameHarness h;
    ASSERT_NO_FATAL_FAILURE(h.start());
    ASSERT_TRUE(h.enterScene(23)) << "Start Zone";
    // The shot leaves once off screen: the view stays at the room's top-left corner, without the
    // room's player to take it along.
    h.withoutRoomPlayer();
    const struct {
        int type;  // what it touches
        bool removed;
    } cases[] = {{113, false} /* a thorn, group 4 */, {8, true} /* a cube, group 6 */, {96, true} /* a door */};
    for (const auto& c : cases) {
        auto other = Script::createRecycledActor(Script::getActorType(c.type), 200, 100, Script::MIDDLE);
        other->setIgnoreGravity(true);
        auto shot = shotCentredAt(88, other->getXCenter(), other->getYCenter());
        EXPECT_TRUE(shot->alwaysSimulates());
        h.step(3);
        EXPECT_EQ(shot->recycled, c.removed) << "touching actor type " << c.type;
        Script::recycleActor(shot);
        Script::recycleActor(other);
        h.step(1);
    }
    auto atWall = shotCentredAt(88, 32, 200);
    h.step(3);
    EXPECT_TRUE(atWall->recycled) << "across the face of the room's left wall";
}

// The turret's shot goes at its first contact, whatever it touches.
TEST(ShotsPlay, TheTurretShotGoesAtItsFirstContact) {
    GameHarness h;
    ASSERT_NO_FATAL_FAILURE(h.start());
    ASSERT_TRUE(h.enterScene(23)) << "Start Zone";
    auto free = shotCentredAt(119, 300, 150);
    auto inWall = shotCentredAt(119, 32, 200);  // across the face of the room's left wall
    h.step(3);
    EXPECT_FALSE(free->recycled);
    EXPECT_TRUE(inWall->recycled);
}

// Every 2000 ms the turret fires three shots from its barrel, left, up and right at speed 20;
// a run that finds it dying fires nothing and is the last.
TEST(ShotsPlay, TheTurretFiresThreeShotsEveryTwoSecondsUntilItsDeathStarts) {
    GameHarness h;
    ASSERT_NO_FATAL_FAILURE(h.start());
    ASSERT_TRUE(h.enterScene(23)) << "Start Zone";
    auto turret = Script::createRecycledActor(Script::getActorType(121), 300, 100, Script::MIDDLE);
    ASSERT_TRUE(turret);
    const long created = h.steps();
    ASSERT_TRUE(h.stepUntil([&] { return !h.actorsOfType(119).empty(); }, 300));
    EXPECT_EQ(h.steps() - created, 200);
    const auto shots = h.actorsOfType(119);
    ASSERT_EQ(shots.size(), 3u);
    const double vx[] = {-20, 0, 20}, vy[] = {0, -20, 0};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(shots[i]->getXVelocity(), vx[i], 1e-9) << "shot " << i;
        EXPECT_NEAR(shots[i]->getYVelocity(), vy[i], 1e-9) << "shot " << i;
        EXPECT_TRUE(shots[i]->alwaysSimulates());
    }
    EXPECT_EQ(shots[1]->getX(), 316) << "the barrel: 16 right of the turret";
    EXPECT_EQ(shots[0]->getY(), 121) << "the barrel: 21 below the turret's top";
    for (const auto& s : shots) Script::recycleActor(s);

    ASSERT_TRUE(h.stepUntil([&] { return !h.actorsOfType(119).empty(); }, 250));
    EXPECT_EQ(h.steps() - created, 400) << "the next volley";
    for (const auto& s : h.actorsOfType(119)) Script::recycleActor(s);

    turret->setAnimation("Death");
    h.step(200);
    EXPECT_TRUE(h.actorsOfType(119).empty()) << "the run that finds it dying fires nothing";
    turret->setAnimation("Idle");
    h.step(400);
    EXPECT_TRUE(h.actorsOfType(119).empty()) << "and was the last";
}

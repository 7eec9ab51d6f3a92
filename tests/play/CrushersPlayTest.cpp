// Crushers and arrow blocks in a room of the running game, with a player that stays where the
// test puts it: a crusher strikes when the player comes into its line and returns, an arrow block
// carries its rider and stops five steps after the ride.
#include <gtest/gtest.h>

#include <memory>

#include "engine/behavior/Script.h"
#include "engine/core/Engine.h"
#include "engine/models/actor/Actor.h"
#include "tests/play/GameHarness.h"

using play::GameHarness;
using plindex::Actor;
using plindex::Script;

namespace {

/// The Start Zone with the view at its top-left corner and a player (24 x 32) whose controller
/// is off and who floats where it is put.
class MoversPlay : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(h.start());
        ASSERT_TRUE(h.enterScene(23));
        h.withoutRoomPlayer();
        player = make(1, 40, 60);
        player->disableBehavior("Player Behavior");
        player->setIgnoreGravity(true);
    }
    std::shared_ptr<Actor> make(int type, double x, double y) {
        auto a = Script::createRecycledActor(Script::getActorType(type), x, y, Script::MIDDLE);
        EXPECT_TRUE(a) << "actor type " << type;
        return a;
    }
    void putPlayer(double x, double y) {
        player->setX(x, true, true);
        player->setY(y, true, true);
        player->setXVelocity(0);
        player->setYVelocity(0);
    }

    GameHarness h;
    std::shared_ptr<Actor> player;
};

}  // namespace

// A crusher launches towards the side it strikes only when the player is there and in its line;
// a player behind it or beside its line leaves it resting.
TEST_F(MoversPlay, ACrusherLaunchesOnlyAtAPlayerInLineOnItsAttackSide) {
    // The crusher is 32 x 32 at (150, 120); the player's places, top-left, all in the open.
    struct Place {
        const char* name;
        double x, y;
    };
    const Place right{"right", 250, 120}, left{"left", 60, 120}, below{"below", 154, 200}, above{"above", 154, 60},
        aside{"diagonal", 250, 200};
    const struct {
        double direction;
        Place in;
        Place out[4];
        double vx, vy;
    } cases[] = {
        {0, right, {left, above, below, aside}, 40, 0},
        {90, below, {above, left, right, aside}, 0, 40},
        {180, left, {right, above, below, aside}, -40, 0},
        {270, above, {below, left, right, aside}, 0, -40},
    };
    for (const auto& c : cases) {
        auto crusher = make(94, 150, 120);  // data: speed 40
        crusher->setValue("Crushers", "_Direction", core::Value(c.direction));
        for (const Place& p : c.out) {
            putPlayer(p.x, p.y);
            h.step(2);
            EXPECT_EQ(crusher->getXVelocity(), 0) << "direction " << c.direction << ", player " << p.name;
            EXPECT_EQ(crusher->getYVelocity(), 0) << "direction " << c.direction << ", player " << p.name;
            EXPECT_NE(crusher->getAnimation(), "Attack") << "direction " << c.direction << ", player " << p.name;
        }
        putPlayer(c.in.x, c.in.y);
        h.step(1);
        EXPECT_EQ(crusher->getAnimation(), "Attack") << "direction " << c.direction;
        EXPECT_NEAR(crusher->getXVelocity(), c.vx, 1e-9) << "direction " << c.direction;
        EXPECT_NEAR(crusher->getYVelocity(), c.vy, 1e-9) << "direction " << c.direction;
        Script::recycleActor(crusher);
        putPlayer(40, 60);
        h.step(1);
    }

    auto still = make(94, 150, 120);
    still->setValue("Crushers", "_Speed", core::Value(0));
    putPlayer(154, 200);
    h.step(3);
    EXPECT_EQ(still->getAnimation(), "Attack") << "speed 0";
    EXPECT_EQ(still->getYVelocity(), 0) << "speed 0";
}

// Once launched it keeps going after the player has left the line, strikes the floor, slides back
// at half speed, and at the ceiling behind it jumps to its place to wait again.
TEST_F(MoversPlay, ACrusherStrikesTheWallSlidesBackAndReturnsToItsPlace) {
    auto crusher = make(94, 300, 250);
    putPlayer(304, 330);
    h.step(1);
    EXPECT_NEAR(crusher->getYVelocity(), 40, 1e-9);
    putPlayer(40, 60);
    ASSERT_TRUE(h.stepUntil([&] { return crusher->getValue("Crushers", "Phase").toFloat() == 2; }, 100));
    EXPECT_GE(crusher->getY(), 416 - 32 - 2) << "on the floor";
    EXPECT_EQ(crusher->getAnimation(), "Idle");
    EXPECT_NEAR(crusher->getYVelocity(), -20, 1e-9);
    ASSERT_TRUE(h.stepUntil([&] { return crusher->getValue("Crushers", "Phase").toFloat() == 1; }, 300));
    EXPECT_EQ(crusher->getY(), 250);
    EXPECT_EQ(crusher->getYVelocity(), 0);
    h.step(20);
    EXPECT_EQ(crusher->getY(), 250) << "resting";
}

// Ridden from the top, each block moves the way its arrow points and the rider gets a grip; from
// the side nothing happens.
TEST_F(MoversPlay, AnArrowBlockMovesTheWayItsArrowPointsWhileRidden) {
    const struct {
        int type;
        double vx, vy;
    } cases[] = {{126, -5, 0}, {128, 5, 0}, {130, 0, -5}, {132, 0, 5}};
    for (const auto& c : cases) {
        auto block = make(c.type, 100, 150);  // 48 x 16, in the open
        EXPECT_EQ(block->getValue("Arrow Blocks", "Speed").toFloat(), 5);
        player->setFriction(0);
        putPlayer(82, 140);  // its shape (x + 5 to x + 19) against the block's left side
        h.step(3);
        EXPECT_EQ(block->getXVelocity(), 0) << "type " << c.type << ", touched from the side";
        EXPECT_EQ(block->getYVelocity(), 0) << "type " << c.type << ", touched from the side";
        putPlayer(40, 60);
        h.step(2);
        player->setIgnoreGravity(false);
        putPlayer(112, 118);  // standing on top
        h.step(3);
        EXPECT_NEAR(block->getXVelocity(), c.vx, 0.01) << "type " << c.type;
        EXPECT_NEAR(block->getYVelocity(), c.vy, 0.01) << "type " << c.type;
        EXPECT_EQ(player->getFriction(), 1) << "type " << c.type;
        Script::recycleActor(block);
        player->setIgnoreGravity(true);
        putPlayer(40, 60);
        h.step(1);
    }
}

// The block carries a rider that stands on it and stops in the fifth step after the last contact,
// taking every player's grip away; a block never ridden never touches it.
TEST_F(MoversPlay, AnArrowBlockStopsFiveStepsAfterTheRideAndOnlyThen) {
    auto idle = make(128, 250, 80);
    auto block = make(128, 100, 150);
    player->setIgnoreGravity(false);
    player->setFriction(0.5);
    putPlayer(112, 118);
    h.step(30);
    EXPECT_EQ(player->getFriction(), 1);
    EXPECT_NEAR(block->getXVelocity(), 5, 0.01);
    EXPECT_GT(block->getX(), 110) << "moving";
    EXPECT_GT(player->getX(), 122) << "the rider goes with it";
    EXPECT_EQ(idle->getXVelocity(), 0);

    player->setIgnoreGravity(true);
    putPlayer(40, 60);
    int steps = 0;
    ASSERT_TRUE(h.stepUntil(
        [&] {
            ++steps;
            return block->getXVelocity() == 0;
        },
        20));
    EXPECT_GE(steps, 5);
    EXPECT_LE(steps, 7);
    EXPECT_EQ(player->getFriction(), 0);
    player->setFriction(0.5);
    h.step(50);
    EXPECT_EQ(player->getFriction(), 0.5) << "the stop comes once per ride";
}

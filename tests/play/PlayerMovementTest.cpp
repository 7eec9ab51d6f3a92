// The player's controller in a room: running under the direction controls, idling, ground jumps by
// "Jump Height", the air jump with its puffs, the camera that follows, and the title screen's walk.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/behavior/Script.h"
#include "engine/core/Engine.h"
#include "tests/play/PlayerRoom.h"

using play::GameHarness;
using plindex::Script;

namespace {

constexpr int kPuffType = 65;

}  // namespace

// Running sets the speed at once; the body (friction 0 as the data gives it) moves by it from the
// next step on (15 units a second: 1.5 pixels a step). Left wins over right, the second bindings count, and a body whose friction is
// exactly 1 runs at half speed.
TEST(PlayerMovement, HoldingADirectionRunsAtTheSpeed) {
    struct Case {
        std::vector<std::string> held;
        double friction;
        double velocity;
        const char* animation;
    };
    const Case cases[] = {
        {{"G Right"}, 0, 15, "Move Right"},        {{"G Right 2"}, 0, 15, "Move Right"},
        {{"G Left"}, 0, -15, "Move Left"},         {{"G Left 2"}, 0, -15, "Move Left"},
        {{"G Left", "G Right"}, 0, -15, "Move Left"}, {{"G Right"}, 1, 7.5, "Move Right"},
        {{"G Left"}, 0.5, -15, "Move Left"},
    };
    for (const Case& c : cases) {
        const std::string label = c.held[0] + (c.held.size() > 1 ? " + " + c.held[1] : "") + ", friction " +
                                  std::to_string(c.friction);
        GameHarness h;
        auto p = play::playerInStartZone(h, 200);
        ASSERT_TRUE(p);
        p->setFriction(c.friction);
        for (const std::string& control : c.held) h.pressControl(control);
        h.step();
        EXPECT_DOUBLE_EQ(p->getXVelocity(), c.velocity) << label;
        EXPECT_EQ(p->getAnimation(), c.animation) << label;
        if (c.friction == 0) {  // a body with friction is slowed by the floor within the step
            const double x = p->getX(false);
            h.step(10);
            EXPECT_NEAR(p->getX(false) - x, c.velocity, 1e-6) << label << ": a tenth of the speed per step";
        }
        EXPECT_EQ(play::value(p, "Facing Right").toBool(), c.velocity > 0) << label;
    }
}

// With no direction held the controller stops a slippery body at once and leaves any other alone,
// and the player idles facing the last direction.
TEST(PlayerMovement, ReleasingStopsOnlyASlipperyBody) {
    struct Case {
        const char* control;
        double friction;
        bool stops;
        const char* idle;
    };
    const Case cases[] = {
        {"G Right", 0.05, true, "Idle Right"},
        {"G Left", 0.05, true, "Idle Left"},
        {"G Right", 0.2, false, "Idle Right"},
    };
    for (const Case& c : cases) {
        GameHarness h;
        auto p = play::playerInStartZone(h, 200);
        ASSERT_TRUE(p);
        p->setFriction(c.friction);
        h.holdControl(c.control, 5);
        h.step();
        if (c.stops) {
            EXPECT_EQ(p->getXVelocity(), 0) << c.control << ", friction " << c.friction;
        } else {
            EXPECT_NE(p->getXVelocity(), 0) << c.control << ", friction " << c.friction;
        }
        EXPECT_EQ(p->getAnimation(), c.idle) << c.control;
    }
}

// A ground jump by "Jump Height" read as a number: 2 gives -30, 3 gives -34, anything else none.
// The jump sound goes with a jump only; in the step of the press the player still shows its idle
// animation, as the running block comes before the jump.
TEST(PlayerMovement, GroundJumpsByJumpHeight) {
    struct Case {
        core::Value height;
        double velocity;
    };
    const Case cases[] = {
        {core::Value(2), -30}, {core::Value(3), -34}, {core::Value(3.0), -34}, {core::Value("3"), -34},
        {core::Value(4), 0},   {core::Value(), 0},
    };
    for (const Case& c : cases) {
        const std::string label = "Jump Height " + c.height.toText();
        GameHarness h;
        auto p = play::playerInStartZone(h);
        ASSERT_TRUE(p);
        h.setAttribute("Jump Height", c.height);
        h.pressControl("G Jump");
        h.step();
        EXPECT_DOUBLE_EQ(p->getYVelocity(), c.velocity) << label;
        EXPECT_EQ(p->getAnimation(), "Idle Right") << label;
        EXPECT_EQ(play::soundIDs(h), c.velocity ? std::vector<int>{70} : std::vector<int>{}) << label;
        h.releaseControl("G Jump");
        h.step(5);
        if (c.velocity) {
            EXPECT_EQ(p->getAnimation(), "Jump Right") << label;
        }
    }
}

// One air jump per time in the air, granted by touching ground while "Double Jump" is true: -34,
// the jump sound and seven puffs along the player's feet.
TEST(PlayerMovement, TheAirJumpComesOnceAfterLandingWithDoubleJump) {
    for (const bool doubleJump : {true, false}) {
        GameHarness h;
        auto p = play::playerInStartZone(h);
        ASSERT_TRUE(p);
        h.setAttribute("Double Jump", core::Value(doubleJump));
        h.step(2);
        play::tap(h, "G Jump");
        h.step(10);
        h.clearRecorders();
        const size_t puffsBefore = h.actorsOfType(kPuffType).size();
        const double x = p->getX(), y = p->getY(), vy = p->getYVelocity();
        play::tap(h, "G Jump");
        if (!doubleJump) {
            EXPECT_NEAR(p->getYVelocity(), vy + 0.7, 1e-9) << "no air jump without Double Jump";
            EXPECT_EQ(h.actorsOfType(kPuffType).size(), puffsBefore);
            EXPECT_TRUE(h.sounds().empty());
            continue;
        }
        EXPECT_DOUBLE_EQ(p->getYVelocity(), -34);
        EXPECT_EQ(play::soundIDs(h), std::vector<int>{70});
        const auto puffs = h.actorsOfType(kPuffType);
        ASSERT_EQ(puffs.size(), puffsBefore + 7);
        for (size_t i = puffsBefore; i < puffs.size(); ++i) {
            // The puffs' own sheet may have moved them by a step since.
            EXPECT_GE(puffs[i]->getX(false), x + 5 - 4);
            EXPECT_LE(puffs[i]->getX(false), x + p->getWidth() - 5 + 4);
            EXPECT_NEAR(puffs[i]->getY(false), y + p->getHeight() - 3, 4);
        }
        h.step(5);
        const double falling = p->getYVelocity();
        play::tap(h, "G Jump");
        EXPECT_NEAR(p->getYVelocity(), falling + 0.7, 1e-9) << "a second air jump";
        EXPECT_EQ(h.actorsOfType(kPuffType).size(), puffsBefore + 7);
    }
}

// The camera target closes a fifteenth of the distance to the player's centre in every step.
TEST(PlayerMovement, TheCameraTargetFollowsAFifteenthAStep) {
    GameHarness h;
    auto p = play::playerInStartZone(h, 120, 380, 200);
    ASSERT_TRUE(p);
    EXPECT_NEAR(play::value(p, "auxX").toFloat(), p->getXCenter(), 0.01) << "settled on the player";
    p->setX(420, true);
    const double before = play::value(p, "auxX").toFloat();
    h.step();
    EXPECT_NEAR(play::value(p, "auxX").toFloat(), before + (p->getXCenter() - before) / 15, 1e-6);
}

// On the title screen the player walks by itself, ignores the controls, and turns back at a side
// contact: the post at the side of the view.
TEST(PlayerMovement, OnTheTitleScreenThePlayerWalksAndTurnsAtWalls) {
    GameHarness h;
    h.start();
    ASSERT_TRUE(h.waitForScene(21, 200)) << "Main Menu";
    const auto p = h.actorOfType(play::kPlayerType);
    ASSERT_TRUE(p) << "the menu's own player";
    h.pressControl("G Left");
    h.step(3);
    EXPECT_DOUBLE_EQ(p->getXVelocity(), 15);
    EXPECT_EQ(p->getAnimation(), "Move Right");
    ASSERT_TRUE(h.stepUntil([&] { return p->getXVelocity() < 0; }, 400)) << "never turned at the post";
    h.step();
    EXPECT_DOUBLE_EQ(p->getXVelocity(), -15);
    EXPECT_EQ(p->getAnimation(), "Move Left");
    h.releaseControl("G Left");
}

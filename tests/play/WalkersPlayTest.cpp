// Walkers and spinners in a room of the running game: a walker keeps its course until it bumps
// into something ahead, and a spinner turns at the speed its data gives.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/behavior/Script.h"
#include "engine/core/Engine.h"
#include "engine/models/actor/Actor.h"
#include "tests/play/GameHarness.h"

using play::GameHarness;
using plindex::Actor;
using plindex::Script;

namespace {

constexpr double kFloorY = 416;  // the Start Zone's floor, left of the step at x = 384

class WalkersPlay : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(h.start());
        ASSERT_TRUE(h.enterScene(23));
    }
    std::shared_ptr<Actor> make(int type, double x, double y) {
        auto a = Script::createRecycledActor(Script::getActorType(type), x, y, Script::MIDDLE);
        EXPECT_TRUE(a) << "actor type " << type;
        return a;
    }
    /// A walker (type 12: 24 x 20) standing on the floor, heading the given way.
    std::shared_ptr<Actor> walker(double x, double direction) {
        auto w = make(12, x, kFloorY - 20);
        w->setValue("Two Way Patrol", "_Direction", core::Value(direction));
        return w;
    }
    static double direction(const std::shared_ptr<Actor>& w) {
        return w->getValue("Two Way Patrol", "Direction").toFloat();
    }

    GameHarness h;
};

}  // namespace

// A walker heading right walks into the step of the floor, turns and walks back.
TEST_F(WalkersPlay, AWalkerTurnsAtAWallAhead) {
    auto w = walker(300, 0);
    h.step(2);
    EXPECT_TRUE(Script::asBoolean(w->getValue("Two Way Patrol", "Facing Right")));
    EXPECT_NEAR(w->getXVelocity(), 6, 1e-9);
    ASSERT_TRUE(h.stepUntil([&] { return direction(w) == 180; }, 300));
    EXPECT_EQ(w->getAnimation(), "Move Left");
    EXPECT_GE(w->getX(), 355);
    h.step(2);
    EXPECT_NEAR(w->getXVelocity(), -6, 1e-9);
}

// Only a contact on the side it heads towards turns it; the player's shots never do.
TEST_F(WalkersPlay, OnlyABumpAheadTurnsAWalker) {
    const struct {
        double heading;
        int other;       // actor type touching it
        bool onTheLeft;  // which side it touches
        double after;
    } cases[] = {
        {0, 88, false, 0},    // a player's shot (group 10) ahead
        {180, 19, true, 0},   // an enemy wall ahead, on the left
        {0, 19, true, 0},     // the same wall behind it
        {0, 19, false, 180},  // ahead, on the right
    };
    for (const auto& c : cases) {
        auto w = walker(200, c.heading);
        // Its shape spans x + 2 to x + 22.
        const double x = c.onTheLeft ? w->getX() - 12 : w->getX() + (c.other == 88 ? 14 : 20);
        auto other = make(c.other, x, c.other == 88 ? w->getY() + 7 : w->getY() + 2);
        other->makeAlwaysSimulate(true);  // as a shot's own sheet makes it, below the view
        h.step(3);
        EXPECT_EQ(direction(w), c.after) << "heading " << c.heading << ", actor type " << c.other
                                         << (c.onTheLeft ? " on the left" : " on the right");
        if (c.other == 88) {
            EXPECT_TRUE(other->recycled) << "the shot touched it";
        }
        Script::recycleActor(w);
        Script::recycleActor(other);
        h.step(1);
    }
}

// A walker heading 45 degrees moves along them and never turns; a dying one is no longer driven.
TEST_F(WalkersPlay, AnOddDirectionNeverTurnsAndADyingWalkerIsLeftAlone) {
    auto odd = walker(100, 45);
    odd->setY(kFloorY - 60, true, true);
    h.step(1);
    EXPECT_NEAR(odd->getXVelocity(), 6 * std::cos(M_PI / 4), 1e-9);
    h.step(60);  // down onto the floor and along it
    EXPECT_EQ(direction(odd), 45);

    auto dying = walker(250, 0);
    h.step(1);
    dying->setAnimation("Death");
    dying->setXVelocity(0);
    h.step(5);
    EXPECT_EQ(dying->getXVelocity(), 0);
}

TEST_F(WalkersPlay, ASpinnerTurnsAtItsTurningSpeedInRadians) {
    auto spinner = make(40, 200, 100);  // data: 90 degrees per second
    EXPECT_NEAR(spinner->getAngularVelocity(), M_PI / 2, 1e-12);
    h.step(50);
    EXPECT_NEAR(spinner->getAngularVelocity(), M_PI / 2, 1e-12);
    EXPECT_NEAR(spinner->getAngle(), M_PI / 4, 0.02);
    EXPECT_TRUE(spinner->alwaysSimulates());
}

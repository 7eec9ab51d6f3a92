// Start Zone's practice stair as a new player climbs it with the first jump: from either end of a
// step, the direction of the next one held and the jump pressed together and both held until the
// player stands again, it lands on the next step (no head bumped on a ledge above, no overshoot).
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "tests/play/GameHarness.h"
#include "tests/play/PlayerRoom.h"

using play::GameHarness;

namespace {

constexpr double kStairTile = 16;
// The player's collision box within its picture: left and bottom edge.
constexpr double kStairBoxLeft = 5, kStairBoxWidth = 14, kStairBoxBottom = 32;

/// A step of the stair: its tile columns (inclusive) and its tile row, in the room.
struct StairStep {
    int firstColumn, lastColumn, row;
    double left() const { return firstColumn * kStairTile; }
    double right() const { return (lastColumn + 1) * kStairTile; }
    double top() const { return row * kStairTile; }
};

/// The floor before the first step, then the steps from the bottom up.
constexpr StairStep kStairSteps[] = {
    {3, 5, 26}, {9, 11, 23}, {15, 17, 20}, {21, 23, 17}, {27, 29, 14}, {33, 35, 11},
};

}  // namespace

TEST(StartZoneStairPlay, EveryStepIsReachedWithTheFirstJumpFromEitherEndOfTheOneBelow) {
    GameHarness h;
    auto p = play::playerInStartZone(h);
    ASSERT_TRUE(p);
    for (size_t i = 0; i + 1 < std::size(kStairSteps); ++i) {
        const StairStep& from = kStairSteps[i];
        const StairStep& to = kStairSteps[i + 1];
        const bool right = to.left() > from.left();
        const std::string control = right ? "G Right" : "G Left";
        // Either end of the step and its middle.
        for (const double along : {0.0, 0.5, 1.0}) {
            const std::string label = "from " + std::to_string(int(along * 100)) + "% along the step on row " +
                                      std::to_string(from.row) + " to the one on row " + std::to_string(to.row);
            SCOPED_TRACE(label);
            const double boxLeft = from.left() + along * (from.right() - kStairBoxWidth - from.left());
            p->setX(boxLeft - kStairBoxLeft, true);
            p->setY(from.top() - kStairBoxBottom, true);
            p->setXVelocity(0);
            p->setYVelocity(0);
            h.step(10);
            ASSERT_NEAR(p->getY(false) + kStairBoxBottom, from.top(), 0.5) << "standing on the step";
            h.pressControl(control);
            h.pressControl("G Jump");
            // Held until the player stands again: no fall and no height lost for a few steps.
            double lastY = p->getY(false);
            int still = 0;
            for (int s = 0; s < 300 && still < 3; ++s) {
                h.step();
                still = s > 5 && std::abs(p->getYVelocity()) < 0.01 && std::abs(p->getY(false) - lastY) < 0.01 ? still + 1 : 0;
                lastY = p->getY(false);
            }
            h.releaseControl(control);
            h.releaseControl("G Jump");
            h.step(10);
            const double x = p->getX(true) + kStairBoxLeft;
            EXPECT_NEAR(p->getY(false) + kStairBoxBottom, to.top(), 0.5) << "landed at box x " << x;
            EXPECT_LT(x, to.right());
            EXPECT_GT(x + kStairBoxWidth, to.left());
        }
    }
}

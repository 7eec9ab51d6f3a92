/*
 * Calls the handlers for mouse buttons, wheel, swipes and touch points directly and checks how
 * long the resulting flags last. Handlers record what happened, and endStep clears the one-step
 * values. Swipes work the other way round: the handler stores a direction and the next endStep
 * turns it into a flag.
 */
#include <gtest/gtest.h>

#include "InputFixture.h"
#include "core/StrMap.h"

using core::Value;
using plindex::Input;

namespace inputtest {
namespace {

class Pointer : public InputTest {};

TEST_F(Pointer, ButtonStatesPerStep) {
    Input::onMouseDown(Value());
    EXPECT_TRUE(Input::mouseDown && Input::mousePressed && !Input::mouseUp);
    endStep();
    EXPECT_TRUE(Input::mouseDown && !Input::mousePressed);
    Input::onMouseDown(Value());  // already down: nothing
    EXPECT_FALSE(Input::mousePressed);
    Input::onMouseUp(Value());
    EXPECT_TRUE(!Input::mouseDown && Input::mouseUp && Input::mouseReleased);
    // The two release flags differ in length: mouseReleased ends with the step, while mouseUp
    // stays set after it.
    endStep();
    EXPECT_TRUE(Input::mouseUp && !Input::mouseReleased);

    // Press and release before one step: both one-step flags, not held.
    Input::onRightMouseDown(Value());
    Input::onRightMouseUp(Value());
    EXPECT_TRUE(Input::rightMousePressed && Input::rightMouseReleased && !Input::rightMouseDown);
    Input::onMiddleMouseUp(Value());  // a release without a press still counts
    EXPECT_TRUE(Input::middleMouseReleased && Input::middleMouseUp);
    endStep();
    EXPECT_FALSE(Input::rightMousePressed || Input::rightMouseReleased || Input::middleMouseReleased);
    EXPECT_FALSE(Input::mouseDown);
}

TEST_F(Pointer, WheelDeltaLastsOneStep) {
    Input::mouseWheelMoved(3);
    Input::mouseWheelMoved(-2);  // the latest one counts
    EXPECT_TRUE(Input::mouseWheel);
    EXPECT_EQ(Input::mouseWheelDelta, -2);
    endStep();
    EXPECT_EQ(Input::mouseWheelDelta, 0);
    // The wheel flag outlives the step although the delta is back to 0, so the delta is the value
    // that tells whether the wheel moved in this step.
    EXPECT_TRUE(Input::mouseWheel);
}

TEST_F(Pointer, SwipeDirections) {
    struct Case {
        double vx, vy;
        bool up, down, left, right;
    };
    // The larger of the two absolute speeds picks the axis and the sign picks the direction. (3,
    // -5) is vertical and negative, so up; (6, 1) is horizontal and positive, so right. With (0,
    // 0) the tie is vertical, and as 0 is not above 0 the result is up.
    const Case cases[] = {
        {3, -5, true, false, false, false}, {5, 5, false, true, false, false},  // a tie is vertical
        {-5, 1, false, false, true, false}, {0, 0, true, false, false, false},
        {6, 1, false, false, false, true},
    };
    for (const Case& c : cases) {
        Input::swipe(c.vx, c.vy);
        // Nothing shows before the step ends, so game code sees the flag for one whole step
        // whenever the gesture arrived.
        EXPECT_FALSE(Input::swipedUp || Input::swipedDown || Input::swipedLeft || Input::swipedRight);
        endStep();
        EXPECT_EQ(Input::swipedUp, c.up) << c.vx << "," << c.vy;
        EXPECT_EQ(Input::swipedDown, c.down) << c.vx << "," << c.vy;
        EXPECT_EQ(Input::swipedLeft, c.left) << c.vx << "," << c.vy;
        EXPECT_EQ(Input::swipedRight, c.right) << c.vx << "," << c.vy;
        // The pending direction is back at -1 once it has become a flag; otherwise the next step
        // would report the same swipe again.
        EXPECT_EQ(Input::swipeDirection, -1);
        endStep();  // the flag lasts one step
        EXPECT_FALSE(Input::swipedUp || Input::swipedDown || Input::swipedLeft || Input::swipedRight);
    }
    Input::swipe(-5, 1);
    Input::swipe(0, 9);  // a later swipe before the step wins
    endStep();
    EXPECT_TRUE(Input::swipedDown && !Input::swipedLeft);
}

TEST_F(Pointer, TouchPointsAreCounted) {
    Input::multiTouchPoints = core::StrMap::make();
    Input::touchBegin(1, "first");
    Input::touchBegin(2, "second");
    Input::touchMove(2, "second moved");
    Input::touchEnd(1, "first ends");
    // Two begins less one end leave 1. The map is keyed by the point's number as text, and a move
    // replaces the value stored for that point.
    EXPECT_EQ(Input::numTouches, 1);
    ASSERT_EQ(Input::multiTouchPoints->size(), 1u);
    EXPECT_EQ(Input::multiTouchPoints->get("2").toText(), "second moved");
}

}  // namespace
}  // namespace inputtest

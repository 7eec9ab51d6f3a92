/*
 * Runs a Tweener on a clock the tests set by hand, so the progress of a tween can be worked out
 * exactly. A test starts tweens with to(), moves the clock field and calls update(), which writes
 * the members and calls onUpdate and onComplete. Moving the clock alone changes nothing. The
 * targets are Point and a small registered Box, whose members the tweens find by name. The tests
 * cover the easing curves, stopping and replacing tweens, and callbacks that change the tweener
 * while it is updating.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/Closure.h"
#include "core/Registry.h"
#include "core/ScriptError.h"
#include "platform/geom/Point.h"
#include "platform/tween/Easing.h"
#include "platform/tween/Tween.h"
#include "platform/tween/Tweener.h"

namespace tweentest {

/// A tween target with a float and an integer member.
class Box : public core::Object {
    VOSTRIK_CLASS(Box)
    double alpha = 1;
    int width = 0;
};

// to() finds members by these names; an unregistered one such as noSuchMember makes it throw.
VOSTRIK_REGISTER(Box, "tests.tween.Box", "") {
    c.constructor<>().field("alpha", &Box::alpha).field("width", &Box::width);
}

}  // namespace tweentest

using platform::Easing;
using platform::Tweener;
using tweentest::Box;

namespace {

struct TweenTest : ::testing::Test {
    // The lambda reads clock through this at each call, so assigning the field is enough to move
    // time.
    TweenTest() {
        tw.setClock([this] { return clock; });
    }
    // Counts calls in the caller's variable, held by reference, so n has to outlive any tween that
    // may still call it.
    core::Value counter(int& n) {
        return core::Closure::make([&n](std::span<const core::Value>) {
            ++n;
            return core::Value();
        });
    }
    double clock = 10;
    Tweener tw;
};

}  // namespace

TEST_F(TweenTest, EveryEasingLandsExactlyOnItsEndValueAtTheEndTime) {
    ASSERT_EQ(Easing::all().size(), 31u);
    for (const auto& e : Easing::all()) {
        EXPECT_NEAR((*e)(0), 0, 1e-3) << e->name();  // Expo starts 2^-10 off, as published
        EXPECT_NEAR((*e)(1), 1, 1e-12) << e->name();
        // The comparison with end below is exact. Working out 0.3 + (end - 0.3) can round to a
        // neighbour of end, so the last step has to give end itself.
        for (double end : {1.0, -3.7, 1234.5678, 0.1}) {
            auto p = std::make_shared<platform::Point>(0.3, 0.0);
            // The last round left the clock at 20; each tween must start at 10 for 10.7 to be its
            // end.
            clock = 10;
            int done = 0;
            tw.to(p, 0.7, {{"x", end}})->ease(e).onComplete(counter(done));
            clock = 10.35;
            tw.update();
            EXPECT_EQ(done, 0);
            clock = 10.7;
            tw.update();
            EXPECT_EQ(p->x, end) << e->name();
            EXPECT_EQ(done, 1) << e->name();
            clock = 20;
            tw.update();
            EXPECT_EQ(done, 1) << "completes once";
        }
    }
    EXPECT_EQ(Easing::byName("easeOutBounce")->name(), "easeOutBounce");
    EXPECT_FALSE(Easing::byName("easeSideways"));
    EXPECT_EQ(tw.count(), 0u);
}

TEST_F(TweenTest, CurvesFollowThePublishedFormulas) {
    struct Case {
        const char* name;
        double t, want;
    };
    // easeOutQuad at 0.5 gives 1 - 0.5 * 0.5 = 0.75; easeInBack is negative here since it first
    // pulls back past the start.
    for (Case c : {Case{"easeNone", 0.25, 0.25}, Case{"easeInQuad", 0.5, 0.25},
                   Case{"easeOutQuad", 0.5, 0.75}, Case{"easeInOutCubic", 0.25, 0.0625},
                   Case{"easeOutBounce", 0.5, 0.765625}, Case{"easeInExpo", 0.5, 0.03125},
                   Case{"easeInBack", 1.0 / 3, -0.08900592592592595}, Case{"easeInOutSine", 0.5, 0.5},
                   Case{"easeOutElastic", 0.075, 1.0 - std::pow(2, -0.75) * std::cos(0.5 * M_PI)}}) {
        EXPECT_NEAR((*Easing::byName(c.name))(c.t), c.want, 1e-9) << c.name;
    }
}

TEST_F(TweenTest, ProgressFollowsTheClockNotTheNumberOfUpdates) {
    auto box = std::make_shared<Box>();
    tw.to(box, 2, {{"alpha", 0}, {"width", 100}});
    // Half a second of two is a quarter of the way: alpha goes from 1 to 0.75, width from 0 to 25.
    clock = 10.5;
    tw.update();
    EXPECT_DOUBLE_EQ(box->alpha, 0.75);
    EXPECT_EQ(box->width, 25);
    clock = 10.51;  // 25.5 is truncated toward zero
    tw.update();
    EXPECT_EQ(box->width, 25);
    clock = 13;
    tw.update();
    EXPECT_EQ(box->alpha, 0);
    EXPECT_EQ(box->width, 100);
}

TEST_F(TweenTest, StopByTargetMidTweenCallsNoCompletion) {
    auto box = std::make_shared<Box>();
    auto other = std::make_shared<Box>();
    int done = 0, otherDone = 0;
    tw.to(box, 1, {{"alpha", 0}})->onComplete(counter(done));
    tw.to(other, 1, {{"alpha", 0}})->onComplete(counter(otherDone));
    clock = 10.5;
    tw.update();
    tw.stop(box.get());
    EXPECT_EQ(tw.count(box.get()), 0u);
    clock = 12;
    tw.update();
    EXPECT_DOUBLE_EQ(box->alpha, 0.5);  // stays where it was stopped
    EXPECT_EQ(done, 0);
    EXPECT_EQ(other->alpha, 0);
    EXPECT_EQ(otherDone, 1);
}

TEST_F(TweenTest, StopByPropertyAndOverwriteTakeOnlyThoseMembers) {
    auto box = std::make_shared<Box>();
    int done = 0;
    tw.to(box, 1, {{"alpha", 0}, {"width", 10}})->onComplete(counter(done));
    // alpha is still running, so the tween lives on and completes, while width keeps its value of
    // 0.
    tw.stop(box.get(), {"width"});
    clock = 11;
    tw.update();
    EXPECT_EQ(box->alpha, 0);
    EXPECT_EQ(box->width, 0);
    EXPECT_EQ(done, 1);

    // A new tween of the same member replaces the running one, which ends without completing.
    int first = 0, second = 0;
    tw.to(box, 1, {{"alpha", 1}})->onComplete(counter(first));
    clock = 11.5;
    tw.update();
    tw.to(box, 1, {{"alpha", 0}})->onComplete(counter(second));  // starts from 0.5
    // Half of the second tween has passed: 0.5 down to 0.25. The first would have raised alpha to
    // 1 by now.
    clock = 12;
    tw.update();
    EXPECT_DOUBLE_EQ(box->alpha, 0.25);
    clock = 13;
    tw.update();
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(tw.count(), 0u);
}

TEST_F(TweenTest, CallbacksMayStartAndStopTweensAndZeroDurationIsImmediate) {
    auto box = std::make_shared<Box>();
    int updates = 0, chained = 0;
    auto t = tw.to(box, 1, {{"alpha", 0}});
    t->onUpdate(counter(updates));
    t->onComplete(core::Closure::make([&](std::span<const core::Value>) {
        tw.to(box, 1, {{"width", 50}})->onComplete(counter(chained));
        tw.stop(box.get(), {"nothing"});
        return core::Value();
    }));
    clock = 10.5;
    tw.update();
    clock = 11;
    tw.update();
    EXPECT_EQ(updates, 2);
    EXPECT_EQ(box->width, 0);  // the chained tween first moves at the next update
    clock = 12;
    tw.update();
    EXPECT_EQ(box->width, 50);
    EXPECT_EQ(chained, 1);

    int instant = 0;
    // The value is set within to(), but completion waits for the next update, which leaves the
    // caller time to attach the callback.
    tw.to(box, 0, {{"alpha", 0.5}})->onComplete(counter(instant));
    EXPECT_EQ(box->alpha, 0.5);
    EXPECT_EQ(instant, 0);
    tw.update();
    EXPECT_EQ(instant, 1);

    EXPECT_THROW(tw.to(box, 1, {{"noSuchMember", 1}}), core::ScriptError);
    tw.to(box, 1, {{"alpha", 1}});
    tw.forget(box.get());
    EXPECT_EQ(tw.count(), 0u);
}

TEST_F(TweenTest, ACallbackThatReplacesItselfRunsToItsEnd) {
    for (const bool completion : {false, true}) {
        SCOPED_TRACE(completion ? "onComplete" : "onUpdate");
        auto box = std::make_shared<Box>();
        core::Ref<platform::Tween> t = tw.to(box, 1, {{"alpha", 0.0}});
        auto ran = std::make_shared<int>(0);
        // The tween holds the only reference; the callback puts another in its place.
        auto make = [&] {
            // Clearing the callback drops the tween's reference to the closure that is running.
            // ran is read after that, so the closure must be kept alive until it returns. The
            // tween is held as a plain pointer because a counted one would form a cycle.
            return core::Value(core::Closure::make([ran, tween = t.get(), completion](std::span<const core::Value>) {
                completion ? tween->onComplete(core::Value()) : tween->onUpdate(core::Value());
                ++*ran;
                return core::Value();
            }));
        };
        completion ? t->onComplete(make()) : t->onUpdate(make());
        clock += 2;
        tw.update();
        EXPECT_EQ(*ran, 1);
    }
}

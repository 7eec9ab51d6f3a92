/*
 * Checks a transition's completion flag, set at construction for a zero duration, by stop() and
 * cleared by reset(), and the fade-in's default colour and direction.
 */
#include <gtest/gtest.h>

#include "core/Registry.h"
#include "engine/graphics/transitions/FadeInTransition.h"
#include "engine/graphics/transitions/Transition.h"

using namespace plindex;

TEST(Transition, ZeroLengthIsCompleteAtOnceAndPlainOneNeverStarts) {
    Transition zero(0);
    EXPECT_TRUE(zero.isComplete());
    EXPECT_FALSE(zero.isActive());
    Transition half(0.5);
    EXPECT_FALSE(half.isComplete());
    half.start();
    EXPECT_FALSE(half.isActive()) << "a plain transition's start does nothing";
    EXPECT_DOUBLE_EQ(half.getDuration(), 0.5);
    half.stop();
    EXPECT_TRUE(half.isComplete());
    half.reset();
    EXPECT_FALSE(half.isComplete());
}

TEST(Transition, WritingDurationByNameLeavesCompleteAlone) {
    auto t = std::make_shared<Transition>(1.0);
    // Completion is decided at construction, so a later duration of 0 does not finish the
    // transition.
    core::Registry::set(*t, "duration", core::Value(0.0));
    EXPECT_FALSE(t->isComplete());
    EXPECT_EQ(t->direction.isNull(), true);
}

TEST(Transition, FadeInDefaultsToOpaqueBlack) {
    FadeInTransition f(0.5);
    // The cast compares bits, since 0xFF000000 is negative as a 32-bit int.
    EXPECT_EQ(uint32_t(f.color), 0xFF000000u);
    EXPECT_EQ(f.direction.toText(), "in");
    FadeInTransition white(0.5, core::Value(0xFFFFFF));
    EXPECT_EQ(white.color, 0xFFFFFF);
    EXPECT_TRUE(FadeInTransition(0).isComplete());
}

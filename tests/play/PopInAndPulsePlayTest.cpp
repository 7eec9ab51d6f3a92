// The pop-in and pulse behaviours, played: an actor that pops in grows from nothing to full size
// in 0.7 s; a power-up item shrinks to 40 % and then swells to 120 % and back once a second.
#include <gtest/gtest.h>

#include <string>

#include "core/StrMap.h"
#include "engine/behavior/Behavior.h"
#include "engine/behavior/BehaviorManager.h"
#include "engine/behavior/Script.h"
#include "engine/core/Engine.h"
#include "engine/models/actor/Actor.h"
#include "tests/play/GameHarness.h"

using play::GameHarness;
using plindex::Script;

namespace {

constexpr int kPulsingCrystal = 48;  // a still decoration with no behaviour of its own

/// A new actor carrying only the behaviour of `className`, started as a created actor's are.
core::Ref<plindex::Actor> actorWith(const std::string& name, const std::string& className) {
    Script::createRecycledActor(Script::getActorType(kPulsingCrystal), 200, 200, Script::FRONT);
    const core::Ref<plindex::Actor> a = Script::getLastCreatedActor();
    auto b =
        std::make_shared<plindex::Behavior>(core::Value(a), core::Value(plindex::Engine::engine), -1, name,
                                            className, true, false, core::StrMap::make(), "actor", false);
    EXPECT_TRUE(b->cls) << className;
    a->behaviors->add(b);
    b->initScript();
    return a;
}

/// The actor's scale after `ms` milliseconds of play from now.
double scaleAfter(GameHarness& h, const core::Ref<plindex::Actor>& a, int ms) {
    h.step(ms / 10);
    EXPECT_DOUBLE_EQ(a->realScaleX, a->realScaleY);
    return a->realScaleX;
}

}  // namespace

// Scale 0 in its first frame, halfway at 0.35 s (linear), full size from 0.7 s on.
TEST(PopInPlay, APoppingActorGrowsFromNothingInSevenTenths) {
    GameHarness h;
    ASSERT_NO_FATAL_FAILURE(h.start());
    ASSERT_TRUE(h.enterScene(23));
    const auto a = actorWith("Strong Out", "scripts.Design_60_60_StrongOut");
    EXPECT_EQ(a->realScaleX, 0) << "as it is made";
    EXPECT_NEAR(scaleAfter(h, a, 10), 0.1 / 7, 1e-9) << "one step of 10 ms in";
    EXPECT_NEAR(scaleAfter(h, a, 340), 0.5, 0.02);
    EXPECT_EQ(scaleAfter(h, a, 400), 1);
    EXPECT_EQ(scaleAfter(h, a, 1000), 1);
}

// 40 % at 0.9 s, 120 % at 1.4 s held until 1.5 s, 40 % again at 1.9 s, and the same a second
// later; the swell is linear too.
TEST(PopInPlay, APowerUpPulsesOnceASecond) {
    GameHarness h;
    ASSERT_NO_FATAL_FAILURE(h.start());
    ASSERT_TRUE(h.enterScene(23));
    const auto a = actorWith("Powerups", "scripts.Design_23_23_Powerups");
    EXPECT_NEAR(scaleAfter(h, a, 450), 0.7, 0.02);
    EXPECT_NEAR(scaleAfter(h, a, 500), 0.4, 1e-9) << "0.95 s";
    EXPECT_NEAR(scaleAfter(h, a, 250), 0.8, 0.03) << "1.2 s, swelling";
    EXPECT_NEAR(scaleAfter(h, a, 250), 1.2, 1e-9) << "1.45 s";
    EXPECT_NEAR(scaleAfter(h, a, 500), 0.4, 1e-9) << "1.95 s";
    EXPECT_NEAR(scaleAfter(h, a, 500), 1.2, 1e-9) << "2.45 s";
    EXPECT_NEAR(scaleAfter(h, a, 500), 0.4, 1e-9) << "2.95 s";
}

// The small effect and hazard sheets in a room of the running game: the bobbing prompt, the
// breakable wall, the opacity pulse, the debris piece and the pop-in.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/behavior/BehaviorManager.h"
#include "engine/behavior/Script.h"
#include "engine/core/Engine.h"
#include "engine/models/actor/Actor.h"
#include "tests/play/GameHarness.h"

using play::GameHarness;
using plindex::Actor;
using plindex::Script;

namespace {

/// The Start Zone with the view at its top-left corner, sounds on, and no player.
class EffectSheetsPlay : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(h.start());
        ASSERT_TRUE(h.enterScene(23));
        h.withoutRoomPlayer();
        ASSERT_TRUE(h.soundsOn());
        h.step(1);
        h.clearRecorders();
    }
    std::shared_ptr<Actor> make(int type, double x, double y) {
        auto a = Script::createRecycledActor(Script::getActorType(type), x, y, Script::MIDDLE);
        EXPECT_TRUE(a) << "actor type " << type;
        return a;
    }
    int hitSounds() const {
        int n = 0;
        for (const auto& s : h.sounds()) n += s.soundID == 71;
        return n;
    }

    GameHarness h;
};

}  // namespace

// The prompt rises from its start, turns down once more than 14 pixels above it, and turns up on
// reaching it again.
TEST_F(EffectSheetsPlay, ThePromptBobsBetweenItsStartAnd14PixelsAbove) {
    auto prompt = make(28, 200, 100);
    h.step(1);
    EXPECT_LT(prompt->getYVelocity(), 0);
    double top = 100;
    ASSERT_TRUE(h.stepUntil(
        [&] {
            top = std::min(top, prompt->getY(true));
            return prompt->getYVelocity() > 0;
        },
        200));
    EXPECT_EQ(prompt->getY(true), 100 - 15) << "turned in the first step above 14 pixels";
    ASSERT_TRUE(h.stepUntil([&] { return prompt->getYVelocity() < 0; }, 200));
    EXPECT_EQ(prompt->getY(true), 100);
    EXPECT_EQ(top, 85);
}

// The breakable wall takes a point from each actor whose "Number" is 2, marks it 4 so that it
// cannot hurt again, and at the fifth goes with every barrier; other actors do nothing.
TEST_F(EffectSheetsPlay, TheBreakableWallGoesAtTheFifthHitWithItsBarriers) {
    auto wall = make(50, 200, 150);  // 32 x 48
    auto barrier = make(46, 400, 150);
    const auto health = [&] { return wall->getActorValue("Health").toFloat(); };
    auto drop = [&](int number) {
        auto cube = make(10, 208, 150 - 16 - 1);  // falls onto its top
        cube->setActorValue("Number", core::Value(number));
        const double before = health();
        h.stepUntil([&] { return health() != before || wall->recycled; }, 30);
        return cube;
    };
    auto plain = drop(4);
    EXPECT_EQ(health(), 5);
    Script::recycleActor(plain);
    for (int hit = 1; hit <= 4; ++hit) {
        auto cube = drop(2);
        EXPECT_EQ(health(), 5 - hit);
        EXPECT_EQ(cube->getActorValue("Number").toFloat(), 4) << "hit " << hit;
        h.step(5);
        EXPECT_EQ(health(), 5 - hit) << "the same cube again";
        Script::recycleActor(cube);
    }
    EXPECT_EQ(hitSounds(), 4);
    EXPECT_TRUE(Script::asBoolean(wall->getValue("ActorEvents_50", "Recently Hit")));
    drop(2);
    EXPECT_TRUE(wall->recycled);
    EXPECT_TRUE(barrier->recycled);
    EXPECT_EQ(hitSounds(), 5);
}

// While recently hit the wall flickers between alpha 0.5 and 0.8; a second after the hit it is
// opaque again.
TEST_F(EffectSheetsPlay, TheHitWallFlickersForASecond) {
    auto wall = make(50, 200, 150);
    auto cube = make(10, 208, 150 - 16 - 1);
    cube->setActorValue("Number", core::Value(2));
    ASSERT_TRUE(h.stepUntil([&] { return wall->getActorValue("Health").toFloat() == 4; }, 30));
    h.step(2);
    EXPECT_DOUBLE_EQ(wall->alpha, 0.5);
    h.step(20);
    EXPECT_DOUBLE_EQ(wall->alpha, 0.8);
    h.step(100);
    EXPECT_DOUBLE_EQ(wall->alpha, 1);
    EXPECT_FALSE(Script::asBoolean(wall->getValue("ActorEvents_50", "Recently Hit")));
}

// A debris piece flies downwards at speed 2, is transparent from 0.4 s on and gone at 0.5 s.
TEST_F(EffectSheetsPlay, DebrisFliesDownFadesAndGoes) {
    for (int i = 0; i < 5; ++i) {
        auto piece = make(65, 100 + 40 * i, 100);
        EXPECT_GE(piece->getYVelocity(), 2 * std::sin(M_PI / 4) - 1e-9);
        EXPECT_NEAR(std::hypot(piece->getXVelocity(), piece->getYVelocity()), 2, 1e-9);
        h.step(41);
        EXPECT_NEAR(piece->alpha, 0, 1e-9);
        EXPECT_FALSE(piece->recycled);
        EXPECT_TRUE(h.stepUntil([&] { return piece->recycled; }, 12));
    }
}

// The pulse: down to 0.2 in the first half second, up to 1 in the first 0.45 s of every second
// and down again from half a second later.
TEST_F(EffectSheetsPlay, MarkersPulseTheirOpacityOnceASecond) {
    for (int type : {151, 164}) {
        auto a = make(type, 200, 200);
        h.step(50);
        EXPECT_NEAR(a->alpha, 0.2, 1e-6) << "type " << type;
        h.step(96);  // 1.46 s
        EXPECT_NEAR(a->alpha, 1, 1e-6) << "type " << type;
        h.step(50);  // 1.96 s
        EXPECT_NEAR(a->alpha, 0.2, 1e-6) << "type " << type;
        Script::recycleActor(a);
    }
}

// The pop-in is drawn at full size for a second, then vanishes and grows back.
TEST_F(EffectSheetsPlay, ThePopInVanishesAfterASecondAndGrowsBack) {
    auto star = make(138, 200, 200);
    h.step(99);
    EXPECT_EQ(star->realScaleX, 1);
    h.step(2);
    EXPECT_LT(star->realScaleX, 0.2);
    h.step(105);
    EXPECT_NEAR(star->realScaleX, 1, 1e-6);
}

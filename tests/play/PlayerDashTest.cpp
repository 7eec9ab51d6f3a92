// The player's dash (the dash key, double taps, the lock and the cooldown, the super dash's tint),
// its shots (the three-shot cap, the fire locks, rapid fire) and the after-image trail the dash
// leaves.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/behavior/Script.h"
#include "engine/graphics/BitmapWrapper.h"
#include "engine/models/scene/layers/RegularLayer.h"
#include "tests/play/PlayerRoom.h"

using play::GameHarness;
using plindex::Script;

namespace {

constexpr int kShotType = 88;
constexpr double kFloorTop = 416;  // Start Zone's floor left of its rise

bool dashing(const std::shared_ptr<plindex::Actor>& p) {
    return play::value(p, "Dashing").toBool();
}

/// Steps while the player dashes; the number of steps the dash lasted from its first.
int stepsDashing(GameHarness& h, const std::shared_ptr<plindex::Actor>& p, int maxSteps = 100) {
    int n = 1;
    while (n < maxSteps) {
        h.step();
        if (!dashing(p)) break;
        ++n;
    }
    return n;
}

using Images = std::vector<std::shared_ptr<plindex::BitmapWrapper>>;

/// The images attached to the player's layer but those in `before` (the room's own): the
/// after-images and their priority copies.
Images layerImages(const std::shared_ptr<plindex::Actor>& p, const Images& before = {}) {
    Images out;
    const auto layer = Script::getLayer(0, std::to_string(p->getLayerID()));
    if (!layer) return out;
    for (int i = 0; i < layer->numChildren(); ++i)
        if (auto w = std::dynamic_pointer_cast<plindex::BitmapWrapper>(layer->getChildAt(i));
            w && std::find(before.begin(), before.end(), w) == before.end())
            out.push_back(w);
    return out;
}

int countBlended(const Images& images, platform::BlendMode mode) {
    int n = 0;
    for (const auto& w : images) n += w->blendMode == mode;
    return n;
}

}  // namespace

// The dash key dashes the way the player faces: 300 ms (30 steps) without gravity at twice the
// speed, or two and a half times at level 2, which also tints the player until the dash ends.
// Without a dash level that is a number above 0 the key does nothing.
TEST(PlayerDash, TheDashKeyDashesByLevelAndFacing) {
    struct Case {
        core::Value level;
        bool facingLeft;
        double velocity;  // 0: no dash
        bool tinted;
    };
    const Case cases[] = {
        {core::Value(1), false, 30, false}, {core::Value(1), true, -30, false}, {core::Value(2), false, 37.5, true},
        {core::Value(0), false, 0, false},  {core::Value(), false, 0, false},   {core::Value("1"), false, 0, false},
    };
    for (const Case& c : cases) {
        const std::string label = "Dash Level " + c.level.toText() + (c.facingLeft ? ", facing left" : "");
        GameHarness h;
        auto p = play::playerInStartZone(h, 240);
        ASSERT_TRUE(p);
        h.setAttribute("Dash Level", c.level);
        if (c.facingLeft) {
            play::tap(h, "G Left");
            h.step(2);
        }
        p->setCurrentFrame(0);
        const auto plain = play::framePixels(p);
        h.clearRecorders();
        play::tap(h, "G Dash");
        if (c.velocity == 0) {
            EXPECT_FALSE(dashing(p)) << label;
            EXPECT_TRUE(h.sounds().empty()) << label;
            continue;
        }
        ASSERT_TRUE(dashing(p)) << label;
        EXPECT_DOUBLE_EQ(p->getXVelocity(), c.velocity) << label;
        EXPECT_EQ(p->getYVelocity(), 0) << label;
        EXPECT_TRUE(p->ignoresGravity()) << label;
        EXPECT_EQ(p->getAnimation(), c.facingLeft ? "Jump Left" : "Jump Right") << label;
        EXPECT_EQ(play::soundIDs(h), std::vector<int>{73}) << label;
        EXPECT_EQ(play::value(p, "Facing Right").toBool(), !c.facingLeft) << "a dash turns nobody";
        const auto during = play::framePixels(p);
        EXPECT_EQ(stepsDashing(h, p), 30) << label;
        EXPECT_FALSE(p->ignoresGravity()) << label;
        p->setAnimation(c.facingLeft ? "Jump Left" : "Jump Right");
        EXPECT_EQ(play::framePixels(p) != during, c.tinted) << label << ": the hue filter, for the dash only";
        p->setAnimation(c.facingLeft ? "Idle Left" : "Idle Right");
        p->setCurrentFrame(0);
        EXPECT_EQ(play::framePixels(p), plain) << label << ": the filters end with the dash";
    }
}

// A second tap in the same direction 1 to 29 steps after the first dashes; from 30 steps on it arms
// the window again, and a tap the other way closes it. Without the option or a dash, taps only run.
TEST(PlayerDash, DoubleTapsWithinTheWindowDash) {
    struct Case {
        const char* label;
        std::vector<std::pair<const char*, int>> taps;  // control, steps after the previous tap
        bool doubleTap;
        double level;
        bool dashes;
        double counterLeft;  // "Dash Counter L" after the last tap's step
    };
    const Case cases[] = {
        {"29 steps apart", {{"G Left", 0}, {"G Left", 29}}, true, 1, true, 0},
        {"1 step apart", {{"G Left", 0}, {"G Left", 2}}, true, 1, true, 27},
        {"30 steps apart", {{"G Left", 0}, {"G Left", 30}}, true, 1, false, 29},
        {"left, right, left", {{"G Left", 0}, {"G Right", 5}, {"G Left", 5}}, true, 1, false, 29},
        {"the second binding", {{"G Left 2", 0}, {"G Left", 10}}, true, 1, true, 19},
        {"without the option", {{"G Left", 0}, {"G Left", 10}}, false, 1, false, -1},
        {"without a dash", {{"G Left", 0}, {"G Left", 10}}, true, 0, false, -1},
    };
    for (const Case& c : cases) {
        GameHarness h;
        auto p = play::playerInStartZone(h, 300);
        ASSERT_TRUE(p);
        h.setAttribute("Dash Level", core::Value(c.level));
        h.setAttribute("Double Tap Dash", core::Value(c.doubleTap));
        bool dashed = false;
        for (const auto& [control, gap] : c.taps) {
            if (gap > 1) h.step(gap - 1);
            play::tap(h, control);
            dashed = dashed || dashing(p);
        }
        EXPECT_EQ(dashed, c.dashes) << c.label;
        if (c.counterLeft >= 0) {
            EXPECT_EQ(play::value(p, "Dash Counter L").toFloat(), c.counterLeft) << c.label;
        } else {
            EXPECT_LE(play::value(p, "Dash Counter L").toFloat(), 0) << c.label << ": never armed";
        }
    }
}

// One dash per time in the air: a second is refused until the player has touched ground. On the
// ground two dash starts are at least 40 steps apart. A jump press during a dash does nothing.
TEST(PlayerDash, OneDashPerAirTimeAndFortyStepsBetweenStarts) {
    GameHarness h;
    auto p = play::playerInStartZone(h, 200);
    ASSERT_TRUE(p);
    h.setAttribute("Dash Level", core::Value(1));
    play::tap(h, "G Jump");
    h.step(25);
    play::tap(h, "G Dash");
    ASSERT_TRUE(dashing(p)) << "the first dash in the air";
    h.step(5);
    play::tap(h, "G Jump");
    EXPECT_EQ(p->getYVelocity(), 0) << "no jump while dashing";
    h.step(35);
    ASSERT_LT(p->getY() + p->getHeight(), kFloorTop - 4) << "still in the air";
    play::tap(h, "G Dash");
    EXPECT_FALSE(dashing(p)) << "a second dash in the same air time";
    ASSERT_TRUE(h.stepUntil(
        [&] { return p->getYVelocity() == 0 && p->getY() + p->getHeight() >= kFloorTop - 1; }, 200));
    h.step(2);
    play::tap(h, "G Dash");
    EXPECT_TRUE(dashing(p)) << "the landing frees the dash";

    ASSERT_EQ(stepsDashing(h, p), 30);
    h.step(8);
    ASSERT_GE(p->getY() + p->getHeight(), kFloorTop - 1) << "on the ground again";
    play::tap(h, "G Dash");
    EXPECT_FALSE(dashing(p)) << "39 steps after the last start";
    play::tap(h, "G Dash");
    EXPECT_TRUE(dashing(p)) << "40 steps after the last start";
}

// Without rapid fire one press fires one shot, presses closer than 100 ms apart are lost, and no
// shot leaves while three live, though a refused press still locks for 100 ms. Shots leave at the
// side the player faces, at 25.
TEST(PlayerShots, OneShotPerPressAndThreeAtMost) {
    GameHarness h;
    auto p = play::playerInStartZone(h, 120);
    ASSERT_TRUE(p);
    h.pressControl("G Shoot");
    h.step(40);
    h.releaseControl("G Shoot");
    auto shots = h.actorsOfType(kShotType);
    ASSERT_EQ(shots.size(), 1u) << "holding fires once";
    EXPECT_EQ(play::soundIDs(h), std::vector<int>{102});
    EXPECT_DOUBLE_EQ(shots[0]->getXVelocity(), 25);
    EXPECT_NEAR(shots[0]->getY(), p->getY() + 17, 0.5);

    play::tap(h, "G Shoot");
    h.step(5);
    play::tap(h, "G Shoot");
    EXPECT_EQ(h.actorsOfType(kShotType).size(), 2u) << "a press 60 ms after the last is lost";
    h.step(10);
    play::tap(h, "G Shoot");
    ASSERT_EQ(h.actorsOfType(kShotType).size(), 3u);
    h.step(12);
    play::tap(h, "G Shoot");
    EXPECT_EQ(h.actorsOfType(kShotType).size(), 3u) << "three live shots are the most";
    EXPECT_TRUE(play::value(p, "Fire Lock").toBool()) << "the refused press locks";
    h.step(9);
    EXPECT_TRUE(play::value(p, "Fire Lock").toBool());
    h.step(1);
    EXPECT_FALSE(play::value(p, "Fire Lock").toBool()) << "for 100 ms";

    for (const auto& s : h.actorsOfType(kShotType)) Script::recycleActor(s);
    play::tap(h, "G Left");
    h.step(2);
    play::tap(h, "G Shoot");
    shots = h.actorsOfType(kShotType);
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_DOUBLE_EQ(shots[0]->getXVelocity(), -25) << "facing left";
}

// With rapid fire, holding the key fires whenever the 150 ms lock is over (every 15 or 16 steps),
// at 30, with no cap on live shots.
TEST(PlayerShots, RapidFireShootsWhileTheKeyIsHeld) {
    GameHarness h;
    auto p = play::playerInStartZone(h, 60);
    ASSERT_TRUE(p);
    h.setAttribute("Rapid Fire", core::Value(true));
    h.pressControl("G Shoot");
    std::vector<long> fired;
    for (int i = 0; i < 80; ++i) {
        const size_t before = h.actorsOfType(kShotType).size();
        h.step();
        if (h.actorsOfType(kShotType).size() > before) fired.push_back(h.steps());
    }
    h.releaseControl("G Shoot");
    ASSERT_GE(fired.size(), 5u) << "more than three live at once";
    for (size_t i = 1; i < fired.size(); ++i) {
        EXPECT_GE(fired[i] - fired[i - 1], 15);
        EXPECT_LE(fired[i] - fired[i - 1], 16);
    }
    for (const auto& s : h.actorsOfType(kShotType)) EXPECT_DOUBLE_EQ(s->getXVelocity(), 30);
}

// A dash leaves a trail: a copy of the player's frame in add blending, with a plain copy above it
// until the next interval, one every few steps; the end of the dash takes every copy away at once
// but the last plain one, which goes with its interval.
TEST(AfterImages, ADashLeavesATrailThatEndsWithIt) {
    GameHarness h;
    auto p = play::playerInStartZone(h, 120);
    ASSERT_TRUE(p);
    const Images room = layerImages(p);
    h.setAttribute("Dash Level", core::Value(1));
    play::tap(h, "G Dash");
    h.step();
    auto images = layerImages(p, room);
    EXPECT_EQ(countBlended(images, platform::BlendMode::Add), 1);
    EXPECT_EQ(countBlended(images, platform::BlendMode::Normal), 1) << "the plain copy above it";
    h.step(10);
    EXPECT_GE(countBlended(layerImages(p, room), platform::BlendMode::Add), 3) << "a copy every few steps";
    ASSERT_TRUE(h.stepUntil([&] { return !dashing(p); }, 30));
    images = layerImages(p, room);
    EXPECT_EQ(countBlended(images, platform::BlendMode::Add), 0) << "the dash's end removes the trail";
    EXPECT_LE(countBlended(images, platform::BlendMode::Normal), 1);
    h.step(4);
    EXPECT_TRUE(layerImages(p, room).empty());
}

// Each copy counts its life down from "Initial Opacity" over "Image Fade Time" (0.3 s: 30 steps)
// and leaves the screen then.
TEST(AfterImages, EachCopyGoesAfterItsFadeTime) {
    GameHarness h;
    auto p = play::playerInStartZone(h, 120);
    ASSERT_TRUE(p);
    const Images room = layerImages(p);
    p->say("After Image", "_customEvent_StartAfterImage", nullptr);
    h.step();
    const Images images = layerImages(p, room);
    ASSERT_EQ(countBlended(images, platform::BlendMode::Add), 1);
    const auto first = images[0]->blendMode == platform::BlendMode::Add ? images[0] : images[1];
    int lifetime = 1;
    while (first->parent() && lifetime < 40) {
        h.step();
        ++lifetime;
    }
    EXPECT_GE(lifetime, 30);
    EXPECT_LE(lifetime, 31);
    p->say("After Image", "_customEvent_StopAfterImage", nullptr);
}

// "Blend Mode" 1, 2 and 3 blend the copies by add, multiply and screen; any other value normally.
TEST(AfterImages, BlendModeByNumber) {
    const std::pair<double, platform::BlendMode> cases[] = {
        {1, platform::BlendMode::Add},      {2, platform::BlendMode::Multiply}, {3, platform::BlendMode::Screen},
        {4, platform::BlendMode::Normal},   {0, platform::BlendMode::Normal},
    };
    GameHarness h;
    auto p = play::playerInStartZone(h, 120);
    ASSERT_TRUE(p);
    const Images room = layerImages(p);
    for (const auto& [mode, blend] : cases) {
        p->setValue("After Image", "_BlendMode", core::Value(mode));
        p->setValue("After Image", "_SpritePriority", core::Value(false));
        p->say("After Image", "_customEvent_StartAfterImage", nullptr);
        h.step();
        const auto images = layerImages(p, room);
        ASSERT_EQ(images.size(), 1u) << "Blend Mode " << mode;
        EXPECT_EQ(images[0]->blendMode, blend) << "Blend Mode " << mode;
        p->say("After Image", "_customEvent_StopAfterImage", nullptr);
        EXPECT_TRUE(layerImages(p, room).empty());
        h.step(5);
    }
}

// The cooldown is not reset by a new player: it starts from 0, so the player made for a room dashes
// only from its 40th step on.
TEST(PlayerDash, ANewPlayerWaitsFortyStepsForItsFirstDash) {
    GameHarness h;
    auto room = play::playerInStartZone(h, 120, 380, 2);
    ASSERT_TRUE(room);
    Script::recycleActor(room);
    h.setAttribute("Dash Level", core::Value(1));
    auto p = Script::createRecycledActor(Script::getActorType(play::kPlayerType), 200, 384, Script::MIDDLE);
    ASSERT_TRUE(p);
    h.step(39);
    play::tap(h, "G Dash");
    EXPECT_FALSE(dashing(p)) << "its 40th step: 39 steps counted";
    play::tap(h, "G Dash");
    EXPECT_TRUE(dashing(p)) << "its 41st step";
}

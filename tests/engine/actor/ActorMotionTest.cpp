// Motion operations in both kinds of mode, tweens, the frame clock of the animations, and numbers
// written by name that no int holds.
#include <cmath>
#include <functional>
#include <limits>

#include "core/Registry.h"
#include "engine/graphics/G.h"
#include "engine/graphics/animation/BitmapAnimation.h"
#include "engine/graphics/animation/SheetAnimation.h"
#include "engine/models/collision/Hitbox.h"
#include "engine/models/scene/Region.h"
#include "engine/models/scene/Tile.h"
#include "engine/models/scene/Tileset.h"
#include "engine/physics/PhysicsNatives.h"
#include "physics/collision/shapes/P2CircleShape.h"
#include "physics/dynamics/P2Body.h"
#include "physics/dynamics/P2Fixture.h"
#include "platform/display/Graphics.h"
#include "platform/display/Tilesheet.h"
#include "platform/geom/Rectangle.h"
#include "platform/tween/Tweener.h"
#include "tests/engine/actor/ActorFixture.h"

using namespace plindex;
using actortest::ActorTest;
using core::Value;

TEST_F(ActorTest, PositionAndVelocityFiguresInTheSimpleModes) {
    core::Ref<Actor> a = spawn(1);
    a->currOffset->x = 0;
    a->cacheWidth = 31;
    a->realX = 100.6;
    // The half width is cut to a whole number: 31 gives 15, so 100.6 - 15 = 85.6, which rounds to
    // 86.
    EXPECT_EQ(a->getX(), 86);
    EXPECT_DOUBLE_EQ(a->getX(false), 85.6);

    a->cacheWidth = 32;
    // setX takes the left edge and stores the centre: 10 + 32 / 2 = 26, with the offset at 0.
    a->setX(10);
    EXPECT_DOUBLE_EQ(a->realX, 26);

    a->setVelocity(90, 5);
    EXPECT_NEAR(a->xSpeed, 0, 1e-12);
    EXPECT_DOUBLE_EQ(a->ySpeed, 5) << "degrees, y pointing down";

    a->realAngle = 0;
    // Turns are taken as radians by default and kept in degrees, so 1 adds about 57.3. Passing
    // false means that the number is in degrees already.
    a->rotate(1);
    EXPECT_DOUBLE_EQ(a->realAngle, 57.29577951308402);
    a->rotate(90, false);
    EXPECT_DOUBLE_EQ(a->realAngle, 147.29577951308402);

    a->rSpeed = 0;
    a->applyTorque(2);
    EXPECT_EQ(a->rSpeed, -2) << "subtracted, not converted";
    a->disableRotation();
    a->applyTorque(2);
    EXPECT_EQ(a->rSpeed, -2);

    a->setLocation(40, 30);
    EXPECT_DOUBLE_EQ(a->getX(false), 40);
    EXPECT_DOUBLE_EQ(a->getY(false), 30);
}

TEST_F(ActorTest, BodyOperationsInModeZero) {
    core::Ref<Actor> a = spawn(0), other = spawn(0, 300, 200);
    a->setXVelocity(3);
    a->push(0, 0, 10);
    EXPECT_EQ(a->body->getLinearVelocity(), physics::P2Vec2(3, 0)) << "a push without direction does nothing";
    a->setLocation(40, 30);
    EXPECT_DOUBLE_EQ(a->getX(false), 40);
    EXPECT_EQ(a->body->getLinearVelocity().x, 3) << "setLocation keeps the velocity";

    const physics::P2Vec2 before = other->body->getPosition();
    a->followWithOffset(other, 10, 0);
    EXPECT_EQ(other->body->getPosition(), before) << "only the follower moves";
    // Ten scene pixels make one physics unit, so the offset of 10 shows up as 1 on the body.
    EXPECT_DOUBLE_EQ(a->body->getPosition().x, other->body->getWorldCenter().x + 1);

    // The type's mass data is kept and changed in place.
    a->setMass(5);
    EXPECT_DOUBLE_EQ(a->getMass(), 5);
    EXPECT_DOUBLE_EQ(a->body->getMass(), 5);
}

TEST_F(ActorTest, MassOperationsOnABodyBuiltFromShapesUseTheBodysOwnMass) {
    // Default arguments give an actor without mass data of its own, so md is null and the mass is
    // the one the body computed from its shapes.
    ActorArgs args;
    core::Ref<Actor> a = Actor::create(args);
    ASSERT_FALSE(a->md);
    const double computed = a->body->getMass();
    EXPECT_GT(computed, 0);
    EXPECT_DOUBLE_EQ(a->getMass(), computed);
    // Setting one figure creates the mass data, which holds both. The other has to be filled in
    // from the body at that moment, or the mass would be lost.
    a->setAngularMass(7);
    EXPECT_DOUBLE_EQ(a->getAngularMass(), 7);
    EXPECT_DOUBLE_EQ(a->getMass(), computed) << "the first write keeps the body's mass";
    a->destroy();
}

TEST_F(ActorTest, TweensMoveTurnAndCompleteOnce) {
    core::Ref<Actor> a = spawn(1, 100, 50);
    a->realAngle = 30;
    // A step is 10 ms, so 0.1 s takes ten: the first five stop half way, and six more pass the
    // end. The end values are exact, 100 + 10 = 110 and 30 + 90 = 120, with no overshoot from the
    // extra step.
    a->moveBy(10, 0, 0.1);
    a->spinBy(90, 0.1);
    EXPECT_EQ(a->activePositionTweens, 1);
    step(5);
    EXPECT_GT(a->realAngle, 30);
    EXPECT_LT(a->realAngle, 120) << "the angle passes through the values between";
    step(6);
    EXPECT_DOUBLE_EQ(a->getX(false), 110);
    EXPECT_DOUBLE_EQ(a->realAngle, 120);
    EXPECT_EQ(a->activePositionTweens, 0);
    EXPECT_EQ(a->activeAngleTweens, 0);

    a->fadeTo(0);
    step(50);
    EXPECT_NEAR(a->alpha, 0.5, 0.011) << "one second, linear";
    a->growTo();  // back to (1, 1)
    a->moveTo(200, 50, 1);
    step(10);
    const double x = a->getX(false);
    // The fade is at 60 of its 100 steps here, so the count of 0 below shows that cancelling drops
    // it as well as the move.
    a->cancelTweens();
    step(10);
    EXPECT_DOUBLE_EQ(a->getX(false), x) << "cancelled: no further move, no completion";
    EXPECT_EQ(a->activePositionTweens, 0);
    EXPECT_EQ(platform::Tweener::shared().count(a.get()), 0u);
}

TEST_F(ActorTest, AutoScaleFollowsTheActorsScaleOnTheBody) {
    core::Ref<Actor> a = spawn(0);
    // The pointer is kept across the scaling, which changes the vertices of this same shape in
    // place. Vertices 0 and 1 are the ends of one horizontal edge, so their x distance is the
    // width of the box.
    auto* box = static_cast<physics::P2PolygonShape*>(a->body->getFixtureList()->getShape());
    const double w = box->getVertices()[1].x - box->getVertices()[0].x;
    a->realScaleX = 2;
    a->updateTweenProperties();
    EXPECT_NEAR(box->getVertices()[1].x - box->getVertices()[0].x, 2 * w, 1e-9);
    a->realScaleX = 0;
    a->updateTweenProperties();
    EXPECT_EQ(a->bodyScale->x, 2) << "a scale of 0 is never applied";
}

namespace {
core::Ref<SheetAnimation> sheetAnimation(std::vector<int> durations, bool looping,
                                         core::Ref<Animation> model = nullptr) {
    auto sheet = std::make_shared<platform::Tilesheet>(std::make_shared<platform::BitmapData>(30, 10));
    for (int i = 0; i < 3; ++i) sheet->addTile(i * 10, 0, 10, 10);
    auto a = std::make_shared<SheetAnimation>(sheet, std::make_shared<std::vector<int>>(std::move(durations)), 10,
                                              10, looping, std::move(model));
    a->framesAcross = 3;
    return a;
}
/// The update count (1-based) at which the frame changes from what it was.
int changesAfter(AbstractAnimation& a, int maxSteps) {
    const int start = a.getCurrentFrame();
    for (int i = 1; i <= maxSteps; ++i) {
        a.update(10);
        if (a.getCurrentFrame() != start) return i;
    }
    return -1;
}
}  // namespace

TEST(SheetAnimationTest, FrameClock) {
    auto looping = sheetAnimation({100, 100}, true);
    // A frame ends when the timer goes above its duration, not when it reaches it. Ten updates
    // make exactly 100 and change nothing; the eleventh makes 110, and the 10 left over bring the
    // next change one update sooner.
    EXPECT_EQ(changesAfter(*looping, 50), 11) << "timer 110 > 100";
    EXPECT_EQ(changesAfter(*looping, 50), 10) << "10 ms carried over";

    auto zero = sheetAnimation({0, 100}, true);
    EXPECT_EQ(changesAfter(*zero, 5), 1) << "a zero duration lasts one update";

    auto once = sheetAnimation({10, 10, 10}, false);
    for (int i = 0; i < 20; ++i) once->update(10);
    EXPECT_EQ(once->getCurrentFrame(), 2);
    EXPECT_TRUE(once->isFinished());
    once->setFrame(1);
    EXPECT_FALSE(once->isFinished());
    EXPECT_EQ(once->timer, 0);
    // Indexes below 0 or past the last of the three frames fall back to frame 0 rather than to the
    // nearest valid one.
    for (int bad : {-1, 3}) {
        once->setFrame(bad);
        EXPECT_EQ(once->getCurrentFrame(), 0);
    }
    // The loop above left the animation on frame 0, so the flag is cleared by hand to show that
    // reset asks for a redraw without a change of frame.
    once->needsUpdate = false;
    once->reset();
    EXPECT_TRUE(once->needsBitmapUpdate()) << "also when already on frame 0";

    auto none = sheetAnimation({}, true);
    for (int i = 0; i < 5; ++i) none->update(1000);
    EXPECT_FALSE(none->isFinished());
    EXPECT_EQ(none->getCurrentFrame(), 0);
}

TEST_F(ActorTest, SheetDurationsAreCopiedBeforeTheyChangeAndModelsShareTheFrame) {
    SheetAnimation::Durations shared{100, 100};
    auto sheet = std::make_shared<platform::Tilesheet>(std::make_shared<platform::BitmapData>(20, 10));
    SheetAnimation a(sheet, shared, 10, 10, true, nullptr), b(sheet, shared, 10, 10, true, nullptr);
    // The array is shared until the first write, which gives the writer a copy: a reads 5, while
    // shared and b keep 100.
    a.setFrameDuration(0, 5);
    EXPECT_EQ(shared[0], 100);
    EXPECT_EQ(a.getFrameDurations()[0], 5);
    EXPECT_EQ(b.getFrameDurations().shared(), shared.shared()) << "the same array, not a copy";

    auto model = Animation::create(1, "m", 1, {}, {}, true, true, 20, 10, 0, 0, {100, 100}, 2, 2, 1, -1);
    SheetAnimation x(sheet, shared, 10, 10, true, model), y(sheet, shared, 10, 10, true, model);
    // A looping animation with a model takes its frame from the model, so update(0) is enough to
    // jump to 1, and animations of one model stay in step.
    model->sharedFrameIndex = 1;
    x.update(0);
    EXPECT_EQ(x.getCurrentFrame(), 1) << "the model's frame, whatever the elapsed time";
    y.setFrame(0);
    x.update(10000);
    EXPECT_EQ(x.getCurrentFrame(), 0) << "setFrame moved the model";
    SheetAnimation own(sheet, shared, 10, 10, false, model);
    own.update(110);
    EXPECT_EQ(own.getCurrentFrame(), 1) << "not looping: its own clock";
    Animation::allAnimations.clear();
}

TEST(SheetAnimationTest, TintReplacesBlendingAndBlendNamesAreExact) {
    struct Case {
        bool tint;
        const char* blend;
        int flags;
    };
    // The value 4 is there in each case. An exact ADD adds 0x10000 and SCREEN adds 0x40000;
    // lower-case add matches nothing, and with tint on the blend name has no effect, which leaves
    // 4.
    for (Case c : {Case{false, "ADD", 0x10004}, Case{false, "add", 4}, Case{true, "ADD", 4},
                   Case{false, "SCREEN", 0x40004}}) {
        auto a = sheetAnimation({100}, true);
        a->tint = c.tint;
        a->blendName = c.blend;
        a->updateBitmap();
        const auto& cmds = a->graphics().commands();
        ASSERT_FALSE(cmds.empty());
        EXPECT_EQ(cmds.back().flags, c.flags) << c.blend << " tint " << c.tint;
    }
}

TEST(BitmapAnimationTest, FramesStartFinishedCopyTheirCellAndDrawAtTheContextsAlpha) {
    auto sheet = std::make_shared<platform::BitmapData>(40, 20, true, 0);
    sheet->setPixel32(10, 10, 0xFF00FF00u);  // column 1, row 1 of 4 x 2 frames of 10 x 10
    BitmapAnimation one(sheet, 1, 4, 2, std::make_shared<std::vector<int>>(1, 100), true, nullptr);
    EXPECT_TRUE(one.isFinished());
    one.reset();
    EXPECT_FALSE(one.isFinished());

    BitmapAnimation eight(sheet, 8, 4, 2, std::make_shared<std::vector<int>>(8, 100), true, nullptr);
    // With four frames across, frame 5 lies in column 5 % 4 = 1 and row 5 / 4 = 1, so its cell
    // starts at (10, 10), where the green pixel was set.
    eight.setFrame(5);
    eight.updateBitmap();
    EXPECT_EQ(std::make_pair(eight.region->x, eight.region->y), std::make_pair(10.0, 10.0));
    EXPECT_EQ(eight.getCurrentImage()->getPixel32(0, 0), 0xFF00FF00u);
    EXPECT_EQ(eight.getCurrentImage(), eight.getCurrentImage()) << "its own image, not a copy";

    for (double contextAlpha : {1.0, 0.5}) {
        G g;
        g.canvas = std::make_shared<platform::Sprite>();
        g.alpha = contextAlpha;
        eight.draw(g, 0, 0, 0, 0.2);
        EXPECT_EQ(g.alpha, contextAlpha) << "the context keeps its own alpha";
        const auto& cmds = g.canvas->graphics().commands();
        ASSERT_FALSE(cmds.empty());
        EXPECT_DOUBLE_EQ(cmds.back().payload->data.back(), contextAlpha)
            << "drawn at the context's alpha, whatever the argument asks";
    }
}

// Numbers a script writes by name that no int holds (1e300, no number at all, a count at the end
// of the int range) become integers as scripts convert them: truncated, 0 past the 64-bit range
// or for no number, counts wrapping in 32 bits. None reaches a plain conversion or addition.
TEST_F(ActorTest, NumbersWrittenByNameBeyondTheIntsConvertAsScriptsConvertThem) {
    const double huge = 1e300, nan = std::nan("");
    constexpr int kMax = std::numeric_limits<int>::max(), kMin = std::numeric_limits<int>::min();
    const auto animatedTile = [] {
        return std::make_shared<Tile>(0, -1, "", 0, core::ArrayOf<int>{100, 100}, nullptr, nullptr, nullptr);
    };
    const struct {
        const char* name;
        std::function<void()> check;
    } rows[] = {
        {"an origin point of 1e300 and no number, then switchAnimation",
         [&] {
             core::Ref<Actor> a = spawn(2);
             // Both parts convert to 0: 1e300 is past the 64-bit range and the other is no number.
             // With the origin at 0, the offset is minus half of the 16 x 16 frame, which is -8.
             a->originMap->set("jump", core::ConvOf<physics::P2Vec2>::to(physics::P2Vec2(huge, nan)));
             core::Registry::call(*a, "switchAnimation", std::vector<Value>{Value("jump")});
             EXPECT_EQ(std::make_pair(a->currOrigin->x, a->currOrigin->y), std::make_pair(0.0, 0.0));
             EXPECT_EQ(std::make_pair(a->currOffset->x, a->currOffset->y), std::make_pair(-8.0, -8.0));
         }},
        {"cacheWidth 1e300 and cacheHeight no number, then getX and getY",
         [&] {
             core::Ref<Actor> a = spawn(2);
             // The expected values leave out the half size, because both cached sizes become 0 and
             // half of 0 is 0.
             const double x = a->realX - a->currOffset->x, y = a->realY - a->currOffset->y;
             core::Registry::set(*a, "cacheWidth", Value(huge));
             core::Registry::set(*a, "cacheHeight", Value(nan));
             EXPECT_EQ(core::Registry::call(*a, "getX", std::vector<Value>{Value(false)}).toFloat(), x);
             EXPECT_EQ(core::Registry::call(*a, "getY", std::vector<Value>{Value(false)}).toFloat(), y);
         }},
        {"an angle of no number, then switchAnimation: no turn",
         [&] {
             // level makes the same switch without a turn and serves as the measure. The angle has
             // to count as 0, since a NaN passed to a sine or cosine would spread to the position.
             core::Ref<Actor> a = spawn(2), level = spawn(2);
             core::Registry::set(*a, "realAngle", Value(nan));
             a->switchAnimation("jump");
             level->switchAnimation("jump");
             EXPECT_EQ(std::make_pair(a->realX, a->realY), std::make_pair(level->realX, level->realY));
         }},
        {"a colour matrix of no numbers",
         [&] {
             core::Ref<Actor> a = spawn(2);
             a->animationMap->get("walk").as<SheetAnimation>()->tilesheet->image()->setPixel32(0, 0,
                                                                                               0x40FF8000u);
             // Twenty numbers fill four rows of five, the alpha row included. The colours come out
             // as 0, yet the alpha stays at the 0x40 set above.
             auto matrix = core::Array::make({Value("ColorMatrixFilter")});
             for (int i = 0; i < 20; ++i) matrix->push(Value(nan));
             a->setFilter(core::Array::make({Value(matrix)}));
             EXPECT_EQ(
                 a->animationMap->get("walk").as<SheetAnimation>()->tilesheet->image()->getPixel32(0, 0),
                 0x40000000u)
                 << "black, the alpha kept";
         }},
        {"a region without physics 1e300 wide and no number high, then its hit box",
         [&] {
             // The flag is static, so it is set just for the construction of the region and put
             // back at once. The hit box is made afterwards, with the flag off.
             Engine::NO_PHYSICS = true;
             auto region = std::make_shared<Region>(0, 0, ShapeList{},
                                                    std::make_shared<platform::Rectangle>(0, 0, huge, nan));
             Engine::NO_PHYSICS = false;
             region->makeHitbox();
             const auto box = std::dynamic_pointer_cast<Hitbox>(region->HITBOX);
             ASSERT_TRUE(box);
             EXPECT_EQ(std::make_pair(box->_width, box->_height), std::make_pair(0, 0));
         }},
        {"a tile set's tile width past the int range at scale 4 cuts no tiles",
         [&] {
             Engine::SCALE = 4;
             // Scaled by 4, the width 2^30 becomes 2^32, which wraps to 0 in 32 bits. That leaves
             // nothing to cut, and the result is a bitmap of 1 x 1.
             auto set = std::make_shared<Tileset>(90, -1, "Wide", 1, 1, 1 << 30, 4, core::ArrayOf<Tile>{});
             const auto out = core::Registry::call(
                                  *set, "convertPixels",
                                  std::vector<Value>{Value(std::make_shared<platform::BitmapData>(16, 16))})
                                  .as<platform::BitmapData>();
             // Put back before the assertions, since a failed ASSERT_TRUE returns and would leave
             // the scale at 4 for the rows that follow.
             Engine::SCALE = 1;
             ASSERT_TRUE(out);
             EXPECT_EQ(std::make_pair(out->width(), out->height()), std::make_pair(1, 1));
         }},
        {"Tile.getSource of a frame and a width whose product passes the ints",
         [&] {
             auto t = animatedTile();
             // 65536 x 65536 = 4294967296, which would be 0 in 32 bits, so the product has to be
             // formed in a wider type.
             core::Registry::set(*t, "currFrame", Value(1 << 16));
             const Value size[] = {Value(1 << 16), Value(4)};
             const auto source = core::Registry::call(*t, "getSource", size).as<platform::Rectangle>();
             ASSERT_TRUE(source);
             EXPECT_EQ(source->x, 4294967296.0);
         }},
        {"Tile.update(1e20)",
         [&] {
             auto t = animatedTile();
             core::Registry::call(*t, "update", std::vector<Value>{Value(1e20)});
             EXPECT_EQ(std::make_pair(t->currTime, t->currFrame), std::make_pair(0, 0));
         }},
        {"Tile.update after a time at the end of the range: the time wraps",
         [&] {
             auto t = animatedTile();
             // kMax + 10 wraps to kMin + 9. That is far below the duration of 100, so the frame
             // does not change.
             core::Registry::set(*t, "currTime", Value(kMax));
             t->update(10);
             EXPECT_EQ(std::make_pair(t->currTime, t->currFrame), std::make_pair(kMin + 9, 0));
         }},
        {"Tile.update after a frame at the end of the range: back to the first",
         [&] {
             auto t = animatedTile();
             // The tile has no frame of this number, so there is no duration to compare with. It
             // goes to frame 0, keeps the 10 ms just added and asks for a new source.
             core::Registry::set(*t, "currFrame", Value(kMax));
             t->update(10);
             EXPECT_EQ(std::make_pair(t->currTime, t->currFrame), std::make_pair(10, 0));
             EXPECT_TRUE(t->updateSource);
         }},
        {"Tile.update past a duration at the bottom of the range",
         [&] {
             auto t = animatedTile();
             // The time of 20 is above kMin, so the frame ends and the duration is taken off: 20 -
             // kMin wraps to kMin + 20.
             t->durations.set(0, kMin);
             core::Registry::set(*t, "currTime", Value(10));
             t->update(10);
             EXPECT_EQ(std::make_pair(t->currTime, t->currFrame), std::make_pair(kMin + 20, 1));
         }},
    };
    // Each check is a function of its own, so a failed ASSERT leaves just that row and the others
    // still run.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        row.check();
    }
}

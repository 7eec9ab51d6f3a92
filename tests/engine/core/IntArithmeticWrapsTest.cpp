// Int arithmetic on a number a script or a file wrote wraps to 32 bits, as the engine's number
// conversions keep the low 32 bits: each sequence counts past an end of the int range and the
// engine goes on. Under the sanitizers an overflow the build left undefined ends the run.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "core/Closure.h"
#include "core/Registry.h"
#include "engine/core/LayerStack.h"
#include "engine/core/ObjectTable.h"
#include "engine/graphics/animation/SheetAnimation.h"
#include "engine/models/scene/Layer.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Graphics.h"
#include "platform/display/Sprite.h"
#include "platform/display/Tilesheet.h"
#include "tests/engine/collision/CollisionFixture.h"
#include "tests/support/ByName.h"

using namespace plindex;
using core::Value;

namespace {
// Runs a table of named sequences one after another in a single scene that the collision fixture
// sets up. A sequence puts a number at an end of the int range, by writing a member by name or by
// passing it as an argument, then makes the engine count or add past it and checks the exact
// result. The sequences share the fixture's scene and layer, so what one changes there is met by
// those after it. After each one the loop runs the engine a little further with the wrapped values
// still in place.
class IntArithmeticWraps : public collisiontest::CollisionTest {};
}  // namespace

TEST_F(IntArithmeticWraps, ACountPastAnEndOfTheIntRangeWrapsAndTheEngineGoesOn) {
    struct Sequence {
        const char* name;
        // The closures capture the test's locals by reference, which holds because they are run
        // before the test body returns.
        std::function<void()> run;
    };
    // Actors out of the way of the two boxes that land on floors at x = 100 and 300, in view.
    auto aside = [&](int mode) { return spawn(mode, 420, 250); };
    const Value ignore(core::Closure::make([](std::span<const Value>) { return Value(); }));
    const Value script = byname::make("com.plindex.behavior.SceneScript");
    struct Tween {
        const char* counter;
        const char* member;
        std::vector<Value> args;  ///< to its end in 50 ms
    };
    const Tween tweens[] = {{"activePositionTweens", "moveTo", {400, 50, 0.05}},
                            {"activeAngleTweens", "spinTo", {90, 0.05}}};
    // Pairs the counter that is read back with the script method that is expected to raise it by
    // one.
    const std::pair<const char*, const char*> listenerCounts[] = {
        {"positionListenerCount", "addActorPositionListener"}, {"collisionListenerCount", "addCollisionListener"}};

    const Sequence sequences[] = {
        {"SheetAnimation.frameIndex at 2^31 - 1, then update",
         [&] {
             auto sheet = std::make_shared<platform::Tilesheet>(std::make_shared<platform::BitmapData>(20, 10));
             sheet->addTile(0, 0, 10, 10);
             sheet->addTile(10, 0, 10, 10);
             const Value anim = byname::make("com.plindex.graphics.SheetAnimation",
                                             {Value(sheet), byname::list({100, 100}), 10, 10, true, Value()});
             // A reference into the object that anim holds, so the checks below see what each
             // later updateBitmap leaves in it.
             const platform::Graphics& drawn = anim.as<SheetAnimation>()->graphics();
             byname::set(anim, "frameIndex", INT_MAX);
             // 150 is past one entry of 100 in the list but short of two, so the index moves on by
             // exactly one: 2^31 - 1 becomes -2^31.
             byname::call(anim, "update", {150.0});
             EXPECT_EQ(byname::get(anim, "frameIndex").toInt(), INT_MIN);
             byname::call(anim, "updateBitmap");
             EXPECT_TRUE(drawn.vertices().empty()) << "no tile has that index";
             byname::call(anim, "setFrame", {1});
             byname::call(anim, "updateBitmap");
             EXPECT_FALSE(drawn.vertices().empty()) << "a frame set again draws";
         }},
        {"Actor.activePositionTweens / activeAngleTweens at 2^31 - 1, then moveTo / spinTo, ending at -2^31",
         [&] {
             // Both ends of the range are crossed in turn: the start of the tween takes 2^31 - 1
             // up to -2^31, and its end takes -2^31 back down to 2^31 - 1. A fresh actor for each
             // tween keeps the two counts apart.
             for (const Tween& t : tweens) {
                 core::Ref<Actor> a = aside(2);
                 byname::set(Value(a), t.counter, INT_MAX);
                 byname::call(Value(a), t.member, t.args);
                 EXPECT_EQ(byname::get(Value(a), t.counter).toInt(), INT_MIN) << t.member;
                 step(10);
                 EXPECT_EQ(byname::get(Value(a), t.counter).toInt(), INT_MAX) << "the end counts down from -2^31";
             }
         }},
        {"Actor.positionListenerCount / collisionListenerCount at 2^31 - 1, then a listener is added",
         [&] {
             core::Ref<Actor> a = aside(2);
             for (const auto& [count, member] : listenerCounts) {
                 byname::set(Value(a), count, INT_MAX);
                 byname::call(script, member, {Value(a), ignore});
                 EXPECT_EQ(byname::get(Value(a), count).toInt(), INT_MIN) << member;
             }
         }},
        {"Actor.contactCount at 2^31 - 1, then a contact begins",
         [&] {
             core::Ref<Actor> box = make(actortest::kTypeOfMode[0], 100, 60);
             make(collisiontest::kFloorType, 100, 100);
             byname::set(Value(box), "contactCount", INT_MAX);
             // The written value doubles as the sign that nothing has happened yet. The loop stops
             // at the first change, before later contacts can move the count again; if the box
             // meets nothing in 300 steps, the count is still INT_MAX and the check below fails.
             for (int i = 0; i < 300 && box->contactCount == INT_MAX; ++i) step();
             EXPECT_EQ(box->contactCount, INT_MIN);
         }},
        {"Actor.collisionsCount at 2^31 - 1, then a contact is recorded",
         [&] {
             // Dropped at x = 300, well away from the floor at x = 100 that the sequence before
             // left in the scene.
             core::Ref<Actor> box = make(actortest::kTypeOfMode[0], 300, 60);
             make(collisiontest::kFloorType, 300, 100);
             listenTo(*box, ignore);
             byname::set(Value(box), "collisionsCount", INT_MAX);
             for (int i = 0; i < 300 && box->collisionsCount == INT_MAX; ++i) step();
             EXPECT_EQ(box->collisionsCount, INT_MIN);
         }},
        {"RegularLayer.order at 2^31 - 1, then bringForward; at -2^31, then sendBackward",
         [&] {
             core::Ref<Actor> a = aside(2);
             const int order = layer->order;
             // One step forward from 2^31 - 1 wraps to -2^31, and one step back from -2^31 wraps
             // to 2^31 - 1. Neither order has a layer, so the actor has to stay on the one it is
             // on.
             const std::pair<int, const char*> steps[] = {{INT_MAX, "bringForward"}, {INT_MIN, "sendBackward"}};
             for (const auto& [written, member] : steps) {
                 byname::set(Value(layer), "order", written);
                 byname::call(Value(a), member);
                 EXPECT_EQ(a->layerID, actortest::kLayerID) << "no layer is drawn past " << written;
             }
             // The layer belongs to the fixture, so its order is put back before the engine runs
             // on and later sequences use it.
             layer->order = order;
         }},
        {"Hitbox._x / _y at 2^31 - 1 as the actor's mask, then adjustByWidth / adjustByHeight",
         [&] {
             core::Ref<Actor> a = aside(1);
             const Value box = byname::make("com.plindex.models.collision.Hitbox", {10, 10, 0, 0, true, 0});
             byname::set(box, "_x", INT_MAX);
             byname::set(box, "_y", INT_MAX);
             core::Registry::set(*a, "shape", box, core::Access::Property);
             byname::set(box, "lastCheckedMask", box);
             // The sum INT_MIN + 9 stays within int, and only then becomes a double. The expected
             // results can fall below the int range: with a cacheWidth of 20, 10 - (20 +
             // 2147483639) is -2147483649, which a double holds exactly.
             const double endPast = double(INT_MIN + 9);  // the box's far side, 2^31 - 1 + 10 wrapped
             EXPECT_EQ(byname::call(Value(a), "adjustByWidth", {true}).toFloat(),
                       a->cacheWidth * 0.5 - (a->cacheWidth - endPast));
             EXPECT_EQ(byname::call(Value(a), "adjustByHeight", {true}).toFloat(),
                       a->cacheHeight * 0.5 - (a->cacheHeight - endPast));
         }},
        {"imageSetPixel and clearImageUsingMask at 2^31 - 1",
         [&] {
             auto image = std::make_shared<platform::BitmapData>(4, 4, true, 0xFF112233u);
             auto mask = std::make_shared<platform::BitmapData>(2, 2, true, 0xFF000000u);
             // A copy of all 4 x 4 pixels, taken before either call, so that a write anywhere in
             // the image shows up.
             const std::vector<uint32_t> before(image->pixels(), image->pixels() + 16);
             const Value onImage[] = {Value(image), INT_MAX, INT_MAX, 0xFFFFFF};
             core::Registry::callStatic("com.plindex.behavior.Script", "imageSetPixel", onImage);
             // The mask is 2 x 2, so its second column and row fall at 2^31 - 1 + 1, which wraps
             // to -2^31. Both that and 2^31 - 1 lie outside 0 to 3.
             const Value withMask[] = {Value(image), Value(mask), INT_MAX, INT_MAX};
             core::Registry::callStatic("com.plindex.behavior.Script", "clearImageUsingMask", withMask);
             EXPECT_EQ(std::vector<uint32_t>(image->pixels(), image->pixels() + 16), before) << "both miss the image";
         }},
        {"A scene file's layer order at 2^31 - 1, then the layers are built",
         [&] {
             // A stack of its own, with its own master sprite, so the fixture's layers are not
             // touched by this build.
             LayerStack stack;
             stack.master = std::make_shared<platform::Sprite>();
             stack.beginScene();
             auto front = std::make_shared<Layer>(1, "Front", 0, 1, 1, 1, "normal", nullptr);
             auto back = std::make_shared<Layer>(2, "Back", INT_MAX, 1, 1, 1, "normal", nullptr);
             auto layers = std::make_shared<ObjectTable<RegularLayer>>();
             layers->set(1, front);
             layers->set(2, back);
             stack.build(layers, nullptr);
             // The build is expected to turn the orders round: the layer given 2^31 - 1 ends at 0
             // and is the first child, while the one given 0 ends at 2^31 - 1 and is found there
             // by its ID, 1.
             EXPECT_EQ(back->order, 0);
             EXPECT_EQ(front->order, INT_MAX);
             // A failed ASSERT returns from this closure alone, so getChildAt is not reached with
             // too few children, yet the loop below still carries on.
             ASSERT_EQ(stack.master->numChildren(), 2);
             EXPECT_EQ(stack.master->getChildAt(0), back);
             EXPECT_EQ(stack.layerIDAt(INT_MAX), 1);
         }},
    };
    for (const Sequence& s : sequences) {
        // Adds the sequence's name to any failure reported until the end of this pass, including
        // one raised while the engine runs on.
        SCOPED_TRACE(s.name);
        s.run();
        step(3);
        frame(20);
    }
}

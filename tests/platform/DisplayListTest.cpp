/*
 * Exercises the display tree: child order and parents, stage events, transforms, bounds, access to
 * members by name, and event listeners. The tests build small trees of sprites, change them
 * through public members and compare what the tree then reports, often after several changes in a
 * row. Many expectations therefore depend on the state left by earlier lines of the same test. The
 * last test covers lifetime, where objects that refer to each other are released together by a
 * mark taken before they were made.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <span>

#include "core/Closure.h"
#include "core/LiveContainers.h"
#include "core/Registry.h"
#include "core/ScriptError.h"
#include "platform/display/Event.h"
#include "platform/display/Graphics.h"
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"

using namespace platform;

namespace {

core::Ref<Sprite> sprite(const char* name) {
    auto s = std::make_shared<Sprite>();
    s->name = name;
    return s;
}

}  // namespace

TEST(DisplayList, ChildOrderOperations) {
    auto root = sprite("root");
    auto a = sprite("a"), b = sprite("b"), c = sprite("c");
    root->addChild(a);
    root->addChild(b);
    // Inserting at 0 shifts the others up, so the order is now c, a, b.
    root->addChildAt(c, 0);
    ASSERT_EQ(root->numChildren(), 3);
    EXPECT_EQ(root->getChildAt(0), c);
    EXPECT_EQ(root->getChildIndex(b), 2);
    // Moving c to index 2 closes the gap it leaves: a, b, c.
    root->setChildIndex(c, 2);
    EXPECT_EQ(root->getChildAt(2), c);
    // Swapping trades the two places and leaves b in the middle: c, b, a.
    root->swapChildren(a, c);
    EXPECT_EQ(root->getChildAt(0), c);
    EXPECT_EQ(root->getChildAt(2), a);
    EXPECT_TRUE(root->isChild(a.get()));
    EXPECT_EQ(root->getChildByName("b"), b);

    // Adding a child of another container moves it.
    auto other = sprite("other");
    other->addChild(a);
    EXPECT_EQ(root->numChildren(), 2);
    EXPECT_EQ(a->parent(), other.get());
    EXPECT_FALSE(root->isChild(a.get()));

    // Re-adding an existing child puts it on top without duplicating it.
    root->addChild(c);
    EXPECT_EQ(root->numChildren(), 2);
    EXPECT_EQ(root->getChildAt(1), c);

    // By now a belongs to other, and removing a child that is not one's own throws.
    EXPECT_THROW(root->removeChild(a), core::ScriptError);
    EXPECT_THROW(root->addChildAt(a, 7), core::ScriptError);
    EXPECT_THROW(root->removeChildAt(-1), core::ScriptError);
    // Since c is a child of root, adding root to it would close a loop in the tree.
    EXPECT_THROW(c->addChild(root), core::ScriptError);  // own ancestor
    // Reading past the end gives null, unlike removing or inserting at a bad index, which throws.
    EXPECT_EQ(root->getChildAt(9), nullptr);
    root->removeChildren();
    EXPECT_EQ(root->numChildren(), 0);
    EXPECT_EQ(b->parent(), nullptr);
}

TEST(DisplayList, AddedToStageReachesTheWholeSubtreeOnce) {
    auto stage = std::make_shared<Stage>(100, 100);
    auto outer = sprite("outer"), inner = sprite("inner");
    outer->addChild(inner);
    std::vector<std::string> seen;
    auto record = [&](Event& e) {
        // currentTarget is the object whose listener is running, so the names show the order in
        // which the subtree was reached, parent first.
        seen.push_back(std::static_pointer_cast<DisplayObject>(e.currentTarget)->name + ":" + e.type);
    };
    outer->on(Event::ADDED_TO_STAGE, record);
    inner->on(Event::ADDED_TO_STAGE, record);
    inner->on(Event::REMOVED_FROM_STAGE, record);
    stage->addChild(outer);
    EXPECT_EQ(seen, (std::vector<std::string>{"outer:addedToStage", "inner:addedToStage"}));
    EXPECT_EQ(inner->stage(), stage.get());
    // Moving to another container leaves the stage and arrives again.
    seen.clear();
    // inner is still inside outer, so this one call must first take it off the stage and then
    // bring it back, firing both events.
    stage->addChild(inner);
    EXPECT_EQ(seen, (std::vector<std::string>{"inner:removedFromStage", "inner:addedToStage"}));
    seen.clear();
    stage->removeChild(inner);
    EXPECT_EQ(seen, (std::vector<std::string>{"inner:removedFromStage"}));
    EXPECT_EQ(inner->stage(), nullptr);
}

TEST(DisplayList, TransformsFollowChangedValues) {
    auto parent = sprite("p"), child = sprite("c");
    parent->addChild(child);
    parent->x = 100;
    parent->scaleX = parent->scaleY = 2;
    child->x = 10;
    child->y = 5;
    // The point is (11, 5) in the parent after the child's offset; doubling gives (22, 10), and
    // the parent's x of 100 makes it (122, 10).
    Point g = child->localToGlobal(Point(1, 0));
    EXPECT_DOUBLE_EQ(g.x, 122);
    EXPECT_DOUBLE_EQ(g.y, 10);

    child->rotation = 90;  // the cached matrix must follow
    // The quarter turn sends (1, 0) to (0, 1). Adding the offset gives (10, 6), doubled (20, 12),
    // and so (120, 12) globally. A tolerance is needed because the cosine of 90 degrees is not
    // exactly zero in floating point.
    g = child->localToGlobal(Point(1, 0));
    EXPECT_NEAR(g.x, 120, 1e-9);
    EXPECT_NEAR(g.y, 12, 1e-9);
    Point back = child->globalToLocal(g);
    EXPECT_NEAR(back.x, 1, 1e-9);
    EXPECT_NEAR(back.y, 0, 1e-9);

    // A replaced matrix (skew included) is used as given.
    child->setTransformMatrix(Matrix(1, 0, 0.5, 1, 3, 4));
    const Matrix& m = child->localMatrix();
    EXPECT_DOUBLE_EQ(m.c, 0.5);
    EXPECT_DOUBLE_EQ(child->x, 3);
    child->x = 7;  // a changed value rebuilds the matrix from the values
    EXPECT_DOUBLE_EQ(child->localMatrix().tx, 7);
}

TEST(DisplayList, WidthAndHeightFollowContentAndScale) {
    auto s = sprite("s");
    s->graphics().beginFill(0xFF0000);
    s->graphics().drawRect(0, 0, 40, 20);
    EXPECT_DOUBLE_EQ(s->width(), 40);
    s->scaleX = 0.5;
    EXPECT_DOUBLE_EQ(s->width(), 20);
    // Height is set through the scale: 60 over a content height of 20 gives scaleY 3.
    s->setHeight(60);
    EXPECT_DOUBLE_EQ(s->scaleY, 3);
    auto child = sprite("c");
    child->graphics().beginFill(0);
    child->graphics().drawRect(0, 0, 10, 10);
    child->x = 50;
    s->addChild(child);
    Rectangle b;
    ASSERT_TRUE(s->localBounds(b));
    // Local bounds include children but not the sprite's own scale: the child spans 50 to 60,
    // though scaleX is 0.5.
    EXPECT_DOUBLE_EQ(b.right(), 60);
}

TEST(DisplayList, MembersByNameThroughTheRegistry) {
    auto s = std::make_shared<Sprite>();
    core::Registry::set(*s, "alpha", 0.25);
    core::Registry::set(*s, "x", 12);
    core::Registry::set(*s, "visible", false);
    core::Registry::set(*s, "blendMode", "screen");
    EXPECT_DOUBLE_EQ(s->alpha, 0.25);
    EXPECT_DOUBLE_EQ(s->x, 12);
    EXPECT_FALSE(s->visible);
    EXPECT_EQ(s->blendMode, BlendMode::Screen);
    // The registry takes the blend mode as text and gives it back as text, while the member itself
    // holds an enum value.
    EXPECT_EQ(core::Registry::get(*s, "blendMode").toText(), "screen");
    EXPECT_THROW(core::Registry::set(*s, "noSuchMember", 1), core::ScriptError);
    // Tweens write members with property access.
    core::Registry::set(*s, "alpha", 0.75, core::Access::Property);
    EXPECT_DOUBLE_EQ(s->alpha, 0.75);
    EXPECT_DOUBLE_EQ(core::Registry::get(*s, "scaleX", core::Access::Property).toFloat(), 1);
    auto created = core::Registry::create("platform.display.Sprite");
    ASSERT_TRUE(std::dynamic_pointer_cast<Sprite>(created));
    auto child = std::make_shared<Sprite>();
    // The child goes in as a wrapped value, so the call also tests converting it back to an object
    // for addChild.
    core::Registry::call(*created, "addChild", std::vector<core::Value>{core::Value(child)});
    EXPECT_EQ(core::Registry::get(*created, "numChildren").toInt(), 1);
}

TEST(DisplayList, ListenersMayRemoveThemselvesAndOthers) {
    auto s = sprite("s");
    int calls = 0;
    // Declared before the first listener, which captures it by reference and reads it only at
    // dispatch, after it has been assigned.
    core::Value second;
    core::Value first = s->on("ping", [&](Event&) {
        ++calls;
        s->removeEventListener("ping", second);
    });
    second = s->on("ping", [&](Event&) { calls += 100; });
    s->dispatchEvent(std::make_shared<Event>("ping"));
    // The second listener was removed while the event was under way. Had it still run, the count
    // would be 101.
    EXPECT_EQ(calls, 1);
    s->removeEventListener("ping", first);
    EXPECT_FALSE(s->hasEventListener("ping"));
    // Priority: higher first.
    std::string order;
    // The low priority is registered first, so the expected order cannot come from order of
    // registration.
    s->on(
        "p", [&](Event&) { order += "low"; }, 0);
    s->on(
        "p", [&](Event&) { order += "high,"; }, 5);
    s->dispatchEvent(std::make_shared<Event>("p"));
    EXPECT_EQ(order, "high,low");
}

// A child whose listener holds its container keeps the two alive by counting alone, as does any
// object listening with a closure bound to itself: what a run made is let go at its end, children
// and listeners included.
TEST(DisplayList, ACycleThroughAContainersChildrenIsLetGoWithTheRun) {
    // The mark must come before the objects are made, because the release covers only what was
    // made after it.
    const uint64_t mark = core::containerMark();
    std::weak_ptr<Sprite> container;
    std::weak_ptr<Shape> listener;
    {
        static const int key = 0;
        auto closureOn = [](core::Ref<core::Object> bound) {
            return core::Value(core::Closure::make(std::move(bound), &key, [](std::span<const core::Value>) {
                return core::Value();
            }));
        };
        auto parent = std::make_shared<Sprite>();
        auto child = std::make_shared<Sprite>();
        parent->addChild(child);
        // The cycle runs from the parent to its child, to the child's listener, and through the
        // bound closure back to the parent.
        child->addEventListener("tick", closureOn(parent));
        container = parent;
        auto shape = std::make_shared<Shape>();
        // Here the cycle is shorter: the shape holds a listener whose closure holds the shape.
        shape->addEventListener("tick", closureOn(shape));
        listener = shape;
    }
    // The block's own references are gone, so being alive here proves that the cycles hold the
    // objects. Without this check the test could pass with no cycle at all.
    ASSERT_FALSE(container.expired());
    ASSERT_FALSE(listener.expired());
    core::releaseMadeSince(mark);
    EXPECT_TRUE(container.expired());
    EXPECT_TRUE(listener.expired());
}

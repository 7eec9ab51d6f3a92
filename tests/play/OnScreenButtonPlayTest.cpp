// The on-screen button, played on this desktop system: it pins itself to the screen in its normal
// animation with the touch margins of 10 and 40 pixels, a mobile-only button removes itself, and
// the touch bookkeeping shared by the buttons is made once.
#include <gtest/gtest.h>

#include <string>

#include "core/Array.h"
#include "core/StrMap.h"
#include "engine/behavior/Behavior.h"
#include "engine/behavior/BehaviorManager.h"
#include "engine/behavior/Script.h"
#include "engine/core/Engine.h"
#include "engine/models/actor/Actor.h"
#include "game/rooms/Design_11_11_OnScreenButton.h"
#include "tests/play/GameHarness.h"

using play::GameHarness;
using plindex::Script;
using Button = scripts::Design_11_11_OnScreenButton;

namespace {

constexpr int kCrystal = 48;  // a decoration with an "Idle" and no behaviour of its own

/// A new actor made an on-screen button with the given data, started as a created actor's
/// behaviours are.
std::shared_ptr<Button> makeButton(double horizontalOffset, double verticalOffset, bool mobileOnly) {
    Script::createRecycledActor(Script::getActorType(kCrystal), 40, 260, Script::FRONT);
    const core::Ref<plindex::Actor> a = Script::getLastCreatedActor();
    auto b = std::make_shared<plindex::Behavior>(core::Value(a), core::Value(plindex::Engine::engine), -1,
                                                 "On Screen Button", "scripts.Design_11_11_OnScreenButton",
                                                 true, false, core::StrMap::make(), "actor", false);
    a->behaviors->add(b);
    b->initScript(true);
    auto button = std::dynamic_pointer_cast<Button>(b->script);
    EXPECT_TRUE(button);
    if (!button) return nullptr;
    button->_NormalAnimation = "Idle";
    button->_PressedAnimation = "Idle";
    button->_Control = "Left";
    button->_HorizontalOffset = horizontalOffset;
    button->_VerticalOffset = verticalOffset;
    button->_ShowOnlyinMobileGames = mobileOnly;
    b->runDeferredInit();
    return button;
}

}  // namespace

// Whatever margins the data gives, a started button uses 10 and 40; it is pinned to the screen,
// always simulated and shows its normal animation. A mobile-only button is recycled at once.
TEST(OnScreenButtonPlay, AButtonPinsItselfAndAMobileOnlyOneIsGone) {
    GameHarness h;
    ASSERT_NO_FATAL_FAILURE(h.start());
    ASSERT_TRUE(h.enterScene(23));
    EXPECT_FALSE(Button::touchIDs) << "a fresh program has no touch bookkeeping yet";

    const auto shown = makeButton(99, 0, false);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->_HorizontalOffset, 10);
    EXPECT_EQ(shown->_VerticalOffset, 40);
    EXPECT_TRUE(shown->actor->isAnchoredToScreen());
    EXPECT_TRUE(shown->actor->alwaysSimulates());
    EXPECT_EQ(shown->actor->getAnimation(), "Idle");
    EXPECT_TRUE(shown->actor->isAlive());

    const auto hidden = makeButton(0, 0, true);
    ASSERT_TRUE(hidden);
    EXPECT_TRUE(hidden->actor->isRecycled());
    h.step(3);
    EXPECT_TRUE(shown->actor->isAlive());
}

// The first button makes the lists of the three button types; later buttons keep them, and what
// they hold.
TEST(OnScreenButtonPlay, TheTouchListsAreMadeOnceAndShared) {
    GameHarness h;
    ASSERT_NO_FATAL_FAILURE(h.start());
    ASSERT_TRUE(h.enterScene(23));
    ASSERT_TRUE(makeButton(0, 0, false));
    const core::Ref<core::StrMap> lists = Button::touchIDs;
    ASSERT_TRUE(lists);
    EXPECT_EQ(lists->map.keys(), (std::vector<std::string>{"Left Button", "Right Button", "Jump Button"}));
    for (const std::string& type : lists->map.keys()) {
        ASSERT_TRUE(lists->get(type).array()) << type;
        EXPECT_TRUE(lists->get(type).array()->empty()) << type;
    }
    lists->get("Left Button").array()->push(core::Value(3));

    ASSERT_TRUE(makeButton(0, 0, false));
    EXPECT_EQ(Button::touchIDs, lists);
    EXPECT_EQ(lists->get("Left Button").array()->length(), 1);
}

/*
 * Checks the event queue that carries platform events to scripts. EventMaster files each event in
 * an array for its category, and a NativeListener built for one category and one code goes through
 * that array and calls its function for the events that match. An event's text is passed on,
 * except for advertising events, whose listeners get no argument. Clearing empties the arrays in
 * place, so a reference taken earlier sees them empty too.
 */
#include <gtest/gtest.h>

#include "core/Array.h"
#include "core/Closure.h"
#include "core/Registry.h"
#include "engine/core/Engine.h"
#include "engine/core/EventMaster.h"
#include "engine/core/NativeListener.h"
#include "engine/core/PlindexEvent.h"

using namespace plindex;
using core::Value;

namespace {
struct Recorder {
    std::vector<Value> calls;
    Value fn() {
        return Value(core::Closure::make([this](std::span<const Value> a) {
            calls.push_back(a.empty() ? Value("<none>") : a[0]);
            return Value();
        }));
    }
};
core::Ref<PlindexEvent> ev(int type, std::string data) {
    return std::make_shared<PlindexEvent>(type, data);
}
}  // namespace

TEST(EventQueue, CodesAndCategoriesHaveTheirValues) {
    EXPECT_EQ(PlindexEvent::AD_USER_OPEN, 100);
    EXPECT_EQ(PlindexEvent::FULL_AD_CLICKED, 109);
    EXPECT_EQ(PlindexEvent::GAME_CENTER_ACHIEVEMENT_RESET_FAIL, 307);
    EXPECT_EQ(PlindexEvent::KEYBOARD_HIDE, 403);
    EXPECT_EQ(EventMaster::TYPE_ADS, 1);
    EXPECT_EQ(EventMaster::TYPE_GAMECENTER, 3);
    EXPECT_EQ(EventMaster::TYPE_KEYBOARD, 4);
    ASSERT_TRUE(Engine::events) << "the engine's queue exists from class start-up";
    EXPECT_TRUE(Engine::events->eventTable->table.get(EventMaster::TYPE_KEYBOARD).array()->empty());
}

TEST(EventQueue, ListenerSeesOnlyItsCategoryAndCode) {
    EventMaster q;
    auto events = std::make_shared<EventMaster>();
    events->addKeyboardEvent(ev(401, "a"));
    events->addKeyboardEvent(ev(402, "b"));
    Recorder r;
    NativeListener(EventMaster::TYPE_KEYBOARD, 402, r.fn()).checkEvents(events);
    ASSERT_EQ(r.calls.size(), 1u);
    EXPECT_EQ(r.calls[0].toText(), "b");
    NativeListener(EventMaster::TYPE_KEYBOARD, 403, r.fn()).checkEvents(events);
    // Category 7 has no array in the queue here; the listener must then call nothing.
    NativeListener(7, 402, r.fn()).checkEvents(events);
    EXPECT_EQ(r.calls.size(), 1u);

    events->addAdEvent(ev(104, "not passed"));
    NativeListener(EventMaster::TYPE_ADS, 104, r.fn()).checkEvents(events);
    ASSERT_EQ(r.calls.size(), 2u);
    EXPECT_EQ(r.calls[1].toText(), "<none>") << "advertising listeners get no argument";
}

TEST(EventQueue, ClearEmptiesTheSameArrays) {
    auto events = std::make_shared<EventMaster>();
    Value held = events->eventTable->table.get(EventMaster::TYPE_GAMECENTER);
    events->addGameCenterEvent(ev(300, "x"));
    events->addGameCenterEvent(ev(301, "y"));
    events->clear();
    EXPECT_TRUE(held.array()->empty());
    Recorder r;
    NativeListener(EventMaster::TYPE_GAMECENTER, 300, r.fn()).checkEvents(events);
    EXPECT_TRUE(r.calls.empty());
}

TEST(EventQueue, NullDataBecomesEmptyText) {
    Value args[] = {Value(400), Value()};
    auto e = core::Registry::create("com.plindex.event.PlindexEvent", args);
    ASSERT_TRUE(e);
    EXPECT_EQ(core::Registry::get(*e, "data1").toText(), "");
}

// Every actor type of the game's content made in a room of the running game and stepped: each
// comes with its sprite's first animation, and a body wherever its sprite has shapes; a door
// stops bodies unless it rests open.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Log.h"
#include "engine/behavior/Script.h"
#include "engine/core/Engine.h"
#include "engine/io/Data.h"
#include "engine/models/actor/Actor.h"
#include "engine/models/actor/ActorType.h"
#include "engine/models/actor/Animation.h"
#include "engine/models/actor/Sprite.h"
#include "physics/dynamics/P2Body.h"
#include "physics/dynamics/P2Fixture.h"
#include "tests/play/GameHarness.h"

using play::GameHarness;
using plindex::Script;

// Makes one actor of each type in a live scene, runs the engine for a while, then checks bodies
// and the log. The lists of type ids and made actors run in parallel, so an index names the same
// actor in both loops. The second test takes a single type through its animations and looks at its
// fixtures after each change.
TEST(ContentActors, EveryActorTypeIsMadeInARoomAndLives) {
    GameHarness h;
    h.start();
    ASSERT_TRUE(h.enterScene(23)) << "Start Zone";
    core::LogCapture log;
    std::vector<int> types;
    plindex::Data::get()->resources.forEach([&](int id, const core::Ref<plindex::Resource>& r) {
        if (std::dynamic_pointer_cast<plindex::ActorType>(r)) types.push_back(id);
    });
    // An exact count also keeps the loops below from passing on an empty list; it must change when
    // the content gains or loses an actor type.
    ASSERT_EQ(types.size(), 58u);
    std::vector<std::shared_ptr<plindex::Actor>> made;
    for (size_t i = 0; i < types.size(); ++i) {
        // Ten actors to a row, with i / 10 as integer division: index 57 lands in column 7, row 5,
        // at x 390, y 340.
        auto a = Script::createRecycledActor(Script::getActorType(types[i]), 40 + 50 * double(i % 10),
                                             40 + 60 * double(i / 10), Script::MIDDLE);
        ASSERT_TRUE(a) << "actor type " << types[i];
        EXPECT_FALSE(a->getAnimation().empty()) << "actor type " << types[i] << " shows no animation";
        made.push_back(a);
    }
    h.step(30);
    for (size_t i = 0; i < made.size(); ++i) {
        auto type = Script::getActorType(types[i]);
        auto sprite = plindex::Data::get()->resource<plindex::Sprite>(type->spriteID);
        auto first = sprite->animations.get(0);
        ASSERT_TRUE(first) << "actor type " << types[i];
        if (first->physicsShapes->table.size() > 0) {
            EXPECT_TRUE(made[i]->body) << "actor type " << types[i] << " has shapes but no body";
        }
    }
    for (const auto& l : log.lines()) {
        // rfind from position 0 can match only at the start, so this is a prefix test.
        const bool missingScript = l.message.rfind("Could not init Behavior", 0) == 0;
        // The player made among them may fall onto a power-up and earn its achievement.
        const bool achievement = l.source == "Achievements";
        EXPECT_TRUE(missingScript || achievement || l.source == "Script") << l.source << ": " << l.message;
    }
}

TEST(ContentActors, ADoorBlocksUnlessItRestsOpen) {
    GameHarness h;
    h.start();
    ASSERT_TRUE(h.enterScene(23)) << "Start Zone";
    auto door = Script::createRecycledActor(Script::getActorType(96), 300, 100, Script::MIDDLE);
    ASSERT_TRUE(door && door->body);
    // Walks the fixture list afresh on each call; one non-sensor fixture is enough, and an empty
    // list counts as not solid.
    auto solid = [&] {
        bool any = false;
        for (auto* f = door->body->getFixtureList(); f; f = f->getNext()) any = any || !f->isSensor();
        return any;
    };
    // Both moving animations must block too, not just the shut one.
    for (const char* anim : {"Closed", "Close", "Open"}) {
        door->setAnimation(anim);
        EXPECT_TRUE(solid()) << anim;
    }
    door->setAnimation("Opened");
    EXPECT_FALSE(solid()) << "the player walks through an open door";
    door->setAnimation("Closed");
    EXPECT_TRUE(solid()) << "and is stopped again once it is shut";
}

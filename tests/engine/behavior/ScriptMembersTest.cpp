// The script base: listener registration with the actor's registry, property watches, disabling.
#include <algorithm>

#include "core/Closure.h"
#include "core/IntMap.h"
#include "core/Log.h"
#include "core/Registry.h"
#include "engine/models/actor/ActorType.h"
#include "tests/engine/behavior/BehaviorFixture.h"

using namespace plindex;
using core::Value;

namespace behaviortest {
namespace {

// Starts each test with one scene script and two actors of the same type, each carrying its own
// SampleWalker, so that a test can end or disable one script and see that the other is untouched.
class ScriptMembersTest : public BehaviorTest {
protected:
    core::Ref<SampleSceneBehavior> scene;
    core::Ref<Actor> a, b;
    core::Ref<SampleWalker> wa, wb;
    std::vector<std::string> heard;

    void SetUp() override {
        // The base fixture goes first because the lines after it already use `engine`.
        BehaviorTest::SetUp();
        attachSceneBehavior(values(kSceneBehaviorID, {}));
        scene = scriptOf<SampleSceneBehavior>(engine->behaviors, "Scene Sample");
        auto t = walkerType(values(kWalkerID, {}));
        a = engine->createActorOfType(t, 0, 0, actortest::kLayerID);
        b = engine->createActorOfType(t, 50, 0, actortest::kLayerID);
        wa = scriptOf<SampleWalker>(a->behaviors, "Walker");
        wb = scriptOf<SampleWalker>(b->behaviors, "Walker");
    }
    void TearDown() override {
        // The fixture drops its own references before the base tear-down, so that it does not keep
        // scripts or actors alive while the engine is taken down.
        scene = nullptr;
        wa = wb = nullptr;
        a = b = nullptr;
        BehaviorTest::TearDown();
    }
    // Makes a listener that does nothing but write its name into `heard`, so the order of calls
    // can be compared. Each call makes a new closure, so a test that looks for its listener later
    // has to keep the returned Value. The closure captures `this` and must not be called once the
    // fixture is gone.
    Value note(const std::string& name) {
        return Value(core::Closure::make([this, name](std::span<const Value>) {
            heard.push_back(name);
            return Value();
        }));
    }
};

// Both registrations are made on A, one by B's script and one by the scene script. What decides
// when a registration ends is the script that made it, not the actor it listens to, so the death
// of B removes one and leaves the other.
TEST_F(ScriptMembersTest, RegistrationsOfAnActorsScriptLeaveWithThatActor) {
    // Counted from the starting value, so listeners that the set-up may have left on A do not
    // matter.
    const int before = a->collisionListenerCount;
    const Value byB = note("b"), byScene = note("scene");
    wb->addCollisionListener(a, byB);
    scene->addCollisionListener(a, byScene);
    EXPECT_EQ(a->collisionListenerCount, before + 2);
    EXPECT_TRUE(a->collisionListeners->contains(byB));
    b->die();
    EXPECT_FALSE(a->collisionListeners->contains(byB)) << "B's registration goes with B";
    EXPECT_TRUE(a->collisionListeners->contains(byScene)) << "a scene script's stays until the scene ends";

    // A null actor means the script's own actor for an actor script, the engine for the scene.
    const int engineBefore = engine->whenUpdatedListeners->length();
    const Value own = note("own");
    wa->addWhenUpdatedListener(nullptr, own);
    scene->addWhenDrawingListener(nullptr, note("drawing"));
    EXPECT_TRUE(a->whenUpdatedListeners->contains(own));
    // An unchanged length shows that the walker's null actor was not taken for the engine.
    EXPECT_EQ(engine->whenUpdatedListeners->length(), engineBefore);
    EXPECT_EQ(engine->whenDrawingListeners->length(), 1);
}

TEST_F(ScriptMembersTest, KeyedListsAndBadTargets) {
    core::LogCapture log;
    scene->addKeyStateListener("jump", note("jump"));
    // Adding the first key listener also raises this flag, so the flag and the keyed list have to
    // change together.
    EXPECT_TRUE(engine->hasKeyPressedListeners);
    EXPECT_EQ(engine->whenKeyPressedListeners->get("jump").array()->length(), 1);

    auto t = type(1);
    // Types and groups share one table. A type is filed under its plain ID and a group under its
    // number plus GROUP_OFFSET, so group 4 cannot be mixed up with type 4.
    scene->addActorTypeGroupPositionListener(Value(t->ID), note("type"));
    scene->addActorTypeGroupPositionListener(Value(Actor::GROUP_OFFSET + 4), note("group"));
    EXPECT_TRUE(engine->typeGroupPositionListeners->table.get(t->ID).isArray());
    EXPECT_TRUE(engine->typeGroupPositionListeners->table.get(Actor::GROUP_OFFSET + 4).isArray());
    scene->addActorTypeGroupPositionListener(Value(t), note("wrong"));
    EXPECT_FALSE(engine->typeGroupPositionListeners->table.exists(0)) << "an ActorType is not filed under 0";
    const auto texts = log.texts();
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [](const std::string& s) {
        return s.find("addActorTypeGroupPositionListener needs an actor type ID") != std::string::npos;
    }));

    // The pair (1, "2") puts its list at [1][2], with the text "2" turned into the integer key 2.
    // An empty inner map is made for key 2 at the same time.
    scene->addSceneCollisionListener(Value(1), Value("2"), note("pair"));
    const Value inner = engine->collisionListeners->table.get(1);
    ASSERT_EQ(inner.kind(), core::Kind::IntMap);
    EXPECT_EQ(static_cast<core::IntMap&>(*inner.object()).table.get(2).array()->length(), 1);
    const Value second = engine->collisionListeners->table.get(2);
    ASSERT_EQ(second.kind(), core::Kind::IntMap) << "the second key has its inner map too";
    EXPECT_EQ(static_cast<core::IntMap&>(*second.object()).table.size(), 0u);
    // The reversed pair goes to [2][1], into the map that key 2 got from the call before, and adds
    // nothing to [1][2].
    scene->addSceneCollisionListener(Value(2), Value(1), note("back"));
    EXPECT_EQ(static_cast<core::IntMap&>(*inner.object()).table.get(2).array()->length(), 1)
        << "a map a key already has is kept";
    EXPECT_EQ(static_cast<core::IntMap&>(*second.object()).table.get(1).array()->length(), 1);

    // Cleared so that the exact comparison below sees only the message of the next call.
    log.clear();
    wa->addWhenKilledListener(nullptr, note("x"));
    EXPECT_EQ(log.texts(), std::vector<std::string>{
                               "Script:305: Error in scripts.SampleWalker: Cannot add listener function to null actor."});
    scene->addActorEntersRegionListener(Value(), note("x"));
    EXPECT_EQ(log.texts().back(),
              "Script:305: Error in scripts.SampleSceneBehavior: Cannot add listener function to null region.");
    // The call is accepted in this set-up but adds no listener, so the list stays empty.
    scene->addMultiTouchStartListener(note("touch"));
    EXPECT_EQ(engine->whenMTStartListeners->length(), 0);
}

TEST_F(ScriptMembersTest, PropertyWatchesAndTheirPairs) {
    // Nothing watches `_Speed` yet, so the change is reported to nobody.
    wa->propertyChanged("_Speed", Value(1));
    EXPECT_TRUE(heard.empty());
    // A closure watching two properties that removes itself from one is gone from both, and the
    // closure after it still runs in the same call.
    auto self = std::make_shared<Value>();
    *self = Value(core::Closure::make([this, self](std::span<const Value> args) {
        heard.push_back("pair " + args[0].toText());
        // args[0] is the new value and args[1] the list being called, not a copy. Removing from it
        // shortens the list in the middle of the call, and the same removal has to take the
        // closure out of the `_Items` list as well.
        args[1].array()->remove(*self);
        return Value();
    }));
    // A second property files the one closure under both names and records them as a pair. The
    // null second argument in the calls below makes a watch on `_Speed` alone.
    wa->addPropertyChangeListener("_Speed", Value("_Items"), *self);
    // The throwing watch stands between the one that removes itself and "after", so "after" is
    // heard only if neither a removal nor an error stops the rest of the list.
    wa->addPropertyChangeListener("_Speed", Value(), Value(core::Closure::make([](std::span<const Value>) -> Value {
                                      throw core::ScriptError("watch failed");
                                  })));
    wa->addPropertyChangeListener("_Speed", Value(), note("after"));
    core::LogCapture log;
    wa->propertyChanged("_Speed", Value(3));
    EXPECT_EQ(heard, (std::vector<std::string>{"pair 3", "after"}));
    EXPECT_EQ(log.texts(), std::vector<std::string>{"Script:361: watch failed"});
    EXPECT_EQ(wa->propertyChangeListeners->get("_Items").array()->length(), 0);
    // The pair record goes together with the closure; a leftover entry would keep the closure
    // held.
    EXPECT_EQ(wa->equalityPairs->map.size(), 0u);
    *self = Value();  // the closure no longer holds itself

    wa->clearListeners();
    heard.clear();
    wa->propertyChanged("_Speed", Value(4));
    EXPECT_TRUE(heard.empty());
    // Clearing the listeners does not lower this flag, even though no watch is left.
    EXPECT_TRUE(wa->checkProperties);
}

// The watch maps cleared by name are made again by the next watch; a change with no pair map
// still reaches its closures.
TEST_F(ScriptMembersTest, PropertyWatchesAfterTheirMapsWereClearedByName) {
    // It empties the list it is called with, so it is gone from it afterwards.
    const Value leaving(core::Closure::make([this](std::span<const Value> args) {
        heard.push_back("leaving");
        args[1].array()->items.clear();
        return Value();
    }));
    // Filed under two properties, so there is a pair to look up when the pair map is set to null
    // on the next line.
    wa->addPropertyChangeListener("_Speed", Value("_Items"), leaving);
    core::Registry::set(*wa, "equalityPairs", Value());
    wa->propertyChanged("_Speed", Value(1));
    EXPECT_EQ(heard, std::vector<std::string>{"leaving"});
    // Each map is set to null on its own, with the other one still present, so the next watch has
    // to check and remake them separately.
    for (const char* name : {"propertyChangeListeners", "equalityPairs"}) {
        wa->clearListeners();
        core::Registry::set(*wa, name, Value());
        heard.clear();
        wa->addPropertyChangeListener("_Speed", Value("_Items"), note("watch"));
        // The change is made to the second name of the pair, which shows that the watch was filed
        // under both names in the remade maps.
        wa->propertyChanged("_Items", Value(2));
        EXPECT_EQ(heard, std::vector<std::string>{"watch"}) << name;
    }
}

// Both actors carry a behaviour called "Walker", so the name alone does not tell them apart; the
// script has to go through its own actor's manager.
TEST_F(ScriptMembersTest, DisableThisBehaviorReachesItsOwnManagerOnly) {
    wa->disableThisBehavior();
    EXPECT_FALSE(a->isBehaviorEnabled("Walker"));
    EXPECT_TRUE(b->isBehaviorEnabled("Walker"));
    // For a scene script the same call acts on the scene's behaviours, which the static functions
    // below look up by display name.
    scene->disableThisBehavior();
    EXPECT_FALSE(Script::isBehaviorEnabledForScene("Scene Sample"));
    Script::enableBehaviorForScene("Scene Sample");
    EXPECT_TRUE(Script::isBehaviorEnabledForScene("Scene Sample"));
    EXPECT_TRUE(Script::sceneHasBehavior("Scene Sample"));
    EXPECT_FALSE(Script::sceneHasBehavior("Nothing"));
}

}  // namespace
}  // namespace behaviortest

// The end of an actor's life in the scene: removal, recycling and the scene's end leave nothing
// live pointing at the actor.
#include "engine/models/scene/Layer.h"
#include "physics/dynamics/P2Body.h"
#include "physics/dynamics/P2BodyDef.h"
#include "physics/dynamics/P2World.h"
#include "tests/engine/core/EngineFixture.h"

using namespace plindex;
using core::Value;
using enginetest::EngineTest;

// Drives a started scene through the ways an actor can leave it and checks what still refers to
// the actor afterwards. Each test builds on the engine fixture, whose scene 1 gets one layer
// before the start. Most of them place an actor that is entered in the engine's tables, its layer,
// the physics world and a listener list, then remove it, recycle it or switch scenes. The checks
// read those same places, so an entry left behind in one of them fails the test.
class ActorTablesTest : public EngineTest {
protected:
    core::Ref<Layer> layer = std::make_shared<Layer>(4, "Layer", 0, 1, 1, 1, "normal", nullptr);

    // The layer table has to be in scene 1's facts before start() runs; the base SetUp comes first
    // because scenes is used right after it.
    void SetUp() override {
        EngineTest::SetUp();
        auto table = std::make_shared<ObjectTable<RegularLayer>>();
        table->set(layer->ID, layer);
        scenes->facts_[1].layers = table;
        start();
    }

    /// A live actor of type 7 on the layer, with a body, anchored to the screen and always
    /// simulated (two HUD entries), dying in this step, and with a listener its script filed.
    core::Ref<Actor> placeActor(int id, const Value& listener) {
        auto a = std::make_shared<Actor>();
        a->ID = id;
        a->typeID = 7;
        a->layerID = layer->ID;
        a->isHUD = a->alwaysSimulate = true;
        physics::P2BodyDef def;
        def.type = physics::P2Body::p2_dynamicBody;
        a->body = world().createBody(def);
        // The body gets a plain pointer that does not keep the actor alive, so the body must not
        // outlast the actor with this pointer still set.
        a->body->setUserData(a.get());
        layer->actorContainer->addChild(a);
        ActorTables& t = engine->actorTables;
        t.allActors->set(id, a);
        t.hudActors->set(id, a);
        // The same ID is set twice on purpose: this table can hold two entries for one key, and a
        // removal that took out only the first would leave the actor listed.
        t.hudActors->set(id, a);
        t.disableCollisionList->push(Value(a));
        // The list for type 7 is made only when absent, so a second actor placed in the same test
        // joins the first one's list instead of replacing it.
        for (const auto& m : {t.actorsOfType, t.recycledActorsOfType}) {
            if (!m->table.exists(7)) m->table.set(7, Value(core::Array::make()));
            m->table.get(7).array()->push(Value(a));
        }
        engine->whenUpdatedListeners->push(listener);
        // Filing ties the closure to the list it was pushed to, which is how the actor can later
        // take out its own listener and leave others there.
        a->registerListener(engine->whenUpdatedListeners, listener);
        return a;
    }
    physics::P2World& world() { return *engine->physicsBridge.world; }
    bool typeListHolds(const core::Ref<core::IntMap>& m, const core::Ref<Actor>& a) {
        return m->table.get(7).array()->contains(Value(a));
    }
};

TEST_F(ActorTablesTest, ARemovedActorLeavesEveryLiveTableItsLayerItsListenersAndItsBody) {
    const int bodies = world().getBodyCount();
    auto keep = recorder("other actor's listener");
    // Pushed without being filed with any actor, so the list goes from two listeners to one on
    // removal.
    engine->whenUpdatedListeners->push(keep);
    auto a = placeActor(3, recorder("listener"));
    ASSERT_EQ(world().getBodyCount(), bodies + 1);

    engine->removeActor(a);
    const ActorTables& t = engine->actorTables;
    EXPECT_FALSE(t.allActors->exists(3));
    EXPECT_FALSE(t.hudActors->exists(3)) << "both HUD entries go";
    EXPECT_FALSE(t.disableCollisionList->contains(Value(a)));
    EXPECT_FALSE(typeListHolds(t.actorsOfType, a));
    EXPECT_TRUE(typeListHolds(t.recycledActorsOfType, a)) << "the pool list keeps it until the scene ends";
    EXPECT_EQ(a->parent(), nullptr);
    EXPECT_TRUE(a->destroyed);
    EXPECT_EQ(a->body, nullptr);
    EXPECT_EQ(world().getBodyCount(), bodies);
    EXPECT_EQ(engine->whenUpdatedListeners->length(), 1) << "only the other actor's listener stays";
    EXPECT_EQ(engine->whenUpdatedListeners->get(0), keep);

    engine->removeActor(a);  // a second removal finds nothing left to do
    EXPECT_EQ(engine->whenUpdatedListeners->length(), 1);
}

TEST_F(ActorTablesTest, ARecycledActorIsParkedWithItsBodyOutOfTheSimulation) {
    auto a = placeActor(5, recorder("listener"));
    a->killLeaveScreen = true;
    physics::P2Body* body = a->body;
    engine->recycleActor(a);
    const ActorTables& t = engine->actorTables;
    EXPECT_TRUE(a->recycled);
    EXPECT_FALSE(a->destroyed);
    EXPECT_FALSE(a->killLeaveScreen);
    EXPECT_FALSE(t.allActors->exists(5));
    EXPECT_FALSE(t.hudActors->exists(5));
    EXPECT_TRUE(typeListHolds(t.actorsOfType, a));
    EXPECT_TRUE(typeListHolds(t.recycledActorsOfType, a));
    EXPECT_EQ(a->parent(), nullptr);
    EXPECT_TRUE(engine->whenUpdatedListeners->empty());
    EXPECT_TRUE(a->allListenerReferences->empty()) << "a reused actor's scripts file their listeners anew";
    ASSERT_EQ(a->body, body) << "the body is kept for reuse";
    EXPECT_FALSE(body->isActive());
    EXPECT_FALSE(body->isAwake());

    // The flag is still true from the first recycling, so it is cleared here; otherwise the last
    // check could not tell whether the second call had set it.
    a->recycled = false;
    a->destroy();
    engine->recycleActor(a);
    EXPECT_FALSE(a->recycled) << "a destroyed actor is not parked";
}

TEST_F(ActorTablesTest, TheSceneEndDestroysParkedActorsOnceAndLiveOnesAndForgetsTheTables) {
    auto parked = placeActor(1, recorder("parked"));
    auto live = placeActor(2, recorder("live"));
    // Parking takes this actor out of allActors, so the scene's end has to reach it by way of the
    // type lists.
    engine->recycleActor(parked);
    engine->switchScene(2, nullptr, nullptr);
    frame(10);
    EXPECT_TRUE(parked->destroyed && live->destroyed);
    EXPECT_EQ(parked->body, nullptr);
    EXPECT_EQ(live->body, nullptr);
    EXPECT_TRUE(engine->actorTables.allActors->empty());
    EXPECT_TRUE(engine->actorTables.recycledActorsOfType->table.empty());
}

TEST_F(ActorTablesTest, AnActorOnALayerWithoutContainerIsLookedForInTheDefaultGroup) {
    auto a = std::make_shared<Actor>();
    a->ID = 9;
    a->layerID = 99;
    engine->layerStack.defaultGroup->addChild(a);
    engine->actorTables.allActors->set(9, a);
    core::LogCapture log;
    engine->removeActor(a);
    EXPECT_EQ(log.texts(), (std::vector<std::string>{"Engine:1955: Layer ID: 99 does not exist",
                                                     "Engine:1956: Assuming default group"}));
    EXPECT_EQ(a->parent(), nullptr);
    EXPECT_EQ(a->layerID, 99) << "the actor's layer ID is kept";
}

TEST_F(ActorTablesTest, AParkedActorThatNothingKeepsTakesItsBodyWithIt) {
    const int bodies = world().getBodyCount();
    {
        // This pointer is the only lasting owner, so leaving the block frees the actor, and the
        // body count must then be back at its starting value.
        auto a = std::make_shared<Actor>();
        physics::P2BodyDef def;
        a->body = world().createBody(def);
        a->body->setUserData(a.get());
        engine->recycleActor(a);  // in no pool list: the last holder goes at the end of this block
    }
    EXPECT_EQ(world().getBodyCount(), bodies);
    engine->switchScene(2, nullptr, nullptr);
    frame(10);  // the clean-up walks the world's bodies
    EXPECT_EQ(engine->scene->ID, 2);
}

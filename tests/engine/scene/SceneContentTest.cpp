// What a scene load places: outlines as terrain actors, placed and queued actors, and the
// regions and terrain regions that scripts create.
#include <cmath>
#include <functional>

#include "core/Array.h"
#include "core/IntMap.h"
#include "core/Registry.h"
#include "engine/behavior/Script.h"
#include "engine/models/GameModel.h"
#include "engine/models/actor/Group.h"
#include "engine/models/scene/Region.h"
#include "engine/models/scene/SceneRecords.h"
#include "engine/models/scene/Terrain.h"
#include "engine/scene/SceneFixture.h"
#include "physics/dynamics/P2Body.h"
#include "physics/dynamics/P2Fixture.h"
#include "tests/engine/actor/ActorFixture.h"

using namespace plindex;
using actortest::kLayerID;

namespace {

// Scenes are built from text rather than read from disk: enterScene2() parses the XML, registers
// the result as scene 2, switches to it and runs a frame, after which the tests look at the
// engine's groups, actors and regions.
class SceneContentTest : public actortest::ActorTest {
protected:
    void TearDown() override {
        // The flag is static and would outlast the test that sets it, so it goes back before the
        // base class tears down.
        Engine::NO_PHYSICS = false;
        ActorTest::TearDown();
    }
    /// Makes scene 2 from the scene file text (with the fixture's actor layer), lets `edit` change
    /// it, and enters it.
    void enterScene2(scenetest::SceneXml xml, const std::function<void(Scene&)>& edit = nullptr) {
        auto s = std::make_shared<Scene>(2, "Two");
        s->loadFrom(xml.text(), "assets/data/scene-2.xml", nullptr);
        // The edit runs after parsing and before the switch, so what it adds follows the file's
        // own entries and is there when the scene is loaded.
        if (edit) edit(*s);
        // Scene and layers are both registered under ID 2 before the switch, which is given
        // nothing but that number.
        scenes->scenes[2] = s;
        auto layers = std::make_shared<ObjectTable<RegularLayer>>();
        layers->set(kLayerID, std::make_shared<Layer>(kLayerID, "Actors", 0, 1, 1, 1, "normal", nullptr));
        scenes->facts_[2].layers = layers;
        engine->switchScene(2, nullptr, nullptr);
        frame(10);
        // A fatal assertion in a helper returns from the helper alone; the calling test carries
        // on.
        ASSERT_EQ(engine->scene, s);
    }
    core::Ref<Group> group(int id) { return engine->getGroup(id).as<Group>(); }
};

// Walks the body's linked list of fixtures. A null body also counts 0, so a test expecting 0 has
// to assert the body first.
int fixtureCount(const physics::P2Body* b) {
    int n = 0;
    for (auto* f = b ? b->getFixtureList() : nullptr; f; f = f->getNext()) ++n;
    return n;
}

}  // namespace

TEST_F(SceneContentTest, OutlinesBecomeInvisibleStationaryTerrainOnlyWithPhysics) {
    scenetest::SceneXml xml;
    // The first number is the point count, then come x,y pairs: 4 points, (0,0) (30,0) (30,10)
    // (0,10), placed at pixel (10, 20).
    xml.terrain = R"(<w x="10" y="20" pts="4,0,0,30,0,30,10,0,10"/>)";
    // An outline of no edges still makes its actor, with a body of no fixtures. It is made by
    // name and added to the scene's own list, read by name.
    enterScene2(xml, [](Scene& s) {
        auto edges = core::Array::make();
        const core::Value bare(core::Registry::create("com.plindex.models.scene.Wireframe",
                                                      std::vector<core::Value>{0, 0, 1, 1, core::Value(edges), core::Value()}));
        EXPECT_EQ(core::Registry::get(*bare.object(), "shape").array(), edges.get()) << "the array itself";
        // The push reaches the load only if the lookup by name hands out the scene's own array and
        // not a copy.
        core::Registry::get(s, "wireframes").array()->push(bare);
    });
    auto terrain = group(GameModel::TERRAIN_ID);
    ASSERT_TRUE(terrain);
    ASSERT_EQ(terrain->list->length(), 2);
    // The file's outline was parsed first and is item 0; the one pushed by the edit is item 1.
    auto bare = terrain->list->items[1].as<Actor>();
    ASSERT_TRUE(bare && bare->body);
    EXPECT_EQ(fixtureCount(bare->body), 0);
    auto a = terrain->list->items[0].as<Actor>();
    ASSERT_TRUE(a && a->body);
    EXPECT_EQ(a->name, "Terrain");
    EXPECT_EQ(a->typeID, -1);
    EXPECT_FALSE(a->visible);
    EXPECT_EQ(a->body->getType(), physics::P2Body::p2_staticBody);
    EXPECT_EQ(fixtureCount(a->body), 4) << "every edge of the closed outline";
    for (physics::P2Fixture* f = a->body->getFixtureList(); f; f = f->getNext())
        EXPECT_EQ(f->groupID, GameModel::TERRAIN_ID) << "the body of many shapes: a terrain fixture each";
    // Ten pixels make one physics unit, so (10, 20) becomes (1, 2).
    EXPECT_DOUBLE_EQ(a->body->getPosition().x, 1);
    EXPECT_DOUBLE_EQ(a->body->getPosition().y, 2);

    // Set before the file is parsed again, because the reader also obeys it and then keeps no
    // outlines. Going through scene 1 makes the next switch a real entry into a new scene 2.
    Engine::NO_PHYSICS = true;
    engine->switchScene(1, nullptr, nullptr);
    frame(10);
    enterScene2(xml);
    EXPECT_EQ(group(GameModel::TERRAIN_ID)->list->length(), 0);
    EXPECT_EQ(engine->layerStack.interactiveLayers->length(), 1) << "the layers are still rebuilt";
}

TEST_F(SceneContentTest, PlacedActorsAreCreatedAndStartedQueuedActorsFollow) {
    scenetest::SceneXml xml;
    xml.actors = R"(<a aid="4" x="100" y="50" z="7" a="0" group="9" id="10" c="false"/>
                    <a aid="9" x="200" y="60" z="7" a="0" group="9" id="12" c="false" sx="2" sy="2"/>)";
    // Queued while the first scene is still running; it has to come before the switch that uses up
    // the queue.
    engine->createActorInNextScene(type(1), 30.7, 40.2, kLayerID);
    enterScene2(xml);

    auto placed = engine->getActor(4);
    ASSERT_TRUE(placed);
    EXPECT_EQ(placed->name, "Mode0");
    EXPECT_EQ(placed->groupID, 0) << "the type's group";
    EXPECT_EQ(placed->layerID, kLayerID);
    auto still = engine->getActor(9);
    ASSERT_TRUE(still);
    EXPECT_FALSE(still->handlesCollisions) << "started: an actor without physics stops handling collisions";
    EXPECT_FALSE(engine->actorsToCreate) << "the list lives only through the load";

    // The queued actor's ID is not known beforehand. Since it is made after the placed ones, it is
    // the last actor created.
    auto queued = Script::lastCreatedActor;
    ASSERT_TRUE(queued);
    EXPECT_EQ(queued->typeID, actortest::kTypeOfMode[1]);
    EXPECT_EQ(queued->getX(), 30) << "whole pixels, toward zero";
    EXPECT_GT(queued->ID, 9) << "numbered after the placed actors";
    EXPECT_EQ(engine->actorsToCreateInNextScene->length(), 0);
}

TEST_F(SceneContentTest, ScriptsCreateBoxAndCircleRegionsAndTerrainByTheirCorner) {
    auto box = engine->createBoxRegion(100, 50, 40, 20);
    ASSERT_TRUE(box && box->body);
    EXPECT_EQ(box->regionWidth, 40);
    // The body sits at the centre: (100 + 40 / 2) / 10 = 12 and (50 + 20 / 2) / 10 = 6.
    EXPECT_DOUBLE_EQ(box->body->getPosition().x, 12) << "top-left corner at (100, 50)";
    EXPECT_DOUBLE_EQ(box->body->getPosition().y, 6);
    EXPECT_EQ(engine->getRegion(box->ID), box);

    auto circle = engine->createCircularRegion(0, 0, 8);
    EXPECT_TRUE(circle->isCircle);
    // The argument is a radius in pixels, so the width is the diameter, 2 * 8.
    EXPECT_DOUBLE_EQ(circle->regionWidth, 16);
    EXPECT_EQ(circle->ID, box->ID + 1);

    auto ground = engine->createBoxTerrainRegion(20, 30, 40, 20);
    ASSERT_TRUE(ground->body);
    EXPECT_EQ(ground->groupID, GameModel::TERRAIN_ID);
    // Again the centre: (20 + 20) / 10 and (30 + 10) / 10. No group was passed, so the terrain
    // group applies; the disc below names group 5 and gets it.
    EXPECT_DOUBLE_EQ(ground->body->getPosition().x, 4);
    EXPECT_DOUBLE_EQ(ground->body->getPosition().y, 4);
    EXPECT_FALSE(ground->body->getFixtureList()->isSensor());
    auto disc = engine->createCircularTerrainRegion(0, 0, 16, 5);
    EXPECT_EQ(disc->groupID, 5);
    EXPECT_EQ(engine->getTerrainRegion(disc->ID), disc);
    // The ground and the disc; the box and circle regions made earlier are not counted among
    // terrain regions.
    EXPECT_EQ(engine->getTerrainRegions()->table.size(), 2u);
    EXPECT_TRUE(group(GameModel::REGION_ID)->list->length() == 0) << "with physics regions stay out of the group";

    // Without physics a box region is as large as asked, found through the regions' group.
    Engine::NO_PHYSICS = true;
    auto simple = engine->createBoxRegion(100, 50, 40, 20);
    EXPECT_FALSE(simple->body);
    EXPECT_EQ(simple->regionWidth, 40);
    EXPECT_EQ(simple->regionHeight, 20);
    EXPECT_TRUE(group(GameModel::REGION_ID)->list->contains(core::Value(simple)));
}

// Regions and terrain regions: enter and exit events, the engine's tables, sizes, placement and
// resizing, with and without the physics world.
#include <cmath>

#include "core/IntMap.h"
#include "core/Registry.h"
#include "core/ScriptError.h"
#include "engine/models/GameModel.h"
#include "engine/core/Engine.h"
#include "engine/models/scene/Region.h"
#include "engine/models/scene/SceneRecords.h"
#include "engine/models/scene/Terrain.h"
#include "engine/core/EngineFixture.h"
#include "physics/collision/shapes/P2CircleShape.h"
#include "physics/collision/shapes/P2PolygonShape.h"
#include "physics/dynamics/P2Body.h"
#include "physics/dynamics/P2Fixture.h"
#include "physics/dynamics/P2World.h"
#include "platform/geom/Rectangle.h"
#include "tests/engine/actor/ActorFixture.h"
#include "tests/engine/input/InputLoopFixture.h"

using namespace plindex;
using enginetest::EngineTest;

namespace {

// A box given by half its width and height in physics units, with its centre moved to cx along x.
// One unit is 10 scene pixels in these tests, so box(2, 1) is 40 x 20 pixels.
std::shared_ptr<physics::P2Shape> box(double hx, double hy, double cx = 0) {
    auto s = std::make_shared<physics::P2PolygonShape>();
    s->setAsBox(hx, hy);
    for (int i = 0; i < s->m_vertexCount; ++i) s->m_vertices[size_t(i)].x += cx;
    return s;
}

// An actor with nothing but a number. The engine does not know it until a test puts it in the
// engine's tables.
core::Ref<Actor> actor(int id) {
    auto a = std::make_shared<Actor>();
    a->ID = id;
    return a;
}

/// Fixtures of a body: (is sensor, shape kind).
std::vector<std::pair<bool, int>> fixtures(const physics::P2Body* body) {
    std::vector<std::pair<bool, int>> out;
    // A null body gives an empty list, so a test can compare the result without checking the body
    // first.
    for (auto* f = body ? body->getFixtureList() : nullptr; f; f = f->getNext())
        out.emplace_back(f->isSensor(), f->m_shape->m_type);
    return out;
}

class RegionTest : public EngineTest {
protected:
    core::LogCapture log;
    /// A region whose events land in `events` as "enter <ID>" and "exit <ID>".
    core::Ref<Region> watched() {
        // No shapes and no game data: the tests using it call the region's methods directly.
        auto r = std::make_shared<Region>(0, 0, ShapeList{}, nullptr);
        for (auto* list : {&r->whenActorEntersListeners, &r->whenActorExitsListeners}) {
            // One loop serves both lists, so the address of the list decides which word its events
            // get.
            const std::string kind = list == &r->whenActorEntersListeners ? "enter " : "exit ";
            (*list)->push(core::Value(core::Closure::make([this, kind](std::span<const core::Value> a) {
                events.push_back(kind + std::to_string(a[0].as<Actor>()->ID));
                return core::Value();
            })));
        }
        return r;
    }
};

}  // namespace

TEST_F(RegionTest, EventsOfOneStep) {
    struct Case {
        const char* what;
        std::vector<std::string> calls;  // "+N" adds actor N, "-N" removes it
        std::vector<std::string> expected;
    } cases[] = {
        {"entering twice", {"+1", "+1"}, {"enter 1"}},
        {"leaving without being inside", {"-1"}, {}},
        {"entering and leaving", {"+1", "-1"}, {"enter 1", "exit 1"}},
        {"most recent first, enters before exits", {"+1", "+2", "-1"}, {"enter 2", "enter 1", "exit 1"}},
        {"an unnumbered actor", {"+-1"}, {}},
    };
    for (auto& c : cases) {
        auto r = watched();
        std::map<int, core::Ref<Actor>> actors;
        for (auto& call : c.calls) {
            // Dropping the first character leaves the number: "+2" adds actor 2, and "+-1" adds an
            // actor whose ID is -1.
            const int id = std::stoi(call.substr(1));
            // The map entry is null on first use and is filled once, so repeated calls with one
            // number pass the same actor object, as a real actor would be.
            auto& a = actors[id];
            if (!a) a = actor(id);
            call[0] == '+' ? r->addActor(a) : r->removeActor(a);
        }
        // Adding and removing just note the change; the listeners run in innerUpdate. Clearing
        // here leaves exactly the events of that update.
        events.clear();
        r->innerUpdate(10, true);
        EXPECT_EQ(events, c.expected) << c.what;
    }

    auto r = watched();
    auto a = actor(4);
    r->addActor(a);
    r->innerUpdate(10, true);
    events.clear();
    // The actor was inside at the end of the last step and is inside at the end of this one, so
    // the two changes cancel out and neither event is sent.
    r->removeActor(a);
    r->addActor(a);
    r->innerUpdate(10, true);
    EXPECT_TRUE(events.empty()) << "leaving and coming back within one step";
    EXPECT_TRUE(r->containsActor(a));
    r->removeActor(a);
    r->removeActor(a);
    r->innerUpdate(10, true);
    EXPECT_EQ(events, std::vector<std::string>{"exit 4"}) << "one exit however often it is reported";
}

TEST_F(RegionTest, TheEngineBuildsAndKeepsTheScenesRegions) {
    auto defs = std::make_shared<ObjectTable<RegionDef>>();
    defs->set(3, std::make_shared<RegionDef>(ShapeList{box(2, 1)}, 3, "Door", 2.0, 3.0));
    defs->set(7, std::make_shared<RegionDef>(ShapeList{std::make_shared<physics::P2CircleShape>(1.6)}, 7, "Round", 0, 0));
    // The definitions must be in the scene's facts before start, which builds the regions from
    // them.
    scenes->facts_[1].regions = defs;
    start();
    ASSERT_EQ(engine->regions->size(), 2u);
    auto door = engine->getRegion(3);
    ASSERT_TRUE(door);
    EXPECT_EQ(door->name, "Door");
    // Half sizes of 2 and 1 make a box of 4 x 2 units, and at 10 pixels a unit that is 40 x 20.
    EXPECT_EQ(door->regionWidth, 40);
    EXPECT_EQ(door->regionHeight, 20);
    EXPECT_EQ(door->realX, 40) << "2.0 x 10 + 20";
    EXPECT_EQ(door->realY, 40) << "3.0 x 10 + 10";
    ASSERT_TRUE(door->body);
    // The body sits at the centre of the region in physics units: 40 pixels / 10 = 4.
    EXPECT_DOUBLE_EQ(door->body->getPosition().x, 4);
    // A region's fixture is a sensor: it reports overlaps but does not push bodies away.
    EXPECT_EQ(fixtures(door->body), (std::vector<std::pair<bool, int>>{{true, physics::P2Shape::e_polygonShape}}));
    auto round = engine->getRegion(7);
    EXPECT_TRUE(round->isCircle);
    // A circle's width is its diameter: 2 x 1.6 x 10 = 32.
    EXPECT_DOUBLE_EQ(round->regionWidth, 32);
    // The next number is one above the highest in use, 7 + 1 = 8. It is neither the count of
    // regions nor the first gap.
    EXPECT_EQ(engine->nextRegionID(), 8);

    auto extra = std::make_shared<Region>(0, 0, ShapeList{box(1, 1)}, nullptr);
    engine->addRegion(extra);
    // The engine assigns the number when the region is added, so the caller need not choose one.
    EXPECT_EQ(extra->ID, 8);

    // An actor the engine no longer knows leaves the table without an event.
    auto gone = actor(50);
    door->addActor(gone);
    frame(10);
    EXPECT_FALSE(door->containedActors->table.exists(50));

    log.clear();
    engine->removeRegion(3);
    EXPECT_FALSE(engine->getRegion(3));
    EXPECT_TRUE(door->destroyed);
    // The test still holds the removed region, but asking about it answers false and logs one
    // line.
    EXPECT_FALSE(engine->isInRegion(gone, door));
    EXPECT_EQ(log.texts(), std::vector<std::string>{"Engine:3840: Region does not exist."});
    engine->removeRegion(99);  // nothing there: nothing happens
}

TEST_F(RegionTest, WithoutPhysicsRegionsUseTheirBoundsAndDropActorsThatLeft) {
    // The mode must be set before start, as regions get a body or not when the scene is built. It
    // is set back at the end because it would carry over into later tests.
    enginetest::TestSettings_physicsMode(1);
    auto defs = std::make_shared<ObjectTable<RegionDef>>();
    // With no shapes the size comes from the rectangle, 40 x 20. The position is still in physics
    // units: (10, 5) becomes (100, 50) in pixels.
    defs->set(0, std::make_shared<RegionDef>(ShapeList{}, 0, "Box", 10.0, 5.0, 0,
                                             std::make_shared<platform::Rectangle>(0, 0, 40, 20)));
    scenes->facts_[1].regions = defs;
    start();
    auto r = engine->getRegion(0);
    ASSERT_TRUE(r);
    EXPECT_FALSE(r->body);
    EXPECT_EQ(r->regionWidth, 40);
    // Here the position stays at the left edge, 10 x 10 = 100. With a body, half the width would
    // be added to reach the centre.
    EXPECT_EQ(r->realX, 100) << "kept where the constructor put it";
    auto inside = actor(1);
    // The actor's box runs from (110, 55) to (114, 59), well inside the region from (100, 50) to
    // (140, 70).
    inside->colX = 110, inside->colY = 55, inside->cacheWidth = inside->cacheHeight = 4;
    // The actor has to be in the engine's table, since a region drops an unknown actor without an
    // event and no exit would be counted.
    engine->actorTables.allActors->set(1, inside);
    r->addActor(inside);
    r->whenActorExitsListeners->push(recorder("exit"));
    frame(10);
    EXPECT_TRUE(r->containsActor(inside));
    inside->colX = 140;  // touching the right edge is outside
    frame(10);
    EXPECT_FALSE(r->containsActor(inside));
    EXPECT_EQ(count("exit"), 1) << "the exit comes in the update that notices it";
    r->setRegionSize(80, 80);
    EXPECT_EQ(r->regionWidth, 40) << "without a body the size stays";
    enginetest::TestSettings_physicsMode(0);
}

TEST_F(RegionTest, TerrainSizesPlacementAndResizing) {
    start();
    auto one = std::make_shared<Terrain>(0, 0, ShapeList{box(2, 1)}, 3);
    EXPECT_EQ(one->getWidth(), 40);
    EXPECT_EQ(one->getHeight(), 20);
    EXPECT_EQ(one->getFillColor(), 0);
    // The location is the top-left corner, so the centre lies half the size further on, at (20,
    // 10).
    one->setLocation(0, 0);
    EXPECT_EQ(one->realX, 20);
    EXPECT_EQ(one->realY, 10);
    // Unlike a region, terrain has a fixture that is not a sensor, so bodies collide with it.
    EXPECT_EQ(fixtures(one->body), (std::vector<std::pair<bool, int>>{{false, physics::P2Shape::e_polygonShape}}));

    // The boxes span -2 to 0 and 0 to 2, together 4 units or 40 pixels.
    auto pair = std::make_shared<Terrain>(0, 0, ShapeList{box(1, 1, -1), box(1, 1, 1)}, 3);
    EXPECT_EQ(pair->getWidth(), 40) << "the common box of both";
    // 2 x 1.625 x 10 = 32.5.
    auto odd = std::make_shared<Terrain>(0, 0, ShapeList{box(1.625, 1)}, 3);
    EXPECT_EQ(odd->getWidth(), 33) << "32.5 rounds up";

    // Behind a polygon every shape must be one: a circle there is the cast error, and the world
    // keeps no body of the terrain that was not made (nor of a region).
    const int bodies = engine->physicsBridge.world->getBodyCount();
    const ShapeList mixed{box(1, 1), std::make_shared<physics::P2CircleShape>(3)};
    // The check happens while the object is being built, so the caller never gets a half-made one.
    // The body count after both throws shows that nothing stayed behind in the world.
    EXPECT_THROW(std::make_shared<Terrain>(0, 0, mixed, 3), core::CastError);
    EXPECT_THROW(std::make_shared<Region>(0, 0, mixed, nullptr), core::CastError);
    EXPECT_EQ(engine->physicsBridge.world->getBodyCount(), bodies);

    auto round = std::make_shared<Terrain>(0, 0, ShapeList{std::make_shared<physics::P2CircleShape>(1.6)}, 3);
    EXPECT_TRUE(round->isCircle);
    EXPECT_DOUBLE_EQ(round->getWidth(), 32);
    round->setLocation(0, 0);
    // From 32 to 20 the size changes by -12, so the corner goes from 0 to -6 and the centre ends
    // at -6 + 10 = 4. The new fixture's radius is 20 / 2 / 10 = 1 unit.
    round->setRegionDiameter(20);
    EXPECT_DOUBLE_EQ(round->regionWidth, 20);
    EXPECT_DOUBLE_EQ(round->realX - round->regionWidth / 2, -6) << "the corner moves by half the change of size";
    auto fs = fixtures(round->body);
    ASSERT_EQ(fs.size(), 1u);
    EXPECT_FALSE(fs[0].first) << "a resized terrain stays solid";
    EXPECT_DOUBLE_EQ(round->body->getFixtureList()->m_shape->m_radius, 1);

    // Resizing keeps the top-left corner as `getX` and `getY` give it: in whole pixels.
    one->setLocation(0.3, 0.3);
    // The size goes from 40 x 20 to 60 x 60. Across, the corner at 0 moves by 20 / 2 = 10 and the
    // centre is 30 further, at 40. Down, it moves by 40 / 2 = 20, which puts the centre at 50.
    one->setRegionSize(60, 60);
    EXPECT_DOUBLE_EQ(one->realX, 40) << "the corner at 0, moved by half the change of width";
    EXPECT_DOUBLE_EQ(one->realY, 50);
    EXPECT_DOUBLE_EQ(one->body->getPosition().x, 4);
    // Resetting goes back to the size of the original shapes, and the fixture made for it must be
    // solid like the first.
    one->resetSize();
    EXPECT_EQ(one->getWidth(), 40);
    EXPECT_EQ(fixtures(one->body), (std::vector<std::pair<bool, int>>{{false, physics::P2Shape::e_polygonShape}}));
}

TEST_F(RegionTest, TerrainWithoutPhysicsHasNoBodyAndIsSafe) {
    // Set before the terrain is made, because the constructor decides whether there is a body. The
    // flag is static, so the end of the test turns it off again for the tests that follow.
    Engine::NO_PHYSICS = true;
    auto t = std::make_shared<Terrain>(1, 1, ShapeList{box(2, 1)}, 3);
    EXPECT_FALSE(t->body);
    // The width is still worked out from the shapes, but with no body to rebuild, the resize
    // changes nothing.
    EXPECT_EQ(t->getWidth(), 40);
    t->setRegionSize(10, 10);
    EXPECT_EQ(t->getWidth(), 40);
    Engine::NO_PHYSICS = false;
}

TEST_F(RegionTest, ScriptsCreateRegionsAndTerrainFromPhysicsShapes) {
    start();
    const core::Value one = core::box(box(2, 1));
    const core::Value two = core::Value(core::Array::make({core::box(box(1, 1, -1)), core::box(box(1, 1, 1))}));
    // Calls go through the registry with boxed values, the way a script makes them, so argument
    // conversion and left-out trailing arguments are tested as well.
    auto call = [this](const char* name, std::vector<core::Value> args) {
        return core::Registry::call(*engine, name, args).object();
    };

    auto r = std::dynamic_pointer_cast<Region>(call("createRegion", {3, 4, one}));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->regionWidth, 40);
    // 3 units x 10 = 30.
    EXPECT_EQ(r->realX, 30) << "without offset (x, y) is the centre";
    EXPECT_EQ(engine->getRegion(r->ID), r);
    auto cornered = std::dynamic_pointer_cast<Region>(call("createRegion", {3, 4, one, true}));
    // The corner is at (30, 40), so half of 40 x 20 puts the centre at (30 + 20, 40 + 10).
    EXPECT_EQ(cornered->realX, 50) << "with offset (x, y) is the top-left corner";
    EXPECT_EQ(cornered->realY, 50);
    auto pair = std::dynamic_pointer_cast<Region>(call("createRegion", {0, 0, two}));
    EXPECT_EQ(pair->regionWidth, 40) << "an array of shapes makes one region of all of them";
    // The shapes are not merged: the one body carries a fixture for each of them.
    EXPECT_EQ(fixtures(pair->body).size(), 2u);

    auto t = std::dynamic_pointer_cast<Terrain>(call("createTerrainRegion", {0, 0, one}));
    ASSERT_TRUE(t);
    // Without a fifth argument the terrain joins the general terrain group; the call with 4 below
    // picks its own.
    EXPECT_EQ(t->groupID, GameModel::TERRAIN_ID);
    EXPECT_TRUE(t->isTerrainRegion);
    EXPECT_EQ(engine->getTerrainRegion(t->ID), t);
    EXPECT_EQ(std::dynamic_pointer_cast<Terrain>(call("createTerrainRegion", {0, 0, two, true, 4}))->groupID, 4);

    // An object that is not a shape is refused, and so is an array that begins with a valid shape
    // but holds a number after it.
    EXPECT_THROW(call("createRegion", {0, 0, core::Value(actor(1))}), core::CastError);
    EXPECT_THROW(call("createTerrainRegion", {0, 0, core::Value(core::Array::make({one, core::Value(2)}))}),
                 core::CastError);
}

namespace {
using RegionMouseTest = inputtest::InputLoop;
}  // namespace

TEST_F(RegionMouseTest, MouseStatesOverARegionThroughTheHeadlessInput) {
    core::Ref<Region> r = engine->createBoxRegion(100, 50, 40, 20);
    std::vector<int> states;
    // The listener runs in each of the eight steps, also while the pointer is elsewhere, so the
    // list has one state per frame.
    r->mouseOverListeners->push(core::Value(core::Closure::make([&](std::span<const core::Value> a) {
        states.push_back(a[0].toInt());
        return core::Value();
    })));
    using K = platform::InputEvent::Kind;
    auto at = [](K kind, double x, double y) { return platform::InputEvent::mouse(kind, x, y); };
    // A step reads the position the previous step ended with, and the buttons of its own frame.
    runFrame(10, {at(K::MouseMove, 100, 50)});  // the top-left corner is inside
    runFrame(10);
    runFrame(10, {at(K::MouseDown, 120, 60)});
    runFrame(10);
    runFrame(10, {at(K::MouseUp, 139, 69)});
    runFrame(10, {at(K::MouseMove, 140, 60)});  // the right edge is outside
    runFrame(10);
    runFrame(10);
    // One state a frame: 0 while the pointer is outside, 1 on entering at the corner, 3 on the
    // press, 4 while held, 5 on the release, 2 for merely being over the region, -1 on leaving and
    // 0 outside again. The move to x 140 shows one frame late because a step reads the earlier
    // position.
    EXPECT_EQ(states, (std::vector<int>{0, 1, 3, 4, 5, 2, -1, 0}));

    // Scene pixels: the stage position less the camera offset, over the game's scale.
    states.clear();
    Engine::SCALE = 2;
    Engine::cameraX = -100;  // the view's left edge at scene x 50
    // Across, (120 + 100) / 2 = 110, and down, 110 / 2 = 55. This step still reads the old pointer
    // at (140, 60), which is now scene (120, 30) and above the region, so its state is 0.
    runFrame(10, {at(K::MouseMove, 120, 110)});  // scene (110, 55)
    runFrame(10, {at(K::MouseMove, 180, 110)});  // scene (140, 55): the right edge again
    runFrame(10);
    EXPECT_EQ(states, (std::vector<int>{0, 1, -1}));
}

namespace {
using TerrainBodyTest = actortest::ActorTest;
}  // namespace

TEST_F(TerrainBodyTest, ABodyFallingOntoTerrainComesToRestOnIt) {
    engine->physicsBridge.world->setGravity(physics::P2Vec2(0, 20));
    // The actor's fixtures (group 3) meet the terrain's group.
    actortest::setGroupsMeet(3, 3);
    // Group 3 must be allowed to meet the terrain's group, or the falling actor would pass through
    // the ground.
    actortest::setGroupsMeet(3, GameModel::TERRAIN_ID);
    // The ground's top edge is at y 100 and it reaches from x 50 to 250. The actor spawns above
    // it, with 50 pixels to fall.
    core::Ref<Terrain> ground = engine->createBoxTerrainRegion(50, 100, 200, 20);
    core::Ref<Actor> body = spawn(0, 100, 40);  // its 20 x 10 box ends at y 50
    for (int i = 0; i < 300; ++i) step();
    // The actor's top edge plus its height is its bottom edge. A pixel of tolerance allows for the
    // small gap or overlap a physics solver leaves at a contact.
    EXPECT_NEAR(body->getY(false) + body->getHeight(), 100, 1) << "resting on the terrain's top";
    // Being near the ground is not enough, as the actor could be passing through; a speed near 0
    // shows that it has come to rest.
    EXPECT_NEAR(body->getYVelocity(), 0, 1e-3);
    EXPECT_EQ(ground->getY(true), 100) << "the terrain does not move";
}

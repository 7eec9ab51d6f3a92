// Script statics of tiles: queries, placing and removing tiles with their collision, and the tile
// a collision touched.
#include <gtest/gtest.h>

#include <cmath>

#include "core/Log.h"
#include "core/Native.h"
#include "core/Registry.h"
#include "core/ScriptError.h"
#include "core/StrMap.h"
#include "engine/behavior/Script.h"
#include "engine/models/GameModel.h"
#include "engine/models/scene/Tile.h"
#include "engine/models/collision/Grid.h"
#include "engine/models/scene/TileLayer.h"
#include "engine/models/scene/Tileset.h"
#include "engine/physics/PhysicsNatives.h"
#include "engine/utils/Utils.h"
#include "physics/collision/shapes/P2PolygonShape.h"
#include "physics/dynamics/P2World.h"
#include "tests/engine/collision/CollisionFixture.h"

namespace enginetest {
void TestSettings_physicsMode(int mode);
}

using namespace plindex;
using core::Value;

namespace {

constexpr int kW = 16, kH = 8;  // the scene's tiles: 16 x 8 pixels
constexpr int kGround = 3, kDeco = 4;
constexpr int kTileset = 40;
enum TileID { kPlain = 0, kRock = 1, kAnimated = 2, kSlope = 3, kOdd = 4 };

/// The collision scene with two more tile layers, "Ground" (3) and "Deco" (4), of 30 x 40 cells,
/// a tile set "Blocks" (40) of a plain, a solid, an animated and a sloped tile and one whose
/// collision ID is -2 (a shape ID of no shape, but not -1), and the tiles' shapes: a full 32 x 32 box (1) and a slope rising to the right (2). Group 0 collides with the
/// terrain. The parameter runs it without physics.
class ScriptTiles : public collisiontest::CollisionTest {
protected:
    core::Ref<Layer> ground, deco;
    core::Ref<Tileset> set;

    void SetUp() override {
        CollisionTest::SetUp();
        core::Ref<GameModel> model = GameModel::get();
        auto box = std::make_shared<physics::P2PolygonShape>();
        box->setAsOrientedBox(1.6, 1.6, physics::P2Vec2(1.6, 1.6), 0);
        model->shapes->table.set(1, core::ConvOf<std::shared_ptr<physics::P2PolygonShape>>::to(box));
        auto slope = std::make_shared<physics::P2PolygonShape>();
        const physics::P2Vec2 pts[] = {physics::P2Vec2(0, 3.2), physics::P2Vec2(3.2, 0), physics::P2Vec2(3.2, 3.2)};
        slope->setAsVector(pts, 3);
        model->shapes->table.set(2, core::ConvOf<std::shared_ptr<physics::P2PolygonShape>>::to(slope));
        actortest::setGroupsMeet(0, 1);

        set = std::make_shared<Tileset>(kTileset, -1, "Blocks", 4, 1, kW, kH, std::vector<core::Ref<Tile>>{});
        auto tile = [this](int id, int col, const std::string& data, std::vector<int> durations) {
            return std::make_shared<Tile>(id, col, data, id, std::move(durations), nullptr, nullptr, set);
        };
        set->tiles = {tile(kPlain, -1, "grass", {0}), tile(kRock, 1, "rock", {0}),
                      tile(kAnimated, -1, "water", {100, 100}), tile(kSlope, 2, "slope", {0}),
                      tile(kOdd, -2, "odd", {0})};
        set->tiles[kAnimated]->pixels = std::make_shared<platform::BitmapData>(2 * kW, kH, true, 0xFF0000FFu);
        Data::get()->resources.set(kTileset, set);
        Data::get()->resourceMap->set("Blocks", Value(set));
        Data::get()->resourceMap->set("Hero", Value(sprite));
        engine->layerStack.tileUpdated = false;
    }

    void addLayers(ObjectTable<RegularLayer>& layers) override {
        const core::Ref<Scene>& scene = scenes->scenes[1];
        scene->tileWidth = kW;
        scene->tileHeight = kH;
        auto make = [&](int id, const std::string& name) {
            auto tiles = std::make_shared<TileLayer>(id, 0, scene, 30, 40);
            tiles->grid = std::make_shared<Grid>(30 * kW, 40 * kH, kW, kH);
            auto l = std::make_shared<Layer>(id, name, id - 1, 1, 1, 1, "normal", tiles);
            layers.set(id, l);
            return l;
        };
        ground = make(kGround, "Ground");
        deco = make(kDeco, "Deco");
    }

    static void put(int row, int col, int tileID, const std::string& layerName = "Ground") {
        Script::setTileAt(row, col, 1, layerName, kTileset, tileID);
    }
    int dynamicTileCount() const { return int(engine->layerStack.dynamicTiles->size()); }
    core::Ref<Actor> dynamicTile(const std::string& key) const {
        return engine->layerStack.dynamicTiles->get(key).as<Actor>();
    }
};

TEST_F(ScriptTiles, Queries) {
    put(1, 2, kRock);
    put(1, 2, kPlain, "Deco");
    put(3, 3, kPlain, "Deco");

    EXPECT_EQ(Script::getTilePosition(Value(0), Value(47)), 2);
    EXPECT_EQ(Script::getTilePosition(Value(1), Value(-1)), -1);
    EXPECT_EQ(Script::getTilePosition(Value(1), Value(47)), 5) << "rows are 8 pixels";
    EXPECT_EQ(Script::getTilePosition(Value("0"), Value(47)), 5) << "only the number 0 means columns";
    EXPECT_EQ(Script::getTilePosition(Value(), Value(47)), 5);
    EXPECT_EQ(Script::getTilePosition(Value(0), Value()), 0);

    EXPECT_EQ(Script::getTileLayerAt(1, "Ground"), ground->tiles);
    EXPECT_FALSE(Script::getTileLayerAt(1, "Nothing"));
    EXPECT_EQ(Script::getTilesetIDByName("Blocks"), kTileset);
    EXPECT_EQ(Script::getTilesetIDByName("Hero"), -1) << "a resource of another kind";
    EXPECT_EQ(Script::getTilesetIDByName("Nothing"), -1);

    EXPECT_EQ(Script::getTileAt(1, 2, 0, "3"), set->tiles[kRock]);
    EXPECT_EQ(Script::getTileAt(1.9, 2.9, 0, "3"), set->tiles[kRock]) << "rows and columns are truncated";
    EXPECT_TRUE(Script::tileExistsAt(1, 2, 1, "Ground"));
    EXPECT_EQ(Script::getTileIDAt(1, 2, 1, "Ground"), kRock);
    EXPECT_EQ(Script::getTileColIDAt(1, 2, 1, "Ground"), 1);
    EXPECT_EQ(Script::getTileDataAt(1, 2, 1, "Ground"), "rock");
    EXPECT_EQ(Script::getTilesetIDAt(1, 2, 1, "Ground"), kTileset);
    // Empty cells, cells outside the grid and unknown layers.
    for (auto [row, col, ref] : {std::tuple{0, 0, "Ground"}, {-1, 2, "Ground"}, {1, 30, "Ground"}, {1, 2, "None"}}) {
        EXPECT_FALSE(Script::getTileAt(row, col, 1, ref)) << row << "," << col << " " << ref;
        EXPECT_FALSE(Script::tileExistsAt(row, col, 1, ref));
        EXPECT_FALSE(Script::tileCollisionAt(row, col, 1, ref));
        EXPECT_EQ(Script::getTileIDAt(row, col, 1, ref), -1);
        EXPECT_EQ(Script::getTileColIDAt(row, col, 1, ref), -1);
        EXPECT_EQ(Script::getTileDataAt(row, col, 1, ref), "");
        EXPECT_EQ(Script::getTilesetIDAt(row, col, 1, ref), -1);
    }
    // Collision: a real reference asks its layer only, the ID -1 every tile layer.
    EXPECT_TRUE(Script::tileCollisionAt(1, 2, 1, "Ground"));
    EXPECT_FALSE(Script::tileCollisionAt(1, 2, 1, "Deco"));
    EXPECT_TRUE(Script::tileCollisionAt(1, 2, 0, "-1"));
    EXPECT_FALSE(Script::tileCollisionAt(3, 3, 0, "-1")) << "a tile without a collision shape";
    // Only the ID -1 means no shape.
    put(3, 3, kOdd);
    EXPECT_TRUE(Script::tileCollisionAt(3, 3, 1, "Ground"));
    EXPECT_TRUE(Script::tileCollisionAt(3, 3, 0, "-1"));
}

TEST_F(ScriptTiles, PlacingTilesRedrawsAndKeepsAnimatedTilesOnce) {
    core::Array& animated = *engine->layerStack.animatedTiles;
    const int before = animated.length();
    put(0, 0, kAnimated);
    put(0, 1, kAnimated);
    EXPECT_EQ(animated.length(), before + 1);
    EXPECT_TRUE(engine->layerStack.tileUpdated);

    // A tile ID outside the set empties the cell and still redraws.
    engine->layerStack.tileUpdated = false;
    put(0, 0, 99);
    EXPECT_FALSE(Script::tileExistsAt(0, 0, 1, "Ground"));
    EXPECT_TRUE(engine->layerStack.tileUpdated);

    // Removing from an empty cell, an unknown layer or tileset change nothing.
    engine->layerStack.tileUpdated = false;
    Script::removeTileAt(0, 0, 1, "Ground");
    Script::setTileAt(0, 1, 1, "Nothing", kTileset, kRock);
    core::LogCapture log;
    Script::setTileAt(0, 1, 1, "Ground", 999, kRock);
    EXPECT_EQ(log.texts(), std::vector<std::string>{"Script:0: setTileAt: no tileset 999"});
    EXPECT_FALSE(engine->layerStack.tileUpdated);
    EXPECT_EQ(Script::getTileIDAt(0, 1, 1, "Ground"), kAnimated);
    EXPECT_THROW(Script::setTileAt(0, 1, 1, "Ground", actortest::kSpriteID, 0), core::CastError);
}

TEST_F(ScriptTiles, DynamicTilesCarryABodyUntilRemoved) {
    // A floor of four solid tiles under a falling box.
    for (int col = 4; col < 8; ++col) put(24, col, kRock);
    ASSERT_EQ(dynamicTileCount(), 4);
    core::Ref<Actor> tile = dynamicTile("ID-64-192-3");
    ASSERT_TRUE(tile) << "keys print whole pixels without a decimal point";
    EXPECT_EQ(tile->ID, Utils::INTEGER_MAX);
    EXPECT_EQ(tile->name, "Terrain");
    EXPECT_FALSE(tile->visible);
    EXPECT_EQ(tile->getGroupID(), GameModel::TERRAIN_ID);
    EXPECT_EQ(tile->parent(), ground->actorContainer.get());

    core::Ref<Actor> box = make(actortest::kTypeOfMode[0], 80, 150);
    step(200);
    const double resting = box->getY();
    EXPECT_GT(resting, 170) << "it fell";
    EXPECT_LT(resting, 192) << "and rests on the tiles";
    EXPECT_NEAR(box->getYVelocity(), 0, 0.5);

    for (int col = 4; col < 8; ++col) Script::removeTileAt(24, col, 1, "Ground");
    EXPECT_EQ(dynamicTileCount(), 0);
    EXPECT_TRUE(tile->destroyed);
    step(30);
    EXPECT_GT(box->getY(), resting + 2) << "it falls through once the tiles are gone";

    // A floor set again further down catches it.
    for (int col = 4; col < 8; ++col) put(30, col, kRock);
    step(200);
    EXPECT_GT(box->getY(), 220);
    EXPECT_LT(box->getY(), 240);
    EXPECT_NEAR(box->getYVelocity(), 0, 0.5);
}

TEST_F(ScriptTiles, PlacingOverATileReplacesItsCollision) {
    physics::P2World& world = *engine->physicsBridge.world;
    const int bodies = world.getBodyCount();
    put(5, 5, kRock);
    core::Ref<Actor> first = dynamicTile("ID-80-40-3");
    ASSERT_TRUE(first);
    put(5, 5, kRock);
    EXPECT_TRUE(first->destroyed) << "the earlier terrain actor goes";
    EXPECT_EQ(dynamicTileCount(), 1);
    EXPECT_EQ(world.getBodyCount(), bodies + 1);
    put(5, 5, kPlain);
    EXPECT_EQ(dynamicTileCount(), 0) << "a tile without a shape leaves no wall behind";
    EXPECT_EQ(world.getBodyCount(), bodies);

    // A solid tile the scene placed has no dynamic tile: removing it removes only its image.
    put(6, 6, kRock);
    ground->tiles->setTileAt(5, 5, set->tiles[kRock]);
    Script::removeTileAt(5, 5, 1, "Ground");
    EXPECT_FALSE(Script::tileExistsAt(5, 5, 1, "Ground"));
    EXPECT_EQ(dynamicTileCount(), 1);
    EXPECT_TRUE(engine->layerStack.tileUpdated);
}

// Inside a walk of the physics (the world locked) a solid tile, which needs a dynamic tile, is
// refused with a script error before the cell changes; a tile without a shape goes in.
TEST_F(ScriptTiles, ASolidTilePlacedInALockedWorldChangesNothing) {
    put(5, 5, kRock);
    const core::Ref<Actor> rock = dynamicTile("ID-80-40-3");
    ASSERT_TRUE(rock);
    engine->layerStack.tileUpdated = false;
    insideQuery([&] {
        EXPECT_THROW(put(5, 5, kSlope), core::ScriptError);
        EXPECT_THROW(put(6, 6, kRock), core::ScriptError);
        EXPECT_EQ(Script::getTileIDAt(5, 5, 1, "Ground"), kRock);
        EXPECT_FALSE(rock->destroyed);
        EXPECT_EQ(dynamicTile("ID-80-40-3"), rock);
        EXPECT_FALSE(Script::tileExistsAt(6, 6, 1, "Ground"));
        EXPECT_EQ(dynamicTileCount(), 1);
        EXPECT_FALSE(engine->layerStack.tileUpdated);
        put(7, 7, kPlain);
        EXPECT_EQ(Script::getTileIDAt(7, 7, 1, "Ground"), kPlain);
    });
    put(5, 5, kSlope);
    EXPECT_TRUE(rock->destroyed);
    EXPECT_TRUE(dynamicTile("ID-80-40-3"));
}

TEST_F(ScriptTiles, ASolidTileFarPastTheGridStillGetsItsTerrainActor) {
    // 2000000000 columns of 16 pixels are past the int range.
    put(0, 2000000000, kRock);
    core::Ref<Actor> tile = dynamicTile("ID-32000000000-0-3");
    ASSERT_TRUE(tile && tile->body);
    EXPECT_DOUBLE_EQ(tile->body->getPosition().x, Engine::toPhysicalUnits(32000000000.0));
}

TEST_F(ScriptTiles, CopiedShapesFollowTheTileSize) {
    put(2, 1, kSlope);
    core::Ref<Actor> tile = dynamicTile("ID-16-16-3");
    ASSERT_TRUE(tile && tile->body);
    const auto& shape = static_cast<const physics::P2PolygonShape&>(*tile->body->getFixtureList()->getShape());
    // The slope (0, 3.2) (3.2, 0) (3.2, 3.2) at half the width and a quarter of the height.
    EXPECT_NEAR(shape.m_centroid->x, 3.2 / 3, 1e-9);
    EXPECT_NEAR(shape.m_centroid->y, 1.6 / 3, 1e-9);
    const double len = std::hypot(0.8, 1.6);
    bool found = false;
    for (const physics::P2Vec2& n : shape.getNormals())
        found = found || (std::abs(n.x + 0.8 / len) < 1e-9 && std::abs(n.y + 1.6 / len) < 1e-9);
    EXPECT_TRUE(found) << "the slope's normal is that of the scaled outline";
    EXPECT_NEAR(tile->body->getPosition().x, 1.6, 1e-12);
    EXPECT_NEAR(tile->body->getPosition().y, 1.6, 1e-12);
    // The game model's shape itself is untouched.
    EXPECT_NEAR(GameModel::get()->shape(2)->m_centroid->x, 6.4 / 3, 1e-9);
}

TEST_F(ScriptTiles, CreateDynamicTileByName) {
    auto shape = std::make_shared<physics::P2PolygonShape>();
    shape->setAsOrientedBox(0.8, 0.4, physics::P2Vec2(0.8, 0.4), 0);
    core::Registry::callStatic("com.plindex.behavior.Script", "createDynamicTile",
                               std::vector<Value>{core::box(shape), Value(4.8), Value(2.4), Value(kGround), Value(kW),
                                                  Value(kH)});
    core::Ref<Actor> tile = dynamicTile("ID-48-24-3");
    ASSERT_TRUE(tile && tile->body);
    EXPECT_EQ(tile->body->getType(), 0) << "a static body";
    // Removing the tile at that cell ends it.
    ground->tiles->setTileAt(3, 3, set->tiles[kRock]);
    Script::removeTileAt(3, 3, 1, "Ground");
    EXPECT_TRUE(tile->destroyed);
}

TEST_F(ScriptTiles, TheTileACollisionTouched) {
    put(2, 1, kRock);
    put(2, 2, kRock);
    put(3, 1, kRock);
    auto collision = std::make_shared<Collision>();
    collision->otherCollidedWithTile = true;
    auto at = [&](double x, double y, double nx, double ny) {
        return Script::getTileForCollision(collision, std::make_shared<CollisionPoint>(x / 10, y / 10, nx, ny));
    };
    const core::Ref<Tile> rock = set->tiles[kRock];
    // (32, 20) lies on the left edge of column 2 (row 2): the normal decides.
    EXPECT_EQ(at(32, 20, -1, 0), rock) << "to the left: column 1";
    EXPECT_EQ(Script::getTileDataForCollision(collision, std::make_shared<CollisionPoint>(3.2, 2.0, -1, 0)), "rock");
    ground->tiles->setTileAt(2, 1, nullptr);
    EXPECT_FALSE(at(32, 20, -1, 0)) << "column 1 is empty now";
    EXPECT_EQ(at(32, 20, 1, 0), rock) << "to the right: column 2";
    // The actor's own side of the record: the normal is turned round.
    collision->otherCollidedWithTile = false;
    collision->thisCollidedWithTile = true;
    EXPECT_FALSE(at(32, 20, 1, 0));
    EXPECT_EQ(at(20, 32, 0, 1), rock) << "the top edge of row 4 given to row 3";
    collision->thisCollidedWithTile = false;
    EXPECT_FALSE(at(40, 20, 1, 0)) << "a record that touched no tile";
    EXPECT_EQ(Script::getTileDataForCollision(collision, std::make_shared<CollisionPoint>(4, 2, 1, 0)), "");
}

/// The same scene without physics: the tile layers' grids take the collision.
class ScriptTilesNoPhysics : public ScriptTiles {
protected:
    void SetUp() override {
        enginetest::TestSettings_physicsMode(1);
        ScriptTiles::SetUp();
    }
    void TearDown() override {
        ScriptTiles::TearDown();
        enginetest::TestSettings_physicsMode(0);
    }
};

TEST_F(ScriptTilesNoPhysics, GridCellsFollowTheTiles) {
    ASSERT_TRUE(Engine::NO_PHYSICS);
    Grid& grid = *ground->tiles->grid;
    put(4, 6, kRock);
    EXPECT_TRUE(grid.getTile(6, 4));
    EXPECT_EQ(dynamicTileCount(), 0);
    put(4, 6, kPlain);
    EXPECT_FALSE(grid.getTile(6, 4)) << "a tile without a shape leaves the cell open";
    put(4, 6, kRock);
    Script::removeTileAt(4, 6, 1, "Ground");
    EXPECT_FALSE(grid.getTile(6, 4));
    EXPECT_FALSE(deco->tiles->grid->getTile(6, 4));
    // Any collision ID but -1 closes the cell, and removing the tile opens it again.
    put(4, 6, kOdd);
    EXPECT_TRUE(grid.getTile(6, 4));
    Script::removeTileAt(4, 6, 1, "Ground");
    EXPECT_FALSE(grid.getTile(6, 4));
}

}  // namespace

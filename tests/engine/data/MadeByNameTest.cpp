// Game data classes made by name as scripts make them: what the made object holds, and the
// reads the generic member check cannot express (arrays held themselves, byte blocks).
#include <string>
#include <vector>

#include "core/Array.h"
#include "core/IntMap.h"
#include "core/Registry.h"
#include "engine/data/DataFixture.h"
#include "engine/models/actor/Animation.h"
#include "engine/models/scene/SceneRecords.h"
#include "engine/models/scene/TileLayer.h"

using namespace plindex;
using core::Registry;
using core::Value;
using datatest::DataFixture;

namespace {
Value make(const char* cls, std::vector<Value> args = {}) { return Value(Registry::create(cls, args)); }
Value shapeOf(const char* kind) { return make((std::string("physics.collision.shapes.") + kind).c_str()); }
}  // namespace

class MadeByNameTest : public DataFixture {};

// The game model asked for before the game data: reading the data builds the model (a tile set
// asks whether its atlas is active), and the first call hands back that one model.
TEST_F(MadeByNameTest, GameModelFirstIsBuiltOnceWithTheData) {
    setFiles(datatest::kGame,
             R"(<resources><tileset id="4" name="T" across="1" down="1" tw="16" th="16"><tile id="0" collision="-1" data="" frames="0" durations="0"/></tileset></resources>)");
    core::Ref<GameModel> model;
    ASSERT_NO_THROW(model = GameModel::get());
    ASSERT_TRUE(model);
    EXPECT_EQ(model->name, "T");
    EXPECT_EQ(GameModel::get(), model);
    EXPECT_TRUE(Data::instance);
}

// Region and terrain definitions hold the array they are given: a shape a script adds to it
// later is one the engine builds the region from.
TEST_F(MadeByNameTest, DefinitionsHoldTheGivenShapeArrayItself) {
    for (const char* cls : {"com.plindex.models.scene.RegionDef", "com.plindex.models.scene.TerrainDef"}) {
        SCOPED_TRACE(cls);
        auto shapes = core::Array::make();
        const Value box = shapeOf("P2PolygonShape");
        shapes->push(box);
        const Value def = make(cls, {Value(shapes), 3, "Door", 1.0, 2.0});
        EXPECT_EQ(Registry::get(*def.object(), "shapes"), Value(shapes));
        EXPECT_EQ(Registry::get(*def.object(), "shape"), box);
        shapes->push(shapeOf("P2CircleShape"));
        const ShapeList seen = std::string(cls).ends_with("RegionDef") ? def.as<RegionDef>()->shapeList()
                                                                        : def.as<TerrainDef>()->shapeList();
        EXPECT_EQ(seen.size(), 2u);

        EXPECT_TRUE(Registry::get(*make(cls, {Value(core::Array::make()), 3, "Empty", 0, 0}).object(), "shape").isNull());
        auto wrong = core::Array::make();
        wrong->push(Value(5));
        EXPECT_ANY_THROW(make(cls, {Value(wrong), 3, "Wrong", 0, 0})) << "an entry that is no shape";
    }
}

// One layer block read by name from its bytes: the layer's ID, z order and cells; a block that
// ends early is a script error.
TEST_F(MadeByNameTest, SceneReadsOneLayerBlockByName) {
    setFiles(datatest::kGame);
    load();
    const Value scene = make("com.plindex.models.Scene", {7, "Cave"});
    for (auto [name, v] : {std::pair{"sceneWidth", 64}, {"sceneHeight", 32}, {"tileWidth", 16}, {"tileHeight", 16}})
        Registry::set(*scene.object(), name, Value(v));
    auto bytes = [](std::vector<int> shorts) {
        std::string out;
        for (int s : shorts) out += char((s >> 8) & 0xff), out += char(s & 0xff);
        return out;
    };
    // Layer 9, z order 2, one run of three empty cells.
    const std::string block = bytes({0, 9, 0, 2, 0, -1, -1, 3});
    const Value layer =
        Registry::call(*scene.object(), "readRawLayer", std::vector<Value>{Value(block), Value(int(block.size()))});
    ASSERT_TRUE(layer.as<TileLayer>());
    EXPECT_EQ(layer.as<TileLayer>()->layerID, 9);
    EXPECT_EQ(layer.as<TileLayer>()->zOrder, 2);
    EXPECT_EQ(layer.as<TileLayer>()->numCols, 4);
    EXPECT_EQ(layer.as<TileLayer>()->numRows, 2);
    EXPECT_ANY_THROW(Registry::call(*scene.object(), "readRawLayer",
                                    std::vector<Value>{Value(block.substr(0, 12)), Value(int(block.size()))}));
}

// An animation made by name is made as the sprite reader makes it: it keeps the map of fixture
// definitions it is given (the map itself), and one that loops over several frames joins the
// shared clocks.
TEST_F(MadeByNameTest, AnimationByNameKeepsItsFixturesAndJoinsTheSharedClocks) {
    setFiles(datatest::kGame);
    load();
    const Value fixture = make("physics.dynamics.P2FixtureDef");
    Registry::set(*fixture.object(), "shape", shapeOf("P2CircleShape"));
    auto physics = core::IntMap::make();
    physics->table.set(4, fixture);
    const size_t before = Animation::allAnimations.size();
    const Value anim = make("com.plindex.models.actor.Animation",
                            {1, "run", 9, Value(), Value(physics), true, true, 32, 16, 0.0, 0.0, Value(), 2, 2, 1, -99});
    EXPECT_EQ(Registry::get(*anim.object(), "physicsShapes"), Value(physics));
    EXPECT_EQ(anim.as<Animation>()->physicsShapes->table.get(4), fixture);
    ASSERT_EQ(Animation::allAnimations.size(), before + 1);
    EXPECT_EQ(Animation::allAnimations[before], anim.as<Animation>());
}

// A corner piece's source is the tile class's own scratch rectangle, placed anew at each call.
TEST_F(MadeByNameTest, SourceRectIsTheSharedRectangleItself) {
    const Value tile = make("com.plindex.models.scene.Tile", {0, -1, "", 0, Value(), Value(), Value(), Value()});
    const Value rect = Registry::getStatic("com.plindex.models.scene.Tile", "rect");
    Registry::set(*rect.object(), "width", Value(8));
    Registry::set(*rect.object(), "height", Value(8));
    const Value corner = make("platform.geom.Point", {1, 2});
    const Value got = Registry::call(*tile.object(), "sourceRect", std::vector<Value>{corner, Value(3)});
    EXPECT_EQ(got, rect);
    EXPECT_EQ(Registry::get(*rect.object(), "x").toFloat(), 11.0);
    EXPECT_EQ(Registry::get(*rect.object(), "y").toFloat(), 16.0);
}

// A tile layer made or resized by name: more cells than a scene's layer file may hold, and cell
// counts beyond the cells held, are script errors; the layer keeps its cells.
TEST_F(MadeByNameTest, TileLayerCellsByNameStayWithinBounds) {
    const char* cls = "com.plindex.models.scene.TileLayer";
    const std::string tooMany = "TileLayer: 65536 x 65536 cells are more than 4194304";
    EXPECT_EQ(failure([&] { make(cls, {1, 0, Value(), 65536, 65536}); }), tooMany);
    EXPECT_EQ(failure([&] { make(cls, {1, 0, Value(), 0, 2147483647}); }),
              "TileLayer: 0 x 2147483647 cells are more than 4194304")
        << "an empty side still makes its lines of the other";
    EXPECT_EQ(failure([&] { make(cls, {1, 0, Value(), 2147483647, 1}); }),
              "TileLayer: 2147483647 x 1 cells are more than 4194304");

    const Value layer = make(cls, {1, 0, Value(), 3, 2});
    auto oneRow = core::Array::make();
    oneRow->push(Value(core::Array::make()));
    struct Row {
        const char* member;
        Value value;
        std::string error;
    };
    const Row rows[] = {
        {"numRows", Value(3), "TileLayer.numRows: 3 is negative or more than the layer's cells hold"},
        {"numCols", Value(4), "TileLayer.numCols: 4 is negative or more than the layer's cells hold"},
        {"numCols", Value(-1), "TileLayer.numCols: -1 is negative or more than the layer's cells hold"},
        {"rows", Value(oneRow), "TileLayer.rows: fewer cells than the layer's 3 x 2"},
        {"autotileData", Value(core::Array::make()), "TileLayer.autotileData: fewer cells than the layer's 3 x 2"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(failure([&] { Registry::set(*layer.object(), row.member, row.value); }), row.error) << row.member;
        EXPECT_TRUE(Registry::call(*layer.object(), "getTileAt", std::vector<Value>{Value(1), Value(2)}).isNull());
    }
    // A smaller count is taken.
    Registry::set(*layer.object(), "numCols", Value(1));
    EXPECT_EQ(layer.as<TileLayer>()->numCols, 1);
}

// The shared animation clocks by name are the array the step walks: an animation a script puts
// there is stepped, a null or another value (an object of another class too) there is passed over; a frame index written to the
// largest int steps back to the first frame.
TEST_F(MadeByNameTest, SharedAnimationClocksPassOverWhatIsNoAnimationAndWrapTheLargestIndex) {
    setFiles(datatest::kGame);
    load();
    const Value anim = make("com.plindex.models.actor.Animation",
                            {1, "run", 9, Value(), Value(), false, true, 32, 16, 0.0, 0.0, Value(), 2, 2, 1, -99});
    const Value clocks = Registry::getStatic("com.plindex.models.actor.Animation", "allAnimations");
    EXPECT_EQ(Registry::getStatic("com.plindex.models.actor.Animation", "allAnimations"), clocks);
    ASSERT_TRUE(clocks.array());
    auto* items = const_cast<core::Array*>(clocks.array());
    items->clear();
    items->push(Value());
    items->push(Value(7));
    items->push(Value(core::StrMap::make()));
    items->push(anim);
    Registry::callStatic("com.plindex.models.actor.Animation", "updateAll", std::vector<Value>{Value(5.0)});
    EXPECT_EQ(anim.as<Animation>()->sharedTimer, 5.0) << "an animation put in by a script steps with the others";
    Registry::set(*anim.object(), "sharedFrameIndex", Value(2147483647));
    Registry::call(*anim.object(), "update", std::vector<Value>{Value(1.0)});
    EXPECT_EQ(anim.as<Animation>()->sharedFrameIndex, 1) << "a clock that does not loop holds its last frame";
    Registry::set(*anim.object(), "looping", Value(true));
    Registry::set(*anim.object(), "sharedFrameIndex", Value(2147483647));
    Registry::call(*anim.object(), "update", std::vector<Value>{Value(1.0)});
    EXPECT_EQ(anim.as<Animation>()->sharedFrameIndex, 0);
}

// A sprite's animations written by name may hold null: loading and unloading its graphics pass it.
TEST_F(MadeByNameTest, SpriteGraphicsPassANullAnimation) {
    const Value sprite = make("com.plindex.models.actor.Sprite", {5, 0, "Hero", 0, 0, 0});
    auto animations = core::IntMap::make();
    animations->table.set(0, Value());
    Registry::set(*sprite.object(), "animations", Value(animations));
    EXPECT_NO_THROW(Registry::call(*sprite.object(), "loadGraphics", std::vector<Value>{}));
    EXPECT_NO_THROW(Registry::call(*sprite.object(), "unloadGraphics", std::vector<Value>{}));
}

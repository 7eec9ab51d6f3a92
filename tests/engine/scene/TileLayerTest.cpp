// Tile layers: cells, autotile variants, the drawing window and what a draw puts out.
#include <limits>

#include "core/Array.h"
#include "core/IntMap.h"
#include "core/Registry.h"
#include "core/ScriptError.h"
#include "core/StrMap.h"
#include "engine/core/Engine.h"
#include "engine/io/Data.h"
#include "engine/models/scene/AutotileFormat.h"
#include "engine/models/scene/Tile.h"
#include "engine/models/scene/TileLayer.h"
#include "engine/models/scene/Tileset.h"
#include "engine/scene/SceneFixture.h"
#include "platform/display/Graphics.h"
#include "platform/geom/Rectangle.h"

using namespace plindex;

namespace {
// Builds layers directly, without a scene file, and checks a draw through the commands it leaves
// in the layer's graphics. The base fixture still supplies the game, so tiles come from tile set
// 4.
class TileLayerTest : public scenetest::SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        // The animated tile's and the autotile's images: two frames of one tile side by side.
        datatest::files().images["assets/graphics/1x/tileset-4-3.png"] = {64, 32};
        datatest::files().images["assets/graphics/1x/tileset-4-2.png"] = {64, 32};
        datatest::files().images["assets/graphics/1x/tileset-4.png"] = {128, 32};
        // The atlas is dropped and loaded again so that the tile set takes its pictures from the
        // images registered above.
        Data::get()->unloadAtlas(0);
        Data::get()->loadAtlas(0);
        // The screen size is static and the tests overwrite it, so TearDown puts these values back
        // for whatever runs next.
        savedW = Engine::screenWidth, savedH = Engine::screenHeight;
    }
    void TearDown() override {
        Engine::screenWidth = savedW, Engine::screenHeight = savedH;
        SceneFixture::TearDown();
    }
    core::Ref<Tile> tile(int id) { return Data::get()->resource<Tileset>(4)->tiles[size_t(id)]; }
    // The size in cells is passed in, so the scene only has to supply the tile size. The arguments
    // run columns, rows, while setTileAt and getTileAt take row, column.
    core::Ref<TileLayer> layer(int cols, int rows, int tileSize = 32) {
        auto s = std::make_shared<Scene>(1, "S");
        s->tileWidth = s->tileHeight = tileSize;
        return std::make_shared<TileLayer>(0, 0, s, cols, rows);
    }
    /// Every (x, y, index) record the layer's last draw put out.
    static std::vector<std::vector<double>> records(TileLayer& l) {
        // Each command keeps its triples in one flat list, and the i + 2 bound skips an incomplete
        // one. The records of all commands are joined in order, which loses the sheet; a test that
        // needs it looks at the commands.
        std::vector<std::vector<double>> out;
        for (auto& c : l.graphics().commands())
            if (c.type == platform::GraphicsCommand::Type::DrawTiles)
                for (size_t i = 0; i + 2 < c.payload->data.size(); i += 3)
                    out.push_back({c.payload->data[i], c.payload->data[i + 1], c.payload->data[i + 2]});
        return out;
    }
    double savedW = 0, savedH = 0;
};
}  // namespace

TEST_F(TileLayerTest, CellsOutsideTheLayerAreIgnored) {
    // Three columns and two rows: row 2, column 3 and row -1 lie outside, and (1, 2) is the last
    // cell inside.
    auto l = layer(3, 2);
    l->draw(0, 0);
    EXPECT_TRUE(l->graphics().empty()) << "a new layer draws nothing";
    l->setTileAt(2, 0, tile(1));
    l->setTileAt(0, 3, tile(1));
    l->setTileAt(-1, 0, tile(1));
    EXPECT_TRUE(l->noTiles);
    EXPECT_FALSE(l->getTileAt(2, 0));
    EXPECT_FALSE(l->getTileAt(0, -1));
    l->setTileAt(1, 2, tile(1));
    EXPECT_FALSE(l->noTiles);
    EXPECT_EQ(l->getTileAt(1, 2), tile(1));
}

TEST_F(TileLayerTest, AutotileVariantsFollowTheNeighbours) {
    auto format = tile(3)->autotileFormat;
    ASSERT_TRUE(format);
    auto l = layer(3, 3);
    l->setTileAt(1, 1, tile(3));
    EXPECT_EQ(l->autotileAt(1, 1), format->animIndex[255]) << "a lone autotile: every neighbour differs";
    l->setTileAt(1, 1, nullptr);
    // In the corner only three neighbours lie inside the layer. The flag is 196 and not 255, so
    // neighbours beyond the edge count as matching.
    l->setTileAt(0, 0, tile(3));
    EXPECT_EQ(l->autotileAt(0, 0), format->animIndex[196]) << "right, bottom and bottom-right differ";

    // The 9 is a marker on a neighbour of (2, 1): a recompute set off by either plain tile would
    // show as a changed value.
    l->setAutotileAt(2, 2, 9);
    l->setTileAt(2, 1, tile(1));
    l->setTileAt(2, 1, tile(0));
    EXPECT_EQ(l->autotileAt(2, 2), 9) << "plain over plain recomputes nothing";
    // The cell (1, 1) is the bottom-right neighbour of (0, 0). Once it matches, its bit of 4 drops
    // out: 196 - 4 = 192, which leaves right and bottom.
    l->setTileAt(1, 1, tile(3));
    EXPECT_EQ(l->autotileAt(0, 0), format->animIndex[192]) << "putting an autotile recomputes its neighbours";
    l->setTileAt(1, 1, tile(1), false);
    EXPECT_EQ(l->autotileAt(1, 1), 0) << "the cell's own value is cleared";

    auto byName = layer(3, 3);
    // Row, column and tile only; the fourth argument is left out so that its default applies.
    const core::Value lone[] = {core::Value(1), core::Value(1), core::Value(tile(3))};
    core::Registry::call(*byName, "setTileAt", lone);
    EXPECT_EQ(byName->autotileAt(1, 1), format->animIndex[255]) << "by name the variants update unless told not to";
}

TEST_F(TileLayerTest, DrawingWindowFollowsTheView) {
    Engine::SCALE = 2;
    Engine::screenWidth = 480;
    Engine::screenHeight = 320;
    auto l = layer(100, 20, 16);
    for (int r = 0; r < 20; ++r)
        for (int c = 0; c < 100; ++c) l->setTileAt(r, c, tile(1), false);
    // A 16-pixel tile covers 32 screen pixels at scale 2. An offset of -640 gives first column 640
    // / 32 = 20, and the window spans 480 / 16 + 2 = 32 columns, so it ends before 52. Rows start
    // at 96 / 32 = 3 and would end at 3 + 22 = 25, which is cut to the layer's 20.
    struct Case {
        int vx, vy;
        int firstCol, endCol, firstRow, endRow;
    } cases[] = {
        {-640, -96, 20, 52, 3, 20},
        {640, 96, 20, 52, 3, 20},  // a positive offset counts as its absolute value
        {0, 0, 0, 32, 0, 22 > 20 ? 20 : 22},
        {-3200, 0, 100, 100, 0, 20},
    };
    // The ends are exclusive, so the number of drawn cells is the product of both spans: 32 * 17 =
    // 544 in the first case. At -3200 the window starts and ends at column 100, and no cell is
    // drawn.
    for (auto& c : cases) {
        l->draw(c.vx, c.vy);
        EXPECT_EQ(l->firstCol, c.firstCol) << c.vx;
        EXPECT_EQ(l->endCol, c.endCol) << c.vx;
        EXPECT_EQ(l->firstRow, c.firstRow) << c.vy;
        EXPECT_EQ(l->endRow, c.endRow) << c.vy;
        EXPECT_EQ(l->drawnCells, std::max(0, c.endCol - c.firstCol) * (c.endRow - c.firstRow));
    }
}

TEST_F(TileLayerTest, DrawPutsEachCellAtItsPlaceWithItsFrame) {
    Engine::SCALE = 1;
    Engine::screenWidth = 480;
    Engine::screenHeight = 320;
    auto l = layer(3, 1);
    l->setTileAt(0, 0, tile(1), false);
    l->setTileAt(0, 1, tile(2), false);
    l->setTileAt(0, 2, tile(3), false);
    // The variant written by name, in place, is the one drawn.
    core::Registry::get(*l, "autotileData").array()->get(0).array()->set(2, core::Value(1));
    auto animated = tile(2), autotile = tile(3);
    ASSERT_TRUE(animated->data);
    ASSERT_GE(autotile->autotiles.size(), 2u);
    ASSERT_TRUE(autotile->autotiles[1]->data);
    // The tile and its variant get different frames to show which one the draw reads: the index 1
    // has to come from tile 3 itself, while the picture comes from its variant 1.
    animated->currFrame = 1;
    autotile->currFrame = 1;
    autotile->autotiles[1]->currFrame = 0;  // never advanced by the engine
    l->draw(0, 0);
    auto recs = records(*l);
    ASSERT_EQ(recs.size(), 3u);
    // Tile 1 is drawn from the set's common sheet, so its index is looked up in sheetMap by tile
    // ID. The two animated tiles have sheets of their own, where the index is the frame.
    EXPECT_EQ(recs[0], (std::vector<double>{0, 0, Data::get()->resource<Tileset>(4)->sheetMap->table.get(1).toFloat()}));
    EXPECT_EQ(recs[1], (std::vector<double>{32, 0, 1}));
    EXPECT_EQ(recs[2], (std::vector<double>{64, 0, 1})) << "an animated autotile draws at its own frame";
    // The records do not tell the sheet, so it is read from the last command, which draws column
    // 2.
    const auto& cmds = l->graphics().commands();
    EXPECT_EQ(cmds.back().payload->sheet, autotile->autotiles[1]->data) << "the cell's variant";
}

// By name a layer's rows, its tile set's sheet map and the shared source cache are the tables the
// layer draws from: a change made in place through them is what the next draw uses, and what a
// script leaves in place of a row or a cell reads as empty.
TEST_F(TileLayerTest, ByNameTheCellsAndTablesAreTheOnesDrawnFrom) {
    Engine::SCALE = 1;
    Engine::screenWidth = 480;
    Engine::screenHeight = 320;
    auto l = layer(3, 2);
    l->setTileAt(0, 0, tile(1), false);
    const core::Value rows = core::Registry::get(*l, "rows");
    EXPECT_EQ(core::Registry::get(*l, "rows"), rows);
    // This is row 0 itself, so the edits below reach the layer without passing through setTileAt.
    core::Array* top = rows.array()->get(0).array();
    ASSERT_TRUE(top);
    top->set(1, core::Value(tile(1)));
    EXPECT_EQ(l->getTileAt(0, 1), tile(1)) << "a tile the script put in";
    top->set(0, core::Value("no tile"));
    EXPECT_FALSE(l->getTileAt(0, 0));
    rows.array()->set(1, core::Value(7));
    EXPECT_FALSE(l->getTileAt(1, 0)) << "a row that is no array";
    l->setTileAt(1, 2, tile(1), false);
    EXPECT_EQ(l->getTileAt(1, 2), tile(1)) << "putting a tile makes its row again";
    top->items.pop_back();
    EXPECT_FALSE(l->getTileAt(0, 2)) << "past a shortened row's end";

    auto set = Data::get()->resource<Tileset>(4);
    const core::Value sheetMap = core::Registry::get(*set, "sheetMap");
    EXPECT_EQ(core::Registry::get(*set, "sheetMap"), sheetMap);
    core::IntMap& indexes = *sheetMap.as<core::IntMap>();
    // Removes until nothing is left under key 1, so that 7 is the one index the draw can find for
    // tile 1.
    while (indexes.table.remove(1)) {
    }
    indexes.table.set(1, core::Value(7));
    const core::Value cache = core::Registry::getStatic("com.plindex.models.scene.TileLayer", "cacheSource");
    // With the cache emptied, a rectangle found after the draw must have been put there by it.
    cache.as<core::IntMap>()->table.clear();
    l->draw(0, 0);
    // Cell (0, 0) holds text and row 1 was made anew with a single tile, which leaves two cells:
    // column 1 of row 0 at (32, 0) and column 2 of row 1 at (64, 32).
    EXPECT_EQ(records(*l), (std::vector<std::vector<double>>{{32, 0, 7}, {64, 32, 7}}));
    // The key is the set ID times the multiplier plus the tile ID, here 4 * 1000000 + 1 = 4000001.
    const int key = set->ID * TileLayer::TILESET_CACHE_MULTIPLIER + 1;
    EXPECT_TRUE(cache.as<core::IntMap>()->table.get(key).as<platform::Rectangle>()) << "the draw fills the shared cache";
    EXPECT_EQ(core::Registry::getStatic("com.plindex.models.scene.TileLayer", "cacheSource"), cache);
}

// A source cache written by name is the one every layer fills from then on; what is no
// integer-keyed map is refused and the cache stays.
TEST_F(TileLayerTest, ASourceCacheWrittenByNameIsTheOneEveryLayerUses) {
    Engine::SCALE = 1;
    Engine::screenWidth = 480;
    Engine::screenHeight = 320;
    constexpr const char* kLayer = "com.plindex.models.scene.TileLayer";
    const core::Value before = core::Registry::getStatic(kLayer, "cacheSource");
    auto mine = core::IntMap::make();
    core::Registry::setStatic(kLayer, "cacheSource", core::Value(mine));
    EXPECT_EQ(core::Registry::getStatic(kLayer, "cacheSource"), core::Value(mine));

    // The layers hold different tiles and so need different keys, 4000001 and 4000000; finding
    // both shows that each layer filled the new map.
    auto one = layer(2, 1), two = layer(2, 1);
    one->setTileAt(0, 0, tile(1), false);
    two->setTileAt(0, 1, tile(0), false);
    // Taken before the draws, so that an entry added to the former map would show as growth.
    const auto sizeBefore = before.as<core::IntMap>()->table.size();
    one->draw(0, 0);
    two->draw(0, 0);
    const int set = Data::get()->resource<Tileset>(4)->ID * TileLayer::TILESET_CACHE_MULTIPLIER;
    EXPECT_TRUE(mine->table.get(set + 1).as<platform::Rectangle>());
    EXPECT_TRUE(mine->table.get(set + 0).as<platform::Rectangle>());
    EXPECT_EQ(before.as<core::IntMap>()->table.size(), sizeBefore) << "the former cache is left alone";

    // An empty value, a number, a string-keyed map and an array. After each refusal the map set
    // earlier must still be in place.
    for (const core::Value& bad : {core::Value(), core::Value(3), core::Value(core::StrMap::make()),
                                   core::Value(core::Array::make())}) {
        EXPECT_THROW(core::Registry::setStatic(kLayer, "cacheSource", bad), core::ScriptError) << bad.toText();
        EXPECT_EQ(core::Registry::getStatic(kLayer, "cacheSource"), core::Value(mine));
    }
}

// A tile set's ID written by name past what the key's multiplier leaves room for makes a key in
// 32 bits that wrap, as a script's integers do; the keys below that stay as they were.
TEST_F(TileLayerTest, ALargeTileSetIDMakesASourceKeyThatWraps) {
    Engine::SCALE = 1;
    Engine::screenWidth = 480;
    Engine::screenHeight = 320;
    auto set = Data::get()->resource<Tileset>(4);
    const int savedID = set->ID;
    auto& cache =
        *core::Registry::getStatic("com.plindex.models.scene.TileLayer", "cacheSource").as<core::IntMap>();
    auto l = layer(1, 1);
    l->setTileAt(0, 0, tile(1), false);
    // The key is ID * 1000000 + 1, cut to 32 bits. ID 2147 gives 2147000001, still below the int
    // limit of 2147483647. ID 2148 gives 2148000001, and minus 2^32 that is -2146967295. ID 5000
    // gives 5000000001, which wraps to 705032705.
    const struct {
        int id, key;
    } rows[] = {{2147, 2147000001}, {2148, -2146967295}, {5000, 705032705}, {-1, -999999}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        core::Registry::set(*set, "ID", core::Value(row.id));
        // Cleared for each row, so the whole key list can be compared with the one key the draw
        // makes.
        cache.table.clear();
        l->draw(0, 0);
        EXPECT_EQ(cache.table.keys(), std::vector<int32_t>{row.key});
        EXPECT_TRUE(cache.table.get(row.key).as<platform::Rectangle>());
    }
    // The tile set belongs to the loaded game data, not to this test, so its ID is put back.
    set->ID = savedID;
}

// Cells of a tile size near the int range lie where they are, past the ints, not where an int
// product would wrap them.
TEST_F(TileLayerTest, ATileSizeNearTheIntRangePutsLaterCellsPastTheInts) {
    Engine::SCALE = 1;
    Engine::screenWidth = 480;
    Engine::screenHeight = 320;
    // Tiles of 2^30 pixels: the offset 2147483647 divided by 2^30 rounds down to column 1, and the
    // window is 480 / 2^30 + 2 = 2 columns wide, so columns 1 and 2 are drawn. Column 2 lies at
    // 2147483648, one more than an int holds; a wrapped product would be negative.
    auto l = layer(4, 1, 1 << 30);
    for (int c = 0; c < 4; ++c) l->setTileAt(0, c, tile(1), false);
    l->draw(std::numeric_limits<int>::max(), 0);
    std::vector<double> xs;
    for (const auto& r : records(*l)) xs.push_back(r[0]);
    EXPECT_EQ(xs, (std::vector<double>{1073741824.0, 2147483648.0}));
}

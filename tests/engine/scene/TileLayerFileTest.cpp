// The binary tile-layer file: run-length fill, autotile values, animated tiles, the layer list,
// and outside bytes that are cut, overfull or too large.
#include "core/Array.h"
#include "core/Registry.h"
#include "engine/io/Data.h"
#include "engine/models/scene/Layer.h"
#include "engine/models/scene/Tile.h"
#include "engine/models/collision/Grid.h"
#include "engine/models/scene/TileLayer.h"
#include "engine/models/scene/Tileset.h"
#include "engine/models/scene/layers/BackgroundLayer.h"
#include "engine/scene/SceneFixture.h"

using namespace plindex;
using scenetest::Block;
using scenetest::SceneXml;

namespace {
// Tests load a whole scene through withBlocks and may then decode the same bytes again with
// readRawLayers, which returns the tile layers by ID even when the scene has no layer elements.
class TileLayerFileTest : public scenetest::SceneFixture {
protected:
    core::Ref<Tile> tile(int id) { return Data::get()->resource<Tileset>(4)->tiles[size_t(id)]; }
    /// A 3 x 2 scene (96 x 64 pixels of 32-pixel tiles) with `blocks` in its tile-layer file.
    core::Ref<Scene> withBlocks(const std::vector<Block>& blocks) {
        SceneXml xml;
        // The loader reads as many blocks as depth declares, so it has to match the list.
        xml.depth = int(blocks.size());
        bytes = scenetest::scnBytes(blocks);
        return read(xml, &bytes);
    }
    // A member, so that a test can pass the same bytes to readRawLayers after withBlocks; each
    // withBlocks call replaces them.
    std::string bytes;
};

/// Solid cells of a collision grid.
int solidCount(const Grid& g) {
    int n = 0;
    // getTile takes the column before the row, the reverse of the layer's getTileAt.
    for (int r = 0; r < g.rows; ++r)
        for (int c = 0; c < g.columns; ++c) n += g.getTile(c, r) ? 1 : 0;
    return n;
}
}  // namespace

TEST_F(TileLayerFileTest, RunsFillRowsInOrderAcrossRowEnds) {
    // Six cells in all: five of tile 1 fill row 0 and the first two cells of row 1, and the last
    // run takes (1, 2). A negative autotile value a is stored as -a - 1.
    auto s = withBlocks({{7, 2, {{-1, 4, 1, 5}, {-5, 4, 0, 1}}}});
    auto layers = s->readRawLayers(&bytes, 1, "f.scn");
    auto l = layers->get(7);
    ASSERT_TRUE(l);
    EXPECT_EQ(l->zOrder, 2);
    ASSERT_EQ(l->numCols, 3);
    ASSERT_EQ(l->numRows, 2);
    for (int c = 0; c < 3; ++c) EXPECT_EQ(l->getTileAt(0, c), tile(1)) << "row 0 column " << c;
    EXPECT_EQ(l->getTileAt(1, 0), tile(1));
    EXPECT_EQ(l->getTileAt(1, 1), tile(1));
    EXPECT_EQ(l->getTileAt(1, 2), tile(0)) << "the next run starts where the last ended";
    EXPECT_EQ(l->autotileAt(0, 0), 0) << "-1 stores 0";
    EXPECT_EQ(l->autotileAt(1, 2), 4) << "-5 stores 4";
    EXPECT_EQ(solidCount(*l->grid), 5) << "tile 1 collides, tile 0 (collision -1) does not";
    EXPECT_EQ(l->grid->columns, 3);
    // By name the grid is the layer's own field: one object at every read, replaced by a write.
    const core::Value grid = core::Registry::get(*l, "grid");
    EXPECT_EQ(grid.object(), l->grid);
    EXPECT_EQ(core::Registry::get(*l, "grid"), grid);
    // Same measures as the old grid; the check below compares objects, not cells.
    auto other = std::make_shared<Grid>(96, 64, 32, 32);
    core::Registry::set(*l, "grid", core::Value(other));
    EXPECT_EQ(l->grid, other);
    EXPECT_FALSE(l->noTiles);
}

TEST_F(TileLayerFileTest, EmptyCellsAnimatedTilesAndUnreadRemainders) {
    // The first block's length is 8 + 5 * 8 + 5 = 53: five whole runs and a remainder of 5. The
    // next block is then read 5 bytes early, so its ID is four zero bytes of padding and it is
    // stored under 0 instead of 2.
    auto s = withBlocks({
        {1, 0, {{3, 4, 2, 2}, {0, -1, 1, 1}, {0, 4, -1, 1}, {0, 4, 9, 1}, {0, 6, 0, 1}}, 5},
        {2, 0, {{0, 4, 2, 6}}},
    });
    // The first block's five extra bytes are not skipped: the second block is read from right
    // after its last run, so its layer ID comes from the padding.
    auto padded = s->readRawLayers(&bytes, 2, "f.scn");
    EXPECT_TRUE(padded->get(0));
    EXPECT_FALSE(padded->get(2));

    // The same runs without padding. This call replaces `bytes`, so readRawLayers below decodes
    // the new file. The first run puts tile 2 with variant 3 at (0, 0) and (0, 1); the four runs
    // after it take one cell each and name no usable tile.
    auto clean = withBlocks({{1, 0, {{3, 4, 2, 2}, {0, -1, 1, 1}, {0, 4, -1, 1}, {0, 4, 9, 1}, {0, 6, 0, 1}}},
                             {2, 0, {{0, 4, 2, 6}}}});
    EXPECT_EQ(clean->animatedTiles->length(), 1) << "the tile in two layers and many cells is listed once";
    EXPECT_EQ(clean->animatedTiles->get(0).as<Tile>(), tile(2));
    auto first = std::dynamic_pointer_cast<Layer>(clean->layers->get(1));
    EXPECT_FALSE(first) << "tile layers without a layer element build no scene layer";
    auto tiles = clean->readRawLayers(&bytes, 2, "f.scn");
    auto l = tiles->get(1);
    EXPECT_EQ(l->getTileAt(0, 0), tile(2));
    EXPECT_EQ(l->autotileAt(0, 1), 3);
    for (int c : {2}) EXPECT_FALSE(l->getTileAt(0, c)) << "tile set -1";
    EXPECT_FALSE(l->getTileAt(1, 0)) << "negative tile ID";
    EXPECT_FALSE(l->getTileAt(1, 1)) << "tile ID past the set";
    EXPECT_FALSE(l->getTileAt(1, 2)) << "a resource that is not a tile set";
    // Tile 2 has collision -1 and the other cells are empty, so nothing is solid.
    EXPECT_EQ(solidCount(*l->grid), 0);
}

TEST_F(TileLayerFileTest, DepthLayersAndTheLayerList) {
    SceneXml xml;
    xml.depth = 1;
    // Only layer 5 has a block, so layers 5 and 6 show a layer element with and without tile data.
    std::string scn = scenetest::scnBytes({{5, 0, {}}});
    xml.layers = R"(<color-bg red="10" green="20" blue="30"/>
        <layer id="5" name="Tiles" order="1" scrollFactorX="1" scrollFactorY="1" opacity="50" blendMode="add"/>
        <layer id="6" name="Empty" order="0" scrollFactorX="0.5" scrollFactorY="1" opacity="100" blendMode="normal"/>
        <background id="7" name="Back" order="2" scrollFactorX="0" scrollFactorY="0" opacity="100" blendMode="normal" rid="6" customScrollFactor="True"/>
        <other id="8" name="X" order="3" scrollFactorX="0" scrollFactorY="0" opacity="100" blendMode="normal"/>)";
    auto s = read(xml, &scn);
    // Two layers and one background. The color-bg element sets the scene's colour background
    // instead of adding a layer, and the element named other adds none.
    ASSERT_EQ(s->layers->size(), 3u);
    EXPECT_TRUE(s->colorBackground);
    auto tiles = std::dynamic_pointer_cast<Layer>(s->layers->get(5));
    ASSERT_TRUE(tiles);
    EXPECT_DOUBLE_EQ(tiles->alpha, 0.5);
    EXPECT_EQ(tiles->opacity, 0) << "the opacity is the display alpha; the field stays 0";
    EXPECT_EQ(tiles->tiles->blendName, "ADD");
    EXPECT_EQ(tiles->tiles->name, "Tiles");
    EXPECT_TRUE(tiles->tiles->noTiles) << "a block of length 8 holds no runs";
    EXPECT_EQ(solidCount(*tiles->tiles->grid), 0);
    auto empty = std::dynamic_pointer_cast<Layer>(s->layers->get(6));
    ASSERT_TRUE(empty);
    EXPECT_FALSE(empty->tiles->grid) << "a layer the file lacks gets an empty tile layer without grid";
    EXPECT_EQ(empty->tiles->numCols, 3);
    auto back = std::dynamic_pointer_cast<BackgroundLayer>(s->layers->get(7));
    ASSERT_TRUE(back);
    EXPECT_FALSE(back->customScroll) << "\"True\" is not \"true\"";
    EXPECT_DOUBLE_EQ(back->alpha, 1);
    EXPECT_EQ(back->opacity, 0);

    // The bytes stay the same and only the declared depth changes, so layer 5 is built as if the
    // file lacked it.
    xml.depth = 0;
    s = read(xml, &scn);
    EXPECT_FALSE(std::dynamic_pointer_cast<Layer>(s->layers->get(5))->tiles->grid) << "depth 0 reads no block";
    s = read(xml, nullptr);
    EXPECT_EQ(s->layers->size(), 3u) << "no tile-layer file: no tile layers, the list still builds";
}

TEST_F(TileLayerFileTest, OutsideBytesFailWithTheFileAndOffset) {
    // A length table alone, encoded as scnBytes does it, so that a case can declare a length its
    // body does not match.
    auto lengths = [](std::vector<int> ls) {
        std::string out;
        for (int v : ls)
            for (int i = 3; i >= 0; --i) out.push_back(char(uint32_t(v) >> (8 * i) & 0xFF));
        return out;
    };
    // Twenty bytes: the length 16 at 0, the ID at 4, the z order at 8 and one run at 12, whose
    // tile ID is at 16 and count at 18. The offsets below are counted from the start of the file.
    std::string full = scenetest::scnBytes({{1, 0, {{0, 4, 1, 2}}}});
    // An empty `scene` keeps the default 3 x 2 layer. A cut is reported at the field it breaks: 17
    // bytes end inside the tile ID at 16. A length of 400 claims (400 - 8) / 8 = 49 runs, and the
    // second would start at 20, the end of the file. An overfull layer is reported at the run that
    // does not fit: 12 for 7 cells into 6, 20 once a run of 6 has filled it. A 16-pixel scene has
    // 16 / 32 = 0 columns, so already the run at 12 has no room.
    struct Case {
        const char* what;
        std::string bytes;
        int depth;
        std::string scene;
        const char* offset;
    } cases[] = {
        {"cut inside the lengths", full.substr(0, 2), 1, "", "offset 0"},
        {"cut inside a run", full.substr(0, 17), 1, "", "offset 16"},
        {"a length claiming runs the file lacks", lengths({400}) + full.substr(4), 1, "", "offset 20"},
        {"more blocks declared than the file holds", full, 1000, "", "offset 0"},
        {"a run past the last row", scenetest::scnBytes({{1, 0, {{0, 4, 1, 6}, {0, 4, 1, 1}}}}), 1, "", "offset 20"},
        {"one run overfilling the layer", scenetest::scnBytes({{1, 0, {{0, 4, 1, 7}}}}), 1, "", "offset 12"},
        {"a size allocating without bound", full, 1,
         R"(width="2000000000" height="2000000000" tilew="1" tileh="1" gravx="0" gravy="0")", "offset 0"},
        {"a scene narrower than one tile", full, 1,
         R"(width="16" height="64" tilew="32" tileh="32" gravx="0" gravy="0")", "offset 12"},
        {"blocks without a tile size", full, 1, R"(width="96" height="64" tilew="0" tileh="32" gravx="0" gravy="0")",
         "offset 0"},
    };
    for (auto& c : cases) {
        SceneXml xml;
        xml.depth = c.depth;
        if (!c.scene.empty()) xml.root = c.scene;
        // The scene is read under its .xml path, yet the message has to name the .scn file, whose
        // bytes are at fault.
        std::string text = datatest::DataFixture::failure([&] { read(xml, &c.bytes); });
        EXPECT_NE(text.find("assets/data/scene-1.scn"), std::string::npos) << c.what << ": " << text;
        EXPECT_NE(text.find(c.offset), std::string::npos) << c.what << ": " << text;
    }
}

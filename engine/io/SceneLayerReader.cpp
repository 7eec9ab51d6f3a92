// The scene's layers: the binary tile-layer file and the layer list of the scene file.
#include <cmath>

#include "core/Array.h"
#include "core/ScriptError.h"
#include "engine/io/BackgroundReader.h"
#include "engine/io/ByteCursor.h"
#include "engine/io/Data.h"
#include "engine/io/DataParse.h"
#include "engine/models/Background.h"
#include "engine/models/Scene.h"
#include "engine/models/scene/Layer.h"
#include "engine/models/scene/Tile.h"
#include "engine/models/collision/Grid.h"
#include "engine/models/scene/TileLayer.h"
#include "engine/models/scene/Tileset.h"
#include "engine/models/scene/layers/BackgroundLayer.h"

namespace plindex {

IntTableRef<TileLayer> Scene::readRawLayers(const std::string* bytes, int depth, const std::string& file) {
    auto out = std::make_shared<ObjectTable<TileLayer>>();
    // Without file contents the result is an empty table, whatever depth says; readAllLayers then
    // makes empty tile layers for the ones the scene lists.
    if (!bytes) return out;
    ByteCursor in(*bytes, file);
    if (depth > 0) {
        // Every block is at least 8 bytes after its 4-byte length, so a count the file cannot
        // hold fails here, and the cells all layers would take are bounded before any allocation.
        if (double(depth) * 12 > double(in.remaining()))
            in.fail("holds fewer than the " + std::to_string(depth) + " layer blocks the scene file declares", 0);
        // Computed as doubles because the product of two ints and the depth could overflow.
        // Raising negative counts to 0 keeps two of them from multiplying to a positive number.
        const double cells = double(std::max(0, numCols())) * double(std::max(0, numRows()));
        if (cells * depth > double(MAX_TILE_CELLS))
            in.fail(std::to_string(depth) + " layers of " + std::to_string(numCols()) + " x " +
                        std::to_string(numRows()) + " tiles are more than " + std::to_string(MAX_TILE_CELLS) +
                        " cells",
                    0);
        if (tileWidth <= 0 || tileHeight <= 0)
            in.fail("has layer blocks but the scene's tile size is " + std::to_string(tileWidth) + " x " +
                        std::to_string(tileHeight),
                    0);
    }
    std::vector<int> lengths;
    // The lengths of all blocks stand together ahead of the first block, so they are read in full
    // before any layer. For two layers the file holds length, length, block, block.
    for (int i = 0; i < depth; ++i) lengths.push_back(in.readInt());
    for (int length : lengths) {
        // Each call moves the shared cursor on through its block, so the blocks must be read in
        // file order.
        core::Ref<TileLayer> layer = readRawLayer(in, length);
        replaceIn(*out, layer->layerID, layer);
    }
    return out;
}

core::Ref<TileLayer> Scene::readRawLayer(ByteCursor& in, int length) {
    const int cols = numCols(), rowCount = numRows();
    const int layerID = in.readInt();
    const int zOrder = in.readInt();
    auto self = std::static_pointer_cast<Scene>(shared_from_this());
    auto layer = std::make_shared<TileLayer>(layerID, zOrder, self, cols, rowCount);
    // The length counts 8 bytes of layer ID and z-order, then runs of four 2-byte numbers. A
    // length of 40 gives (40 - 8) / 8 = 4 runs; 44 gives 4.5, cut to 4.
    const int runs = core::truncToInt((double(length) - 8) * 0.125);
    layer->grid = std::make_shared<Grid>(sceneWidth, sceneHeight, tileWidth, tileHeight);
    const auto data = Data::get();
    // The write position lives outside the loop, so each run goes on where the one before it
    // ended.
    int row = 0, col = 0;
    for (int k = 0; k < runs; ++k) {
        // Remembered so that a failure inside the run points at its start, not at the cursor,
        // which has moved past it by then.
        const size_t runAt = in.position();
        int a = in.readShort();
        const int tilesetID = in.readShort();
        const int tileID = in.readShort();
        const int n = in.readShort();
        core::Ref<Tileset> set = tilesetID != -1 ? data->resource<Tileset>(tilesetID) : nullptr;
        // Maps negative values onto 0 and up: -1 becomes 0 and -5 becomes 4.
        if (a < 0) a = -(a + 1);
        core::Ref<Tile> tile;
        // For set ID -1, an unknown set or a tile ID outside the set, the tile stays null. The run
        // still covers its cells, so the tiles after it keep their places.
        if (set && tileID >= 0 && size_t(tileID) < set->tiles.size()) tile = set->tiles[size_t(tileID)];
        auto overfilled = [&] {
            in.fail("layer " + std::to_string(layerID) + ": a run covers cells past the layer's " +
                        std::to_string(cols) + " x " + std::to_string(rowCount) + " cells",
                    runAt);
        };
        // A scene narrower than one tile has layers without cells.
        if (n > 0 && (row >= rowCount || cols == 0)) overfilled();
        for (int i = 0; i < n; ++i) {
            // Checked before each cell because a run can begin inside the layer and wrap past its
            // last row.
            if (row >= rowCount) overfilled();
            layer->setTileAt(row, col, tile, false);
            if (tile) {
                layer->setAutotileAt(row, col, a);
                // The grid takes column before row, the reverse of the layer's setters.
                if (tile->collisionID >= 0) layer->grid->setTile(col, row, true);
                // Only tiles with more than one frame duration are animated, and the search keeps
                // a tile used in many cells from being listed twice.
                if (tile->durations.size() > 1 && animatedTiles->indexOf(core::Value(tile)) < 0)
                    animatedTiles->push(core::Value(tile));
            }
            // Cells are filled row by row, and a run may cross rows. With 3 columns, a run of 5
            // starting at row 0, column 1 fills two cells of row 0 and all of row 1, and leaves
            // the position at row 2, column 0.
            if (++col >= cols) {
                ++row;
                col = 0;
            }
        }
    }
    return layer;
}

IntTableRef<RegularLayer> Scene::readAllLayers(const platform::XmlElement& list, ObjectTable<TileLayer>& tiles) {
    auto out = std::make_shared<ObjectTable<RegularLayer>>();
    auto self = std::static_pointer_cast<Scene>(shared_from_this());
    const double cellsPerLayer = double(numCols()) * double(numRows());
    double cells = 0;
    // Layers from the binary file count towards the limit first, so the empty ones added below are
    // held to the same total.
    tiles.forEach([&](int32_t, const core::Ref<TileLayer>&) { cells += cellsPerLayer; });
    for (auto& e : list.children()) {
        const std::string kind = e.name();
        if (kind == "color-bg" || kind == "grad-bg") {
            // A colour or gradient background is no layer: it goes to colorBackground and not into
            // the table, and the last one listed stays.
            core::Ref<Resource> r = BackgroundReader().read(0, 0, kind, "", e);
            colorBackground = std::dynamic_pointer_cast<Background>(r);
            if (r && !colorBackground) dataError(e, kind + " is not a background");
            continue;
        }
        const int id = DataParse::toInt(e.att("id"));
        const std::string layerName = e.att("name");
        const int order = DataParse::toInt(e.att("order"));
        const double sx = DataParse::toFloat(e.att("scrollFactorX"));
        const double sy = DataParse::toFloat(e.att("scrollFactorY"));
        // The file gives opacity in percent: 50 becomes 0.5.
        const double opacity = DataParse::toFloat(e.att("opacity")) / 100;
        const std::string blend = e.att("blendMode");
        if (kind == "layer") {
            core::Ref<TileLayer> t = tiles.get(id);
            // A listed layer that the binary file does not hold gets an empty tile layer of the
            // scene's size. Its cells are counted before it is made, so an oversized scene fails
            // without the allocation.
            if (!t) {
                cells += cellsPerLayer;
                if (cells > double(MAX_TILE_CELLS))
                    dataError(e, "layer " + std::to_string(id) + " would take the scene's tile layers past " +
                                     std::to_string(MAX_TILE_CELLS) + " cells");
                t = std::make_shared<TileLayer>(id, order, self, numCols(), numRows());
            }
            // readRawLayers sets no name on a tile layer, so it is filled in from the scene file
            // here.
            t->name = layerName;
            // The value type is spelled out because make_shared gives a pointer to Layer, which
            // conflicts with the table's RegularLayer when the compiler deduces it.
            replaceIn<core::Ref<RegularLayer>>(
                *out, id, std::make_shared<Layer>(id, layerName, order, sx, sy, opacity, blend, t));
        } else if (kind == "background") {
            const int rid = DataParse::toInt(e.att("rid"));
            const bool custom = DataParse::toBoolean(e.att("customScrollFactor"));
            core::Ref<BackgroundLayer> layer;
            try {
                layer = std::make_shared<BackgroundLayer>(id, layerName, order, sx, sy, opacity, blend, rid, custom);
            } catch (const core::CastError& error) {
                dataError(e, error.what());  // a resource of another kind: the file's fault
            }
            // Backgrounds and tile layers share one table, so an ID used by both keeps the later
            // element. Elements of other kinds are passed over.
            replaceIn<core::Ref<RegularLayer>>(*out, id, layer);
        }
    }
    return out;
}

}  // namespace plindex

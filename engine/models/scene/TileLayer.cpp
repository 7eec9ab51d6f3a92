#include "engine/models/scene/TileLayer.h"
#include "core/Registry.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/IntMap.h"
#include "core/ScriptError.h"
#include "core/StrMap.h"
#include "engine/core/Engine.h"
#include "engine/core/ProjectSettings.h"
#include "engine/models/GameModel.h"
#include "engine/models/Scene.h"
#include "engine/models/actor/Actor.h"
#include "engine/models/actor/Group.h"
#include "engine/models/collision/Grid.h"
#include "engine/models/scene/Autotile.h"
#include "engine/models/scene/AutotileFormat.h"
#include "engine/models/scene/Tile.h"
#include "engine/models/scene/Tileset.h"
#include "engine/utils/Utils.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Graphics.h"
#include "platform/display/Tilesheet.h"
#include "platform/geom/Point.h"
#include "platform/geom/Rectangle.h"

namespace plindex {

namespace {

struct Neighbour {
    int flag, dx, dy;
};
// Same order as the flag map: TL, TR, BL, BR, T, B, L, R.
constexpr Neighbour kNeighbours[] = {
    {Autotile::CORNER_TL, -1, -1}, {Autotile::CORNER_TR, 1, -1}, {Autotile::CORNER_BL, -1, 1},
    {Autotile::CORNER_BR, 1, 1},   {Autotile::SIDE_T, 0, -1},    {Autotile::SIDE_B, 0, 1},
    {Autotile::SIDE_L, -1, 0},     {Autotile::SIDE_R, 1, 0},
};

/// Source rectangles by tile-set ID x multiplier + tile ID, shared by every layer and scene (and
/// by scripts, which read the table itself). Made on first use and kept for the program; a table
/// a script writes in its place is the one every layer uses from then on.
core::IntMapOf<platform::Rectangle> sourceRects;
core::IntMapOf<platform::Rectangle>& cacheSource() {
    if (!sourceRects) {
        sourceRects = core::IntMapOf<platform::Rectangle>::make();
        sourceRects.shared()->keepForProgram();
    }
    return sourceRects;
}

/// The row array at `row`, null when the rows hold none there (a script may have shortened them
/// or put something else in a row's place).
core::Array* lineAt(const core::ArrayOf<core::Array>& cells, int row) {
    const std::vector<core::Value>& items = cells.shared()->items;
    return row >= 0 && size_t(row) < items.size() ? items[size_t(row)].array() : nullptr;
}
/// The cell at `col` of a row array, null when the row holds none there.
const core::Value* cellIn(const core::Array* line, int col) {
    return line && col >= 0 && size_t(col) < line->items.size() ? &line->items[size_t(col)] : nullptr;
}
/// Writes a cell, making its row (and the rows and cells before it, empty) as needed.
void writeCell(core::ArrayOf<core::Array>& cells, int row, int col, core::Value v) {
    core::Array* line = lineAt(cells, row);
    if (!line) {
        auto made = core::Array::make();
        line = made.get();
        cells.shared()->set(row, core::Value(std::move(made)));
    }
    line->set(col, std::move(v));
}
/// `count` row arrays of `length` copies of `cell`.
core::ArrayOf<core::Array> cellRows(size_t count, size_t length, const core::Value& cell) {
    core::ArrayOf<core::Array> out;
    std::vector<core::Value>& items = out.shared()->items;
    items.reserve(count);
    for (size_t r = 0; r < count; ++r) {
        auto line = core::Array::make();
        line->items.assign(length, cell);
        items.push_back(core::Value(std::move(line)));
    }
    return out;
}

int blendFlag(const std::string& name) {
    if (name == "ADD") return platform::Tilesheet::TILE_BLEND_ADD;
    if (name == "MULTIPLY") return platform::Tilesheet::TILE_BLEND_MULTIPLY;
    if (name == "SCREEN") return platform::Tilesheet::TILE_BLEND_SCREEN;
    return 0;
}

/// Consecutive cells drawn from the same sheet go out as one batch call; the records keep their
/// row-major order, so the picture is the same as one call per cell.
class Batcher {
public:
    Batcher(platform::Graphics& g, bool smooth, int flags) : g_(g), smooth_(smooth), flags_(flags) {}
    ~Batcher() { flush(); }
    void add(platform::Tilesheet* sheet, double x, double y, double index) {
        if (sheet != sheet_) flush();
        sheet_ = sheet;
        records_.push_back(x);
        records_.push_back(y);
        records_.push_back(index);
    }
    void flush() {
        if (sheet_ && !records_.empty()) sheet_->drawTiles(g_, records_, smooth_, flags_);
        records_.clear();
        sheet_ = nullptr;
    }

private:
    platform::Graphics& g_;
    bool smooth_;
    int flags_;
    platform::Tilesheet* sheet_ = nullptr;
    std::vector<double> records_;
};

}  // namespace

namespace {
/// One side of a new layer's cells (`side`, of `numCols` x `numRows`), checked before anything
/// is made of either: the scene's layer file is read within the same bound, and an empty side
/// still makes its lines of the other.
size_t boundedSide(int side, int numCols, int numRows) {
    if (int64_t(std::max(1, numCols)) * std::max(1, numRows) > Scene::MAX_TILE_CELLS)
        throw core::ScriptError("TileLayer: " + std::to_string(numCols) + " x " + std::to_string(numRows) +
                                " cells are more than " + std::to_string(Scene::MAX_TILE_CELLS));
    return size_t(std::max(0, side));
}
}  // namespace

TileLayer::TileLayer(int layerID, int zOrder, const core::Ref<Scene>& scene, int numCols, int numRows)
    : layerID(layerID),
      zOrder(zOrder),
      rows(cellRows(boundedSide(numRows, numCols, numRows), boundedSide(numCols, numCols, numRows), core::Value())),
      autotileData(
          cellRows(boundedSide(numRows, numCols, numRows), boundedSide(numCols, numCols, numRows), core::Value(0))),
      scene(scene),
      tileWidth(scene ? scene->tileWidth : 0),
      tileHeight(scene ? scene->tileHeight : 0),
      numRows(std::max(0, numRows)),
      numCols(std::max(0, numCols)),
      flashPoint(std::make_shared<platform::Point>(0, 0)) {}

TileLayer::~TileLayer() = default;

namespace {
core::Ref<core::IntMap> flagPoints;  // made on first use; scripts may change it
}  // namespace

core::Ref<core::IntMap> TileLayer::autotileFlagPointMap() {
    if (!flagPoints) {
        flagPoints = core::IntMap::make();
        flagPoints->keepForProgram();
        for (const Neighbour& n : kNeighbours)
            flagPoints->table.set(n.flag, core::Value(std::make_shared<platform::Point>(n.dx, n.dy)));
    }
    return flagPoints;
}

void TileLayer::resetStatics() {
    flagPoints = nullptr;
    sourceRects = core::IntMapOf<platform::Rectangle>();
}

void TileLayer::reset() {
    alpha = 1;
}

void TileLayer::mountGrid() {
    // A grid without cells (a scene without a tile size) has nothing to stop anybody.
    if (!grid || grid->columns == 0 || grid->rows == 0 || !Engine::engine) return;
    Engine& engine = *Engine::engine;
    ActorArgs args;
    args.ID = Utils::INTEGER_MAX;
    args.groupID = GameModel::TERRAIN_ID;
    args.layerID = engine.getTopLayer();
    args.width = grid->_width;
    args.height = grid->_height;
    args.behaviorValues = core::StrMap::make();
    args.isStationary = true;
    args.mask = grid;
    args.typeID = -1;
    args.autoScale = Engine::NO_PHYSICS;
    core::Ref<Actor> a = Actor::create(args);
    a->name = "Terrain";
    a->typeID = -1;
    a->visible = false;
    a->ignoreGravity = true;
    if (auto group = engine.getGroup(GameModel::TERRAIN_ID).as<Group>()) group->addChild(core::Value(a));
    gridActor = a;
}

void TileLayer::setTileAt(int row, int col, core::Ref<Tile> tile, bool updateAutotiles) {
    if (col < 0 || row < 0 || col >= numCols || row >= numRows) return;
    if (noTiles && tile) noTiles = false;
    if (updateAutotiles) {
        const Tile* before = tileAt(row, col);
        updateAutotiles = (before && !before->autotiles.empty()) || (tile && !tile->autotiles.empty());
    }
    writeCell(rows, row, col, tile ? core::Value(std::move(tile)) : core::Value());
    writeCell(autotileData, row, col, core::Value(0));
    if (updateAutotiles) updateAutotilesNear(row, col);
}

core::Ref<Tile> TileLayer::getTileAt(int row, int col) const {
    if (col < 0 || row < 0 || col >= numCols || row >= numRows) return nullptr;
    const core::Value* cell = cellIn(lineAt(rows, row), col);
    return cell ? core::detail::objectAs<Tile>(*cell) : nullptr;
}

Tile* TileLayer::tileAt(int row, int col) const {
    if (col < 0 || row < 0 || col >= numCols || row >= numRows) return nullptr;
    const core::Value* cell = cellIn(lineAt(rows, row), col);
    return cell ? core::detail::objectPtr<Tile>(cell->object().get()) : nullptr;
}

int TileLayer::autotileAt(int row, int col) const {
    if (col < 0 || row < 0 || col >= numCols || row >= numRows) return 0;
    const core::Value* cell = cellIn(lineAt(autotileData, row), col);
    return cell ? cell->toInt() : 0;
}

void TileLayer::setAutotileAt(int row, int col, int variant) {
    if (col < 0 || row < 0 || col >= numCols || row >= numRows) return;
    writeCell(autotileData, row, col, core::Value(variant));
}

void TileLayer::updateAutotilesNear(int row, int col) {
    // Wide steps: the cell may be the last int by name.
    for (int64_t y = int64_t(row) - 1; y <= int64_t(row) + 1; ++y)
        for (int64_t x = int64_t(col) - 1; x <= int64_t(col) + 1; ++x)
            if (x >= 0 && x < numCols && y >= 0 && y < numRows) updateAutotile(int(y), int(x));
}

void TileLayer::updateAutotile(int row, int col) {
    const Tile* t = tileAt(row, col);
    if (!t || t->autotiles.empty() || !t->autotileFormat) return;
    int flags = 0;
    for (const Neighbour& n : kNeighbours) {
        const int x = col + n.dx, y = row + n.dy;
        if (x < 0 || x >= numCols || y < 0 || y >= numRows) continue;
        if (tileAt(y, x) != t) flags |= n.flag;
    }
    const auto& index = t->autotileFormat->animIndex;
    setAutotileAt(row, col, size_t(flags) < index.size() ? index[size_t(flags)] : 0);
}

void TileLayer::draw(int vx, int vy) {
    ++draws;
    lastX = vx;
    lastY = vy;
    if (noTiles) return;
    graphics().clear();
    drawnCells = 0;
    const int tw = tileWidth, th = tileHeight;
    if (tw <= 0 || th <= 0) return;
    const double S = Engine::SCALE;
    vx = core::truncToInt(std::floor(std::abs(double(vx))));
    vy = core::truncToInt(std::floor(std::abs(double(vy))));
    firstCol = core::truncToInt(vx / S / tw);
    firstRow = core::truncToInt(vy / S / th);
    endCol = std::min(numCols, core::truncToInt(Engine::screenWidth / double(tw)) + 2 + firstCol);
    endRow = std::min(numRows, core::truncToInt(Engine::screenHeight / double(th)) + 2 + firstRow);
    const bool smooth = ProjectSettings::getBool("antialias");
    Batcher batch(graphics(), smooth, blendFlag(blendName));
    auto& cache = cacheSource();
    // A view corner past the int range wraps to a negative first cell: no cell lies before 0.
    for (int y = std::max(0, firstRow); y < endRow; ++y) {
        // The cells are read in place: a row or cell a script replaced by something else is empty.
        const core::Array* line = lineAt(rows, y);
        const core::Array* variants = lineAt(autotileData, y);
        for (int x = std::max(0, firstCol); x < endCol; ++x) {
            const core::Value* cell = cellIn(line, x);
            Tile* t = cell ? core::detail::objectPtr<Tile>(cell->object().get()) : nullptr;
            if (!t) continue;
            core::Ref<Tileset> set = t->parent.lock();
            if (!set) continue;
            // In 32 bits that wrap, as a script's integers do: a large tile-set ID written by name
            // still makes a key.
            const int key = int(uint32_t(set->ID) * uint32_t(TILESET_CACHE_MULTIPLIER) + uint32_t(t->tileID));
            if (!cache.exists(key) || t->updateSource) {
                core::Ref<platform::Rectangle> r;
                if (t->pixels || !t->autotiles.empty()) {
                    r = t->getSource(tw, th);
                    t->updateSource = false;
                } else {
                    r = std::make_shared<platform::Rectangle>(*set->getImageSourceForTile(t->tileID, tw, th));
                }
                while (cache.remove(key)) {
                }
                cache.set(key, std::move(r));
            }
            // An autotile draws the sub-tile of the cell's variant, at the frame of the tile
            // itself: only the tile is advanced by the engine, never its sub-tiles.
            const int frame = t->currFrame;
            core::Ref<Tile> sub;
            if (!t->autotiles.empty()) {
                const core::Value* variant = cellIn(variants, x);
                const int v = variant ? variant->toInt() : 0;
                if (v < 0 || size_t(v) >= t->autotiles.size() || !(sub = t->autotiles[size_t(v)])) continue;
                t = sub.get();
            }
            pixels = t->pixels ? t->pixels : set->pixels;
            // In floating point: a cell past the first ones of a tile size near the int range lies
            // past the ints.
            flashPoint->x = double(x) * tw * S;
            flashPoint->y = double(y) * th * S;
            if (t->data) {
                batch.add(t->data.get(), flashPoint->x, flashPoint->y, frame);
            } else if (set->tilesheet) {
                const core::Value* index = set->sheetMap ? set->sheetMap->table.find(t->tileID) : nullptr;
                batch.add(set->tilesheet.get(), flashPoint->x, flashPoint->y, index ? index->toInt() : 0);
            }
            ++drawnCells;
        }
    }
}

namespace {
/// Cells the rows hold in row r (0 where they hold no row).
size_t rowLength(const core::ArrayOf<core::Array>& cells, size_t r) {
    const core::Array* line = r <= size_t(INT32_MAX) ? lineAt(cells, int(r)) : nullptr;
    return line ? line->items.size() : 0;
}
/// Rows of cells written by name: refused when they hold fewer rows or cells than the layer
/// counts.
void checkCells(const TileLayer& l, const char* member, const core::Value& v) {
    core::ArrayOf<core::Array> cells;
    cells.assign(v);
    bool enough = v.array() && cells.size() >= size_t(l.numRows);
    for (size_t r = 0; enough && r < size_t(l.numRows); ++r) enough = rowLength(cells, r) >= size_t(l.numCols);
    if (!enough)
        throw core::ScriptError(std::string("TileLayer.") + member + ": fewer cells than the layer's " +
                                std::to_string(l.numCols) + " x " + std::to_string(l.numRows));
}
/// A cell count written by name: at most what the held cells hold.
void setCount(TileLayer& l, int& count, const char* member, int n, bool columns) {
    auto holds = [&](size_t r, size_t length) {
        return rowLength(l.rows, r) >= length && rowLength(l.autotileData, r) >= length;
    };
    // Rows are counted against the row arrays held, whatever their length (the cell walks go
    // row by row even where a row holds no cell).
    bool held = n >= 0 && (columns || (size_t(n) <= l.rows.size() && size_t(n) <= l.autotileData.size()));
    const size_t rowCount = size_t(columns ? l.numRows : std::max(n, 0));
    const size_t length = size_t(columns ? std::max(n, 0) : l.numCols);
    for (size_t r = 0; held && r < rowCount; ++r) held = holds(r, length);
    if (!held)
        throw core::ScriptError(std::string("TileLayer.") + member + ": " + std::to_string(n) +
                                " is negative or more than the layer's cells hold");
    count = n;
}
}  // namespace

VOSTRIK_REGISTER(TileLayer, "com.plindex.models.scene.TileLayer", "platform.display.Sprite") {
    c.constructor<int, int, core::Ref<Scene>, int, int>()
        .field("layerID", &TileLayer::layerID)
        .field("zOrder", &TileLayer::zOrder)
        .custom(
            "numRows", [](TileLayer& l) { return core::Value(l.numRows); },
            [](TileLayer& l, const core::Value& v) { setCount(l, l.numRows, "numRows", v.toInt(), false); })
        .custom(
            "numCols", [](TileLayer& l) { return core::Value(l.numCols); },
            [](TileLayer& l, const core::Value& v) { setCount(l, l.numCols, "numCols", v.toInt(), true); })
        .field("blendName", &TileLayer::blendName)
        .field("noTiles", &TileLayer::noTiles)
        .field("flashPoint", &TileLayer::flashPoint)
        .custom(
            "rows", [](TileLayer& l) { return core::Value(l.rows.shared()); },
            [](TileLayer& l, const core::Value& v) {
                checkCells(l, "rows", v);
                l.rows.assign(v);
            })
        .custom(
            "autotileData", [](TileLayer& l) { return core::Value(l.autotileData.shared()); },
            [](TileLayer& l, const core::Value& v) {
                checkCells(l, "autotileData", v);
                l.autotileData.assign(v);
            })
        // The terrain actor collides with the layer's grid: it follows another grid written in
        // (null leaves it the one it has: a terrain actor without a mask would be solid all over).
        .custom(
            "grid", [](TileLayer& l) { return core::Value(l.grid); },
            [](TileLayer& l, const core::Value& v) {
                if (v.object()) core::noteHeldByName(l);
                l.grid = core::ConvOf<core::Ref<Grid>>::from(v);
                if (const core::Ref<Actor> terrain = l.gridActor.lock(); terrain && l.grid) terrain->set_shape(l.grid);
            })
        .custom(
            "scene", [](TileLayer& l) { return core::Value(l.scene.lock()); },
            [](TileLayer& l, const core::Value& v) { l.scene = core::ConvOf<core::Ref<Scene>>::fromParam(v); })
        .field("bitmapData", &TileLayer::bitmapData)
        .field("pixels", &TileLayer::pixels)
        .staticCustom(
            "TILESET_CACHE_MULTIPLIER", [] { return core::Value(TileLayer::TILESET_CACHE_MULTIPLIER); },
            nullptr)
        .staticCustom(
            "cacheSource", [] { return core::Value(cacheSource().shared()); },
            [](const core::Value& v) {
                if (v.kind() != core::Kind::IntMap)
                    throw core::ScriptError("Cannot write TileLayer.cacheSource: " + v.toText() +
                                            " is no integer-keyed map");
                sourceRects.assign(v);
            })
        .staticCustom(
            "autotileFlagPointMap", [] { return core::Value(TileLayer::autotileFlagPointMap()); }, nullptr)
        .method<&TileLayer::reset>("reset")
        .method<&TileLayer::clearBitmap>("clearBitmap")
        .method<&TileLayer::setPosition>("setPosition")
        .method<&TileLayer::mountGrid>("mountGrid")
        .method<&TileLayer::setTileAt>("setTileAt", {true})
        .method<&TileLayer::getTileAt>("getTileAt")
        .method<&TileLayer::updateAutotilesNear>("updateAutotilesNear")
        .method<&TileLayer::updateAutotile>("updateAutotile")
        .method<&TileLayer::draw>("draw");
}

}  // namespace plindex

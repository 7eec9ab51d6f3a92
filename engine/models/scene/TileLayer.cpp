#include "engine/models/scene/TileLayer.h"
#include "core/Registry.h"

#include <algorithm>
#include <cmath>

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

/// Source rectangles by tile-set ID x multiplier + tile ID, shared by every layer and scene.
core::IntTable<core::Ref<platform::Rectangle>>& cacheSource() {
    static core::IntTable<core::Ref<platform::Rectangle>> table;
    return table;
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
      rows(boundedSide(numRows, numCols, numRows),
           std::vector<core::Ref<Tile>>(boundedSide(numCols, numCols, numRows))),
      autotileData(boundedSide(numRows, numCols, numRows),
                   std::vector<int>(boundedSide(numCols, numCols, numRows), 0)),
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
    cacheSource() = core::IntTable<core::Ref<platform::Rectangle>>();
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
    core::Ref<Tile>& cell = rows[size_t(row)][size_t(col)];
    if (updateAutotiles) updateAutotiles = (cell && !cell->autotiles.empty()) || (tile && !tile->autotiles.empty());
    cell = std::move(tile);
    autotileData[size_t(row)][size_t(col)] = 0;
    if (updateAutotiles) updateAutotilesNear(row, col);
}

core::Ref<Tile> TileLayer::getTileAt(int row, int col) const {
    if (col < 0 || row < 0 || col >= numCols || row >= numRows) return nullptr;
    const auto& r = rows[size_t(row)];
    return size_t(col) < r.size() ? r[size_t(col)] : nullptr;
}

void TileLayer::updateAutotilesNear(int row, int col) {
    // Wide steps: the cell may be the last int by name.
    for (int64_t y = int64_t(row) - 1; y <= int64_t(row) + 1; ++y)
        for (int64_t x = int64_t(col) - 1; x <= int64_t(col) + 1; ++x)
            if (x >= 0 && x < numCols && y >= 0 && y < numRows) updateAutotile(int(y), int(x));
}

void TileLayer::updateAutotile(int row, int col) {
    core::Ref<Tile> t = getTileAt(row, col);
    if (!t || t->autotiles.empty() || !t->autotileFormat) return;
    int flags = 0;
    for (const Neighbour& n : kNeighbours) {
        const int x = col + n.dx, y = row + n.dy;
        if (x < 0 || x >= numCols || y < 0 || y >= numRows) continue;
        if (getTileAt(y, x) != t) flags |= n.flag;
    }
    const auto& index = t->autotileFormat->animIndex;
    autotileData[size_t(row)][size_t(col)] = size_t(flags) < index.size() ? index[size_t(flags)] : 0;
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
    for (int y = std::max(0, firstRow); y < endRow; ++y)
        for (int x = std::max(0, firstCol); x < endCol; ++x) {
            core::Ref<Tile> t = rows[size_t(y)][size_t(x)];
            if (!t) continue;
            core::Ref<Tileset> set = t->parent.lock();
            if (!set) continue;
            const int key = set->ID * TILESET_CACHE_MULTIPLIER + t->tileID;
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
            if (!t->autotiles.empty()) {
                const int v = autotileData[size_t(y)][size_t(x)];
                if (v < 0 || size_t(v) >= t->autotiles.size() || !t->autotiles[size_t(v)]) continue;
                t = t->autotiles[size_t(v)];
            }
            pixels = t->pixels ? t->pixels : set->pixels;
            flashPoint->x = x * tw * S;
            flashPoint->y = y * th * S;
            if (t->data) {
                batch.add(t->data.get(), flashPoint->x, flashPoint->y, frame);
            } else if (set->tilesheet) {
                const int* index = set->sheetMap.find(t->tileID);
                batch.add(set->tilesheet.get(), flashPoint->x, flashPoint->y, index ? *index : 0);
            }
            ++drawnCells;
        }
}

namespace {
/// A grid of cells written by name: refused when it holds fewer rows or columns than the layer
/// counts, as the cell code reaches every counted cell.
template <class Cell>
void checkCells(const TileLayer& l, const char* member, const std::vector<std::vector<Cell>>& cells) {
    bool enough = cells.size() >= size_t(l.numRows);
    for (int r = 0; enough && r < l.numRows; ++r) enough = cells[size_t(r)].size() >= size_t(l.numCols);
    if (!enough)
        throw core::ScriptError(std::string("TileLayer.") + member + ": fewer cells than the layer's " +
                                std::to_string(l.numCols) + " x " + std::to_string(l.numRows));
}
/// A cell count written by name: at most what the held cells hold.
void setCount(TileLayer& l, int& count, const char* member, int n, bool columns) {
    bool held = n >= 0;
    for (size_t r = 0; held && r < (columns ? size_t(l.numRows) : 0); ++r)
        held = l.rows[r].size() >= size_t(n) && l.autotileData[r].size() >= size_t(n);
    if (!columns) held = held && l.rows.size() >= size_t(n) && l.autotileData.size() >= size_t(n);
    if (!columns)
        for (size_t r = size_t(l.numRows); held && r < size_t(n); ++r)
            held = l.rows[r].size() >= size_t(l.numCols) && l.autotileData[r].size() >= size_t(l.numCols);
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
            "rows", [](TileLayer& l) { return core::ConvOf<decltype(l.rows)>::to(l.rows); },
            [](TileLayer& l, const core::Value& v) {
                auto cells = core::ConvOf<decltype(l.rows)>::from(v);
                checkCells(l, "rows", cells);
                l.rows = std::move(cells);
            })
        .custom(
            "autotileData", [](TileLayer& l) { return core::ConvOf<decltype(l.autotileData)>::to(l.autotileData); },
            [](TileLayer& l, const core::Value& v) {
                auto cells = core::ConvOf<decltype(l.autotileData)>::from(v);
                checkCells(l, "autotileData", cells);
                l.autotileData = std::move(cells);
            })
        .fieldOrNull("grid", &TileLayer::grid)
        .custom(
            "scene", [](TileLayer& l) { return core::Value(l.scene.lock()); },
            [](TileLayer& l, const core::Value& v) { l.scene = core::ConvOf<core::Ref<Scene>>::fromParam(v); })
        .field("bitmapData", &TileLayer::bitmapData)
        .field("pixels", &TileLayer::pixels)
        .staticCustom(
            "TILESET_CACHE_MULTIPLIER", [] { return core::Value(TileLayer::TILESET_CACHE_MULTIPLIER); },
            nullptr)
        .staticCustom(
            "cacheSource",
            [] {
                // A new map of the shared source rectangles (the rectangles themselves).
                auto view = core::IntMap::make();
                cacheSource().forEach([&](int key, const core::Ref<platform::Rectangle>& r) {
                    view->table.set(key, core::Value(r));
                });
                return core::Value(view);
            },
            nullptr)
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

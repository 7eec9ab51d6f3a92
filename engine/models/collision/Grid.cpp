#include "engine/models/collision/Grid.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "core/Log.h"
#include "core/Registry.h"
#include "core/ScriptError.h"
#include "engine/models/GameModel.h"
#include "engine/models/collision/SharedScratch.h"
#include "engine/utils/Utils.h"
#include "platform/geom/Point.h"
#include "platform/geom/Rectangle.h"

namespace plindex {

bool Grid::withinCap(long long across, long long down) {
    return across >= 0 && down >= 0 && across <= kMaxCells && down <= kMaxCells && across * down <= kMaxCells;
}

std::string Grid::capText() {
    return "at most " + std::to_string(kMaxCells) + " cells";
}

Grid::Grid(int width, int height, int tileWidth, int tileHeight, int x, int y) {
    if (width == 0 || height == 0 || tileWidth == 0 || tileHeight == 0)
        throw core::ScriptError("Illegal Grid, sizes cannot be 0.");
    _class = "com.plindex.models.collision.Grid";
    // In 64 bits: the int edges divided by -1 overflow an int.
    const long long across = std::max(0LL, static_cast<long long>(width) / tileWidth);
    const long long down = std::max(0LL, static_cast<long long>(height) / tileHeight);
    if (!withinCap(across, down)) throw core::ScriptError("Illegal Grid, " + capText() + ".");
    columns = static_cast<int>(across);
    rows = static_cast<int>(down);
    _width = width;
    _height = height;
    _x = x;
    _y = y;
    groupID = GameModel::TERRAIN_ID;
    _tile = std::make_shared<platform::Rectangle>(0, 0, tileWidth, tileHeight);
    static const CheckTable table = [] {
        CheckTable t = maskChecks();
        t["com.plindex.models.collision.Mask"] = [](Mask& self, Mask& other) {
            return static_cast<Grid&>(self).collideMask(other);
        };
        t["com.plindex.models.collision.Hitbox"] = [](Mask& self, Mask& other) {
            return static_cast<Grid&>(self).collideHitbox(static_cast<Hitbox&>(other));
        };
        t["com.plindex.models.collision.Pixelmask"] = [](Mask& self, Mask& other) {
            return static_cast<Grid&>(self).collidePixelmask(other);
        };
        return t;
    }();
    checks_ = &table;
    data = core::Array::make();
    for (int r = 0; r < rows; ++r) data->push(core::Value(core::Array::make()));
}

bool Grid::cell(int column, int row) const {
    const core::Array* line = data ? data->get(row).array() : nullptr;
    return line && line->get(column).toBool();
}

int Grid::get_tileWidth() const {
    return _tile ? core::truncToInt(_tile->width) : 0;
}

int Grid::get_tileHeight() const {
    return _tile ? core::truncToInt(_tile->height) : 0;
}

Grid::TileSize Grid::tileSize() const {
    const TileSize size{get_tileWidth(), get_tileHeight()};
    if (size.width < 1 || size.height < 1)
        throw core::ScriptError("Illegal Grid, the tile size " + std::to_string(size.width) + " x " +
                                std::to_string(size.height) + " is less than 1 pixel.");
    return size;
}

bool Grid::checkTile(int column, int row) const {
    return column >= 0 && column < columns && row >= 0 && row < rows;
}

// The bounds are those of the cell numbers, checked before positions are turned into cells: a
// position past the last column's number is refused even inside the grid's pixels.
void Grid::setTile(int column, int row, bool solid) {
    if (!checkTile(column, row)) return;
    if (usePositions) {
        const TileSize size = tileSize();
        column /= size.width;
        row /= size.height;
    }
    if (!data) data = core::Array::make();
    setCell(*data, column, row, solid);
}

void Grid::setCell(core::Array& cells, int column, int row, bool solid) {
    core::Ref<core::Array> line = cells.get(row).as<core::Array>();
    if (!line) {
        line = core::Array::make();
        cells.set(row, core::Value(line));
    }
    while (line->length() < column) line->push(core::Value(false));
    line->set(column, core::Value(solid));
}

bool Grid::getTile(int column, int row) const {
    if (!checkTile(column, row)) return false;
    if (usePositions) {
        const TileSize size = tileSize();
        column /= size.width;
        row /= size.height;
    }
    return cell(column, row);
}

namespace {
/// The cells from `first` to `last` (cell numbers, or pixels over cells of `size`) that lie in
/// 0 to `count` - 1; `lo` > `hi` when none does. Cells outside the grid take no value, so a
/// rectangle a script makes as large as the int range visits only the grid's own.
void cellsWithin(double first, double last, double size, int count, int& lo, int& hi) {
    const double a = std::floor(first / size), b = std::floor(last / size);
    lo = 0, hi = -1;
    if (!(a <= b && a < count && b >= 0)) return;  // also a size of 0 or no number
    lo = int(std::max(a, 0.0));
    hi = int(std::min(b, double(count) - 1));
}
}  // namespace

void Grid::setRect(int column, int row, int width, int height, bool solid) {
    // Positions become cells here, each of the four divided by the tile size and truncated
    // toward zero, and not again in `setTile`: a cell number divided once more would name
    // another cell.
    double c = column, r = row, w = width, h = height;
    if (usePositions) {
        const TileSize size = tileSize();
        c = column / size.width;
        r = row / size.height;
        w = width / size.width;
        h = height / size.height;
    }
    int c0, c1, r0, r1;
    cellsWithin(c, c + w - 1, 1, columns, c0, c1);
    cellsWithin(r, r + h - 1, 1, rows, r0, r1);
    const bool saved = usePositions;
    usePositions = false;
    for (int y = r0; y <= r1; ++y)
        for (int x = c0; x <= c1; ++x) setTile(x, y, solid);
    usePositions = saved;
}

bool Grid::firstSolid(TileSize size, double left, double top, double width, double height, int& column,
                      int& row) const {
    // The last pixel of the box is left + width - 1: a box ending on a cell edge stays out of
    // the next cell. Floor division: a box wholly left of or above the grid touches no cell.
    int c0, c1, r0, r1;
    cellsWithin(left, left + width - 1, size.width, columns, c0, c1);
    cellsWithin(top, top + height - 1, size.height, rows, r0, r1);
    for (int r = r0; r <= r1; ++r)
        for (int c = c0; c <= c1; ++c)
            if (cell(c, r)) {
                column = c;
                row = r;
                return true;
            }
    return false;
}

namespace {
/// The hit tests work in the engine utilities' shared scratch rectangle: its corner is the
/// other's box in the grid's frame.
void placeScratch(double x, double y) {
    if (!Utils::rect) Utils::rect = std::make_shared<platform::Rectangle>();
    Utils::rect->x = x;
    Utils::rect->y = y;
}
}  // namespace

bool Grid::collideHitbox(Hitbox& other) {
    const TileSize size = tileSize();
    const Box o = other.parentBox();
    placeScratch(o.left + other._x, o.top + other._y);
    int c, r;
    if (!firstSolid(size, o.left + other._x, o.top + other._y, other._width, other._height, c, r)) return false;
    lastBounds->setTo(double(c) * size.width, double(r) * size.height, size.width, size.height);
    other.lastColID = groupID;
    return true;
}

bool Grid::collideMask(Mask& other) {
    const TileSize size = tileSize();
    const Box o = other.parentBox(), own = parentBox();
    placeScratch(o.left - own.left, o.top - own.top);
    int c, r;
    return firstSolid(size, o.left - own.left, o.top - own.top, o.width, o.height, c, r);
}

bool Grid::collidePixelmask(Mask&) {
    core::log("Grid", 0, "Pixel masks are not supported on this platform: the display layer has no pixel hit test");
    return false;
}

void Grid::squareProjection(core::Ref<platform::Point> axis, core::Ref<platform::Point> point) {
    if (!axis || !point) return;
    const double ax = axis->x, ay = axis->y;
    if (ay > ax) {
        point->x = ax;
        point->y = ay;
    } else {
        point->x = ay;
        point->y = ax;
    }
}

}  // namespace plindex

/// By name the columns and rows keep to the cells a grid may have, as at construction: a rectangle
/// of cells is walked cell by cell. (A count below 0 leaves no cell inside the grid.)
template <>
struct core::FieldCheck<plindex::Grid> {
    static void check(const plindex::Grid& g) {
        if (!plindex::Grid::withinCap(std::max(0, g.columns), std::max(0, g.rows)))
            throw std::out_of_range("a grid has " + plindex::Grid::capText() + ", not " + std::to_string(g.columns) +
                                    " x " + std::to_string(g.rows));
    }
};

namespace plindex {

VOSTRIK_REGISTER(Grid, "com.plindex.models.collision.Grid", "com.plindex.models.collision.Hitbox") {
    c.factory([](std::span<const core::Value> a) -> core::Ref<core::Object> {
         auto arg = [&](size_t i) { return i < a.size() && !a[i].isNull() ? a[i].toInt() : 0; };
         return std::make_shared<Grid>(arg(0), arg(1), arg(2), arg(3), arg(4), arg(5));
     }, 6)
        .field("usePositions", &Grid::usePositions)
        .fieldOrNull("data", &Grid::data)
        .field("_tile", &Grid::_tile)
        .field("columns", &Grid::columns)
        .field("rows", &Grid::rows)
        .custom(
            "tileWidth", [](Grid& g) { return core::Value(g.get_tileWidth()); }, nullptr)
        .custom(
            "tileHeight", [](Grid& g) { return core::Value(g.get_tileHeight()); }, nullptr)
        .method<&Grid::setTile>("setTile", {0, 0, true})
        .method<&Grid::clearTile>("clearTile", {0, 0})
        .method<&Grid::checkTile>("checkTile")
        .method<&Grid::getTile>("getTile", {0, 0})
        .method<&Grid::setRect>("setRect", {0, 0, 1, 1, true})
        .method<&Grid::clearRect>("clearRect", {0, 0, 1, 1})
        .method<&Grid::get_tileWidth>("get_tileWidth")
        .method<&Grid::get_tileHeight>("get_tileHeight")
        .method<&Grid::collidePixelmask>("collidePixelmask")
        .method<&Grid::squareProjection>("squareProjection");
    describeSharedScratch(c);
}

}  // namespace plindex

#pragma once
#include <memory>
#include <string>

#include "core/Array.h"

#include "engine/models/collision/Hitbox.h"

namespace platform {
class Point;
class Rectangle;
}

namespace plindex {

/// The collision mask of a tile layer: solid and empty cells of one tile size. Its owner (the
/// tile actor) stands at the scene origin, so cell rectangles are scene pixels.
class Grid : public Hitbox {
    VOSTRIK_CLASS(Grid)
    /// Sizes in pixels; throws "Illegal Grid, sizes cannot be 0." when one is 0.
    Grid(int width, int height, int tileWidth, int tileHeight, int x = 0, int y = 0);

    /// The most cells a grid has: its rows are made at once, and its cell walks visit every one.
    /// The engine's other lists made at once by one call keep to it too.
    static constexpr long long kMaxCells = 1LL << 22;

    /// The cell operations take pixel positions (divided by the tile size) instead of cells.
    bool usePositions = false;
    /// (0, 0, tile width, tile height) at construction. Its width and height, truncated, are the
    /// tile size at every use: a script may change them in place or put another rectangle here.
    core::Ref<platform::Rectangle> _tile;
    int columns = 0, rows = 0;
    /// The cells: one array per row, cell (column, row) is element column of row array row,
    /// true solid. Rows start empty and grow as cells are set; a cell past its row's end, or a
    /// row or cell a script replaced by something else, is empty.
    core::Ref<core::Array> data;

    void setTile(int column = 0, int row = 0, bool solid = true);
    void clearTile(int column = 0, int row = 0) { setTile(column, row, false); }
    /// Whether the cell lies inside the grid.
    bool checkTile(int column, int row) const;
    /// The cell's state; false outside the grid.
    bool getTile(int column = 0, int row = 0) const;
    /// Cells from (column, row), width across and height down. With `usePositions` the four are
    /// pixels, each turned into cells once, truncated toward zero (a width of less than a tile
    /// covers no cell; a corner less than a tile left of the grid is column 0).
    void setRect(int column = 0, int row = 0, int width = 1, int height = 1, bool solid = true);
    void clearRect(int column = 0, int row = 0, int width = 1, int height = 1) {
        setRect(column, row, width, height, false);
    }
    /// `_tile`'s width and height, truncated.
    int get_tileWidth() const;
    int get_tileHeight() const;

    /// The other's parent box (relative to this grid's parent) against the solid cells; records
    /// nothing.
    bool collideMask(Mask& other) override;
    /// A hit box against the solid cells: records the first solid cell (top row first, then
    /// left) in `lastBounds` and this grid's group in the hit box's `lastColID`.
    bool collideHitbox(Hitbox& other) override;
    /// Pixel masks are not supported: logs so and answers false.
    bool collidePixelmask(Mask& other);
    /// Writes the axis into `point` as it stands when its y is the larger, else with x and y
    /// swapped (a cell's projection on an axis is the same along both of its sides).
    virtual void squareProjection(core::Ref<platform::Point> axis, core::Ref<platform::Point> point);

    /// Writes one cell of rows shaped like `data`, making its row (and the cells before it,
    /// empty) as needed.
    static void setCell(core::Array& cells, int column, int row, bool solid);
    /// Whether a grid of that many columns and rows keeps to the cap on cells.
    static bool withinCap(long long columns, long long rows);
    /// The cap, as the refusals name it.
    static std::string capText();

private:
    /// The tile size a cell operation divides by: a size below 1 (a script wrote it) is a
    /// script error.
    struct TileSize {
        int width, height;
    };
    TileSize tileSize() const;
    /// The first solid cell in the rectangle's cells (pixels over tiles of `size`), row by row;
    /// false when none.
    bool firstSolid(TileSize size, double left, double top, double width, double height, int& column, int& row) const;
    /// The cell's flag; no bounds check against `columns` and `rows`.
    bool cell(int column, int row) const;
};

}  // namespace plindex

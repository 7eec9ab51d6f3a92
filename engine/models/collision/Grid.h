#pragma once
#include <memory>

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

    /// The cell operations take pixel positions (divided by the tile size) instead of cells.
    bool usePositions = false;
    /// (0, 0, tile width, tile height).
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
    /// pixels, each turned into cells once (a width of less than a tile covers no cell).
    void setRect(int column = 0, int row = 0, int width = 1, int height = 1, bool solid = true);
    void clearRect(int column = 0, int row = 0, int width = 1, int height = 1) {
        setRect(column, row, width, height, false);
    }
    int get_tileWidth() const { return tileW_; }
    int get_tileHeight() const { return tileH_; }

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

private:
    /// The cell of a pixel position: floor division, so positions left of or above the grid
    /// fall outside it.
    static int cellOf(double pixels, int size);
    /// The first solid cell in the rectangle's cells, row by row; false when none.
    bool firstSolid(double left, double top, double width, double height, int& column, int& row) const;
    /// The cell's flag; no bounds check against `columns` and `rows`.
    bool cell(int column, int row) const;

    int tileW_, tileH_;
};

}  // namespace plindex

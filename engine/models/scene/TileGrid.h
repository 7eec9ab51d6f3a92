#pragma once
#include <memory>

#include "core/Array.h"

namespace plindex {

/// The solid cells of one tile layer, one per tile cell, for the engine's simple collision.
class TileGrid {
public:
    /// Sizes in pixels; the cell counts are the floors of width / tileWidth and
    /// height / tileHeight.
    TileGrid(int width, int height, int tileWidth, int tileHeight);

    int width, height, tileWidth, tileHeight;
    int columns, rows;

    /// Marks a cell; cells outside the grid are ignored.
    void setTile(int column, int row, bool solid);
    bool getTile(int column, int row) const;
    /// Number of solid cells.
    int solidCount() const;
    /// The cells: one array per row, each cell a flag (true solid); a row is as long as its
    /// last cell ever set. Shared with the collision mask mounted on them.
    const core::Ref<core::Array>& cells() const { return cells_; }
    /// Writes one cell of such rows, making its row (and the cells before it, empty) as needed.
    static void setCell(core::Array& cells, int column, int row, bool solid);

private:
    core::Ref<core::Array> cells_;
};

}  // namespace plindex

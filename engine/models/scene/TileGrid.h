#pragma once
#include <cstdint>
#include <memory>
#include <vector>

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
    /// The cells, row by row (1 solid); shared with the collision mask mounted on them.
    const std::shared_ptr<std::vector<uint8_t>>& cells() const { return cells_; }

private:
    std::shared_ptr<std::vector<uint8_t>> cells_;
};

}  // namespace plindex

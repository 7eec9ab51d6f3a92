#include "engine/models/scene/TileGrid.h"

#include <algorithm>


namespace plindex {

TileGrid::TileGrid(int width, int height, int tileWidth, int tileHeight)
    : width(width),
      height(height),
      tileWidth(tileWidth),
      tileHeight(tileHeight),
      columns(tileWidth > 0 ? std::max(0, width / tileWidth) : 0),
      rows(tileHeight > 0 ? std::max(0, height / tileHeight) : 0),
      cells_(std::make_shared<std::vector<uint8_t>>(size_t(columns) * size_t(rows), 0)) {}

void TileGrid::setTile(int column, int row, bool solid) {
    if (column < 0 || row < 0 || column >= columns || row >= rows) return;
    (*cells_)[size_t(row) * size_t(columns) + size_t(column)] = solid ? 1 : 0;
}

bool TileGrid::getTile(int column, int row) const {
    if (column < 0 || row < 0 || column >= columns || row >= rows) return false;
    return (*cells_)[size_t(row) * size_t(columns) + size_t(column)] != 0;
}

int TileGrid::solidCount() const {
    return int(std::count(cells_->begin(), cells_->end(), uint8_t(1)));
}

}  // namespace plindex

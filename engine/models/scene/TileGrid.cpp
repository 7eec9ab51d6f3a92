/*
 * Keeps a lazily filled table of solid flags, where bounds are checked on the way in and out and
 * rows grow only as far as they are written.
 */
#include "engine/models/scene/TileGrid.h"

#include <algorithm>

namespace plindex {

// Partial tiles are dropped: a width of 100 with 32-pixel tiles gives 3 columns. A tile size of
// zero or less gives no cells, which also avoids dividing by zero.
TileGrid::TileGrid(int width, int height, int tileWidth, int tileHeight)
    : width(width),
      height(height),
      tileWidth(tileWidth),
      tileHeight(tileHeight),
      columns(tileWidth > 0 ? std::max(0, width / tileWidth) : 0),
      rows(tileHeight > 0 ? std::max(0, height / tileHeight) : 0),
      cells_(core::Array::make()) {
    for (int r = 0; r < rows; ++r) cells_->push(core::Value(core::Array::make()));
}

void TileGrid::setTile(int column, int row, bool solid) {
    if (column < 0 || row < 0 || column >= columns || row >= rows) return;
    setCell(*cells_, column, row, solid);
}

// Does no bounds check of its own; setTile checks first. Setting column 3 of an empty row pushes
// three false cells, then writes index 3.
void TileGrid::setCell(core::Array& cells, int column, int row, bool solid) {
    core::Ref<core::Array> line = cells.get(row).as<core::Array>();
    if (!line) {
        line = core::Array::make();
        cells.set(row, core::Value(line));
    }
    while (line->length() < column) line->push(core::Value(false));
    line->set(column, core::Value(solid));
}

bool TileGrid::getTile(int column, int row) const {
    if (column < 0 || row < 0 || column >= columns || row >= rows) return false;
    const core::Array* line = cells_->get(row).array();
    return line && line->get(column).toBool();
}

// Recounted on each call from the cells held, so writes made straight to the shared rows count
// too.
int TileGrid::solidCount() const {
    int n = 0;
    for (const core::Value& r : cells_->items)
        if (const core::Array* line = r.array())
            n += int(std::count_if(line->items.begin(), line->items.end(), [](const core::Value& v) { return v.toBool(); }));
    return n;
}

}  // namespace plindex

#pragma once
#include <memory>
#include <string>
#include <vector>

#include "core/Shared.h"
#include "platform/display/Sprite.h"

namespace core {
class IntMap;
}
namespace platform {
class BitmapData;
class Point;
}  // namespace platform

namespace plindex {

class Actor;
class Grid;
class Scene;
class Tile;

/// The tile grid of one interactive scene layer and the display object that shows it: which tile
/// stands in each cell and which autotile variant it shows, drawn for the part the camera sees.
/// Cells are addressed (row, column).
class TileLayer : public platform::Sprite {
    VOSTRIK_CLASS(TileLayer)
    /// Note the order: columns before rows. The cell size is the scene's tile size (0 without a
    /// scene).
    TileLayer(int layerID, int zOrder, const core::Ref<Scene>& scene, int numCols, int numRows);
    ~TileLayer() override;

    int layerID;
    int zOrder;
    /// One array per row, each holding the row's tiles (null: an empty cell). Shared with
    /// scripts: a cell a script replaced by something else, or left out of a shortened row,
    /// reads as empty.
    core::ArrayOf<core::Array> rows;
    /// Per cell, the autotile variant to draw; 0 for other cells. Rows as in `rows`.
    core::ArrayOf<core::Array> autotileData;
    /// The layer's collision grid, one cell per tile cell, solid where the tile has a collision
    /// ID; null for a layer made without tile data. `mountGrid` makes it the terrain's mask.
    core::Ref<Grid> grid;
    std::weak_ptr<Scene> scene;
    int tileWidth = 0, tileHeight = 0;  ///< game pixels, the scene's
    int numRows, numCols;
    std::string blendName = "NORMAL";
    std::shared_ptr<platform::BitmapData> pixels;  ///< the image of the tile drawn last
    std::shared_ptr<platform::BitmapData> bitmapData;  ///< there for scripts; the engine never assigns it
    core::Ref<platform::Point> flashPoint;          ///< where the last tile was drawn
    bool noTiles = true;  ///< no tile was ever put in; `draw` does nothing

    // What the draws did, for the engine's statistics and tests.
    int draws = 0;             ///< times a redraw was asked for
    int lastX = 0, lastY = 0;  ///< view offset of the last redraw request
    int drawnCells = 0;        ///< cells drawn by the last redraw
    int firstCol = 0, firstRow = 0, endCol = 0, endRow = 0;  ///< its window (ends exclusive)
    /// The invisible terrain actor that `mountGrid` made of the grid. Held weakly: the engine's
    /// terrain group owns it for the scene, and the layer may outlive the scene.
    std::weak_ptr<Actor> gridActor;

    static constexpr int TILESET_CACHE_MULTIPLIER = 1000000;
    /// Autotile flag to its neighbour offset (column, row): TL, TR, BL, BR, T, B, L, R.
    static core::Ref<core::IntMap> autotileFlagPointMap();
    /// Forgets the flag-point map and the source rectangles shared by every layer (a fresh runtime).
    static void resetStatics();

    virtual void reset();
    virtual void clearBitmap() {}
    virtual void setPosition(double, double) {}
    /// Makes the layer's collision counterpart for the simple collision: a terrain actor whose
    /// mask is the layer's grid itself, in the engine's terrain group (no grid: nothing).
    virtual void mountGrid();
    /// Puts a tile (null clears) into a cell; cells outside the layer are ignored. With
    /// `updateAutotiles`, the 3 x 3 block around it is recomputed when an autotile is involved.
    virtual void setTileAt(int row, int col, core::Ref<Tile> tile, bool updateAutotiles = true);
    /// Null outside the layer.
    virtual core::Ref<Tile> getTileAt(int row, int col) const;
    /// The cell's tile without taking a reference (valid while the cell holds it); null outside
    /// the layer.
    Tile* tileAt(int row, int col) const;
    /// The cell's autotile variant; 0 outside the layer.
    int autotileAt(int row, int col) const;
    /// Sets the cell's autotile variant; cells outside the layer are ignored.
    void setAutotileAt(int row, int col, int variant);
    virtual void updateAutotilesNear(int row, int col);
    virtual void updateAutotile(int row, int col);
    /// Redraws the cells the view sees; vx, vy: the view offset in drawn pixels (its sign is
    /// ignored).
    virtual void draw(int vx, int vy);
};

}  // namespace plindex

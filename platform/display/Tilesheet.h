#pragma once
#include <memory>
#include <vector>

#include "core/Class.h"

namespace core {
class Array;
}

namespace platform {

class BitmapData;
class Graphics;
class Rectangle;
class Point;

/// Tiles cut from one image, numbered in the order added, drawn many at a time into a
/// `Graphics` by one call.
class Tilesheet : public core::Object {
    VOSTRIK_CLASS(Tilesheet)
    explicit Tilesheet(std::shared_ptr<BitmapData> image);
    ~Tilesheet() override;

    /// Record flags: which values follow x, y and tile index in each record.
    static constexpr int TILE_SCALE = 1;     ///< one scale factor
    static constexpr int TILE_ROTATION = 2;  ///< rotation in radians, clockwise on screen
    static constexpr int TILE_RGB = 4;       ///< red, green, blue factors 0 to 1
    static constexpr int TILE_ALPHA = 8;     ///< alpha 0 to 1
    static constexpr int TILE_BLEND_ADD = 0x10000;
    static constexpr int TILE_BLEND_MULTIPLY = 0x20000;
    static constexpr int TILE_BLEND_SCREEN = 0x40000;

    /// Adds a tile (a rectangle of the image in pixels) placed and turned about `center`
    /// (pixels from the tile's top-left corner; its top-left corner when null). Returns its index.
    int addTileRect(const Rectangle& rect, const Point* center = nullptr);
    int addTile(double x, double y, double w, double h, double cx = 0, double cy = 0);
    /// Adds frame `frame` of a sheet cut row by row into w x h frames, `across` to a row (at
    /// least 1). Placed in doubles: frames past the grid of a tall sheet may lie further down
    /// than an int counts.
    int addFrameTile(int frame, int across, double w, double h);
    int tileCount() const { return int(tiles_.size()); }

    /// Draws whole records of `data` into `g`: per tile x, y, tile index, then the values
    /// the flags select, in the order scale, rotation, r, g, b, alpha. A record whose index
    /// names no tile is skipped.
    void drawTiles(Graphics& g, const std::vector<double>& data, bool smooth = false, int flags = 0);
    /// The same from a shared array of numbers (a script's, or one it can reach by name).
    void drawTileArray(Graphics& g, const core::Array& data, bool smooth = false, int flags = 0);
    /// Values per record for a set of flags.
    static int recordSize(int flags);

    struct Tile {
        float x, y, w, h;  ///< pixels in the image
        float cx, cy;      ///< placement centre, pixels from the tile's top-left corner
        float u0, v0, u1, v1;
    };
    const Tile* tile(int index) const {
        return index >= 0 && index < int(tiles_.size()) ? &tiles_[size_t(index)] : nullptr;
    }
    const std::shared_ptr<BitmapData>& image() const { return image_; }

private:
    std::shared_ptr<BitmapData> image_;
    std::vector<Tile> tiles_;
};

}  // namespace platform

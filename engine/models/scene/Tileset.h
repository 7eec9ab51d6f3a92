#pragma once
#include <memory>
#include <vector>

#include "core/IntMap.h"
#include "core/Shared.h"
#include "engine/models/Resource.h"

namespace platform {
class BitmapData;
class Rectangle;
class Tilesheet;
}  // namespace platform

namespace plindex {

class Tile;

/// A tile set: one image holding a grid of equal tiles, the tiles themselves, and the drawing
/// batch over a guttered copy of the image (each tile framed by a one-pixel repeat of its edges).
class Tileset : public Resource {
    VOSTRIK_CLASS(Tileset)
    Tileset(int ID, int atlasID, std::string name, int framesAcross, int framesDown, int tileWidth,
            int tileHeight, core::ArrayOf<Tile> tiles);
    ~Tileset() override;

    int framesAcross;
    int framesDown;
    /// Tile size in game pixels.
    int tileWidth;
    int tileHeight;
    /// Indexed by tile ID; IDs without a tile are null.
    core::ArrayOf<Tile> tiles;
    /// The image as loaded; null while the atlas is unloaded.
    std::shared_ptr<platform::BitmapData> pixels;
    /// Batch over the converted image; null while unloaded.
    std::shared_ptr<platform::Tilesheet> tilesheet;
    /// Scratch draw record: x, y, rectangle index.
    core::ArrayOf<double> data{0, 0, 0};
    /// Tile ID to the index of its rectangle in `tilesheet`.
    core::Ref<core::IntMap> sheetMap = core::IntMap::make();

    static core::Ref<platform::Rectangle> temp;

    void loadGraphics() override;
    void unloadGraphics() override;
    virtual void setupTilesheet();
    /// The tile's region in the converted sheet, in scaled pixels (a new rectangle).
    virtual core::Ref<platform::Rectangle> getImageSourceForTile(int tileID, int width, int height);
    /// A new image with every tile in a (w + 2) x (h + 2) cell bordered by its own edge pixels.
    virtual std::shared_ptr<platform::BitmapData> convertPixels(const platform::BitmapData& image);
};

}  // namespace plindex

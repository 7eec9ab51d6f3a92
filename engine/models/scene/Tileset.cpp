/*
 * Loads a tile set's image, copies it into a sheet with a one-pixel gutter round each tile, and
 * registers the rectangles the tiles are drawn from. loadGraphics fetches the image, then
 * setupTilesheet has convertPixels build the sheet and asks getImageSourceForTile for each tile's
 * region. Those two compute the same cell layout separately, so a change to the gutter in one must
 * be made in the other.
 */
#include "engine/models/scene/Tileset.h"

#include <cmath>

#include "core/Array.h"
#include "core/IntMap.h"
#include "core/Registry.h"
#include "engine/core/Engine.h"
#include "engine/io/Data.h"
#include "engine/io/DataParse.h"
#include "engine/models/Atlas.h"
#include "engine/models/scene/AutotileFormat.h"
#include "engine/models/scene/Corners.h"
#include "engine/models/scene/Tile.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Tilesheet.h"
#include "platform/geom/Point.h"
#include "platform/geom/Rectangle.h"

namespace plindex {

core::Ref<platform::Rectangle> Tileset::temp;

Tileset::Tileset(int ID, int atlasID, std::string name, int framesAcross, int framesDown, int tileWidth,
                 int tileHeight, core::ArrayOf<Tile> tiles)
    : Resource(ID, std::move(name), atlasID),
      framesAcross(framesAcross),
      framesDown(framesDown),
      tileWidth(tileWidth),
      tileHeight(tileHeight),
      tiles(std::move(tiles)) {
    // This runs before temp is assigned below, so getImageSourceForTile, reached through
    // setupTilesheet, makes the scratch rectangle itself if it is still null.
    if (isAtlasActive()) loadGraphics();
    temp = std::make_shared<platform::Rectangle>(0, 0, 0, 0);
}

Tileset::~Tileset() = default;

void Tileset::loadGraphics() {
    pixels = Data::get()
                 ->getGraphicAsset(std::to_string(ID) + ".png",
                                   Data::graphicPath("tileset-" + std::to_string(ID) + ".png"))
                 .as<platform::BitmapData>();
    for (const auto& t : tiles)
        if (t) t->loadGraphics();
    if (!tiles.empty()) setupTilesheet();
}

void Tileset::unloadGraphics() {
    pixels.reset();
    tilesheet.reset();
    for (const auto& t : tiles)
        if (t) t->unloadGraphics();
    Data::get()->resourceAssets->remove(std::to_string(ID) + ".png");
}

void Tileset::setupTilesheet() {
    // Map and scratch record are renewed before the pixels check, so without an image the map is
    // empty instead of holding indices into an earlier sheet.
    sheetMap = core::IntMap::make();
    data = core::ArrayOf<double>{0, 0, 0};
    if (!pixels) return;
    tilesheet = std::make_shared<platform::Tilesheet>(convertPixels(*pixels));
    int i = 0;
    for (const auto& t : tiles) {
        if (!t) continue;
        tilesheet->addTileRect(*getImageSourceForTile(t->tileID, tileWidth, tileHeight));
        // The index counts only the tiles present, in the order of the addTileRect calls: with
        // slot 0 null and tiles 1 and 2 set, tile 1 maps to 0 and tile 2 to 1.
        replaceIn(sheetMap->table, t->tileID, core::Value(i));
        ++i;
    }
}

core::Ref<platform::Rectangle> Tileset::getImageSourceForTile(int tileID, int width, int height) {
    if (!temp) temp = std::make_shared<platform::Rectangle>(0, 0, 0, 0);
    const double s = Engine::SCALE;
    if (tileID >= 0 && size_t(tileID) < tiles.size() && tiles[size_t(tileID)] && framesAcross > 0) {
        int f = tiles[size_t(tileID)]->frameIndex;
        double row = std::floor(double(f) / framesAcross);
        double col = std::floor(std::fmod(double(f), double(framesAcross)));
        // Each column to the left adds a tile and two gutter pixels; the final 1 skips this tile's
        // own gutter. With 4 frames across, frame 6, 32-pixel tiles and a scale of 1, column 2 and
        // row 1 give x = 4 + 64 + 1 = 69 and y = 2 + 32 + 1 = 35.
        temp->x = col * 2 + col * width * s + 1;
        temp->y = row * 2 + row * height * s + 1;
    } else {
        temp->x = 0;
        temp->y = 0;
    }
    temp->width = width * s;
    temp->height = height * s;
    return std::make_shared<platform::Rectangle>(temp->x, temp->y, temp->width, temp->height);
}

std::shared_ptr<platform::BitmapData> Tileset::convertPixels(const platform::BitmapData& image) {
    int w = core::truncToInt(tileWidth * Engine::SCALE), h = core::truncToInt(tileHeight * Engine::SCALE);
    if (w <= 0 || h <= 0) return std::make_shared<platform::BitmapData>(1, 1, true, 0);  // no tiles to cut
    // Integer division leaves out a partial tile at the right or bottom: an image 70 wide with w =
    // 32 gives 2 columns and an output 74 wide, whose last 6 pixel columns stay transparent.
    int across = image.width() / w, down = image.height() / h;
    auto out = std::make_shared<platform::BitmapData>(image.width() + 2 * across, image.height() + 2 * down,
                                                      true, 0);
    for (int r = 0; r < down; ++r)
        for (int c = 0; c < across; ++c)
            out->copyPixels(image, platform::Rectangle(c * w, r * h, w, h),
                            platform::Point(c * (w + 2) + 1, r * (h + 2) + 1), false);
    for (int r = 0; r < down; ++r)
        for (int c = 0; c < across; ++c) {
            // Edge pixels are repeated outward so that sampling just past a tile meets its own
            // colour, not a neighbour's. The loops cover the four sides; the cell's corner pixels
            // stay transparent.
            int x0 = c * (w + 2) + 1, y0 = r * (h + 2) + 1;
            for (int x = x0; x < x0 + w; ++x) {
                out->setPixel32(x, y0 - 1, out->getPixel32(x, y0));
                out->setPixel32(x, y0 + h, out->getPixel32(x, y0 + h - 1));
            }
            for (int y = y0; y < y0 + h; ++y) {
                out->setPixel32(x0 - 1, y, out->getPixel32(x0, y));
                out->setPixel32(x0 + w, y, out->getPixel32(x0 + w - 1, y));
            }
        }
    return out;
}

VOSTRIK_REGISTER(Tileset, "com.plindex.models.scene.Tileset", "com.plindex.models.Resource") {
    c.constructor<int, int, std::string, int, int, int, int, core::ArrayOf<Tile>>()
        .field("sheetMap", &Tileset::sheetMap)
        .field("framesAcross", &Tileset::framesAcross)
        .field("framesDown", &Tileset::framesDown)
        .field("tileWidth", &Tileset::tileWidth)
        .field("tileHeight", &Tileset::tileHeight)
        .method<&Tileset::convertPixels>("convertPixels")
        .field("pixels", &Tileset::pixels)
        .field("tilesheet", &Tileset::tilesheet)
        .field("tiles", &Tileset::tiles)
        .field("data", &Tileset::data)
        .method<&Tileset::setupTilesheet>("setupTilesheet")
        .method<&Tileset::getImageSourceForTile>("getImageSourceForTile")
        .staticField("temp", &Tileset::temp);
}

}  // namespace plindex

/*
 * Implements a tile of a tileset: its frame timing, its image strip and, for autotiles, one
 * sub-tile per corner arrangement. `loadGraphics` fetches the image and either uses it directly as
 * a strip of frames or cuts it into one strip for each sub-tile. `update` advances the current
 * frame, and `getSource` turns that frame into a rectangle within the strip. The tileset is held
 * weakly, so methods that need it lock it first and handle its absence.
 */
#include "engine/models/scene/Tile.h"

#include <cmath>

#include "core/Array.h"
#include "core/IntMap.h"
#include "core/Registry.h"
#include "engine/core/Engine.h"
#include "engine/io/Data.h"
#include "engine/models/MadeByName.h"
#include "engine/models/scene/AutotileFormat.h"
#include "engine/models/scene/Corners.h"
#include "engine/models/scene/Tileset.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Tilesheet.h"
#include "platform/geom/Point.h"
#include "platform/geom/Rectangle.h"

namespace plindex {

// One scratch rectangle shared by all tiles. `createAutotileAnimations` sets its size and
// `sourceRect` its position, so a result lasts only until the next use.
core::Ref<platform::Rectangle> Tile::rect = std::make_shared<platform::Rectangle>(0, 0, 0, 0);

Tile::Tile(int tileID, int collisionID, std::string metadata, int frameIndex, core::ArrayOf<int> durations,
           core::Ref<AutotileFormat> format, core::Ref<core::IntMap> mergeSet,
           const core::Ref<Tileset>& parentSet)
    : tileID(tileID),
      collisionID(collisionID),
      metadata(std::move(metadata)),
      frameIndex(frameIndex),
      parent(parentSet),
      durations(std::move(durations)) {
    if (format) {
        autotileFormat = format;
        autotileMergeSet = std::move(mergeSet);
        // Sub-tiles get their frames from this tile's loadGraphics; made without a parent, they do
        // not first load the whole autotile image as a frame strip of their own.
        for (int i = 0; i < format->autotileArrayLength; ++i) {
            // The null format also stops the recursion: a sub-tile has no sub-tiles of its own.
            auto sub = std::make_shared<Tile>(tileID, collisionID, this->metadata, frameIndex,
                                              this->durations, nullptr, nullptr, nullptr);
            sub->parent = parentSet;
            autotiles.push_back(std::move(sub));
        }
    }
    // Comes after the sub-tiles exist, since loading hands each of them its strip.
    if (parentSet && parentSet->isAtlasActive()) loadGraphics();
    // Must follow `loadGraphics`, which uses `currFrame` as its loop position and leaves it on the
    // last frame.
    currFrame = 0;
    currTime = 0;
    updateSource = false;
}

// The same key stores and removes the asset, so `loadGraphics` and `unloadGraphics` must both use
// it. Tile 5 of tileset 2 gives "2-5.png"; without a tileset the first number is 0.
std::string Tile::key() const {
    auto p = parent.lock();
    return std::to_string(p ? p->ID : 0) + "-" + std::to_string(tileID) + ".png";
}

// Moves on by at most one frame per call and carries the surplus time over. With durations 100 and
// 50, a time of 90 and 20 elapsed, 110 exceeds 100, so frame 1 starts at time 10. A time of
// exactly 100 would still stay on frame 0.
void Tile::update(double elapsedTime) {
    if (durations.size() <= 1) return;
    // In 32 bits that wrap, as a script's integers do: a time, frame or duration written by name
    // near the ends of the range carries on from there.
    currTime = int(uint32_t(currTime) + uint32_t(core::truncToInt(std::floor(elapsedTime))));
    // `currFrame` can be written by name, so it may lie outside the list. It then counts as a
    // frame of duration 0 and goes back to frame 0 once the time is above 0.
    const bool known = currFrame >= 0 && size_t(currFrame) < durations.size();
    const int d = known ? durations[size_t(currFrame)] : 0;
    if (d < currTime) {
        currTime = int(uint32_t(currTime) - uint32_t(d));
        currFrame = known && size_t(currFrame) + 1 < durations.size() ? currFrame + 1 : 0;
        updateSource = true;
    }
}

// Frames lie side by side in one row, so y is 0. Frame 2 of a tile 32 wide at scale 2 starts at x
// = 128 and is 64 wide.
core::Ref<platform::Rectangle> Tile::getSource(int tileWidth, int tileHeight) {
    const double s = Engine::SCALE;
    // In floating point: a frame and a width written by name may multiply past the ints.
    return std::make_shared<platform::Rectangle>(double(currFrame) * tileWidth * s, 0, tileWidth * s,
                                                 tileHeight * s);
}

// A plain tile with a single frame has no image of its own and returns early, as does a tile whose
// tileset is gone.
void Tile::loadGraphics() {
    auto p = parent.lock();
    if (!p || !(durations.size() > 1 || autotileFormat)) return;
    auto img = Data::get()
                   ->getGraphicAsset(key(), Data::graphicPath("tileset-" + std::to_string(p->ID) + "-" +
                                                              std::to_string(tileID) + ".png"))
                   .as<platform::BitmapData>();
    if (!autotileFormat) {
        loadAnimationPixels(img);
        return;
    }
    if (!img) return;  // no image: the autotile draws like a plain tile
    auto images = createAutotileAnimations(img, *autotileFormat);
    // Strips and sub-tiles are matched by index, and the shorter list ends the loop.
    for (size_t i = 0; i < images.size() && i < autotiles.size(); ++i)
        if (const auto sub = autotiles[i]) sub->loadAnimationPixels(images[i]);
}

// Also releases what the sub-tiles hold, because their strips were handed out by this tile. The
// sub-tiles themselves stay, so `loadGraphics` can fill them again.
void Tile::unloadGraphics() {
    pixels.reset();
    data.reset();
    for (const auto& t : autotiles) {
        if (!t) continue;
        t->pixels.reset();
        t->data.reset();
    }
    // Mirrors the condition for loading: a plain tile with one frame put nothing under this key.
    if (durations.size() > 1 || !autotiles.empty()) Data::get()->resourceAssets->remove(key());
}

// A null image leaves the earlier pixels and sheet in place.
void Tile::loadAnimationPixels(const std::shared_ptr<platform::BitmapData>& image) {
    if (!image) return;
    auto p = parent.lock();
    pixels = image;
    data = std::make_shared<platform::Tilesheet>(image);
    for (size_t i = 0; i < durations.size(); ++i) {
        // `getSource` reads `currFrame`, so the loop sets it to obtain the rectangle of each frame
        // in turn.
        currFrame = int(i);
        data->addTileRect(*getSource(p ? p->tileWidth : 0, p ? p->tileHeight : 0));
    }
}

// Assembles each strip from quarter tiles. The source holds the frames side by side, each
// `tilesAcross` tiles wide. With 3 frames, 2 tiles across and an image 192 wide, a tile is 192 / 3
// / 2 = 32 wide and the resulting strip 96.
std::vector<std::shared_ptr<platform::BitmapData>> Tile::createAutotileAnimations(
    const std::shared_ptr<platform::BitmapData>& image, const AutotileFormat& format) {
    std::vector<std::shared_ptr<platform::BitmapData>> out;
    int frameCount = int(durations.size());
    // Rules out the divisions by zero below; the result is then an empty list.
    if (!image || frameCount <= 0 || format.tilesAcross <= 0 || format.tilesDown <= 0) return out;
    int w = int(double(image->width()) / frameCount / format.tilesAcross);
    int h = int(double(image->height()) / format.tilesDown);
    if (w <= 0 || h <= 0) return out;
    int hw = int(w * 0.5), hh = int(h * 0.5);
    // Leaves the quarter size for `sourceRect`; the copying below uses rectangles of its own.
    rect->width = hw;
    rect->height = hh;
    for (const auto& k : format.animCorners) {
        auto img = std::make_shared<platform::BitmapData>(w * frameCount, h, true, 0xFFFFFFFF);
        // An entry with a missing corner still yields a strip, left at its initial fill, so the
        // indexes keep matching the sub-tiles.
        if (k && k->tl && k->tr && k->bl && k->br) {
            for (int f = 0; f < frameCount; ++f) {
                double fx = double(format.tilesAcross) * w * f;
                // Corners are counted in quarter tiles. With 32-pixel tiles, 2 across, corner (1,
                // 0) of frame 1 is read at x = 64 + 16 = 80.
                auto piece = [&](const platform::Point& c, double dx, double dy) {
                    img->copyPixels(*image, platform::Rectangle(fx + c.x * hw, c.y * hh, hw, hh),
                                    platform::Point(dx, dy), false);
                };
                piece(*k->tl, f * w, 0);
                piece(*k->tr, f * w + hw, 0);
                piece(*k->br, f * w + hw, hh);
                piece(*k->bl, f * w, hh);
            }
        }
        out.push_back(img);
    }
    return out;
}

// Depends on the quarter size left in `rect`, so `createAutotileAnimations` has to run first.
// Callers get the shared rectangle itself and must copy it to keep the values.
core::Ref<platform::Rectangle> Tile::sourceRect(const platform::Point& corner, double xOffset) {
    rect->x = rect->width * corner.x + xOffset;
    rect->y = rect->height * corner.y;
    return rect;
}

VOSTRIK_REGISTER(Tile, "com.plindex.models.scene.Tile", "") {
    c.factory(madeFrom<int, int, std::string, int, core::ArrayOf<int>, core::Ref<AutotileFormat>,
                       core::Ref<core::IntMap>, core::Ref<Tileset>>(
                  [](int tileID, int collisionID, std::string metadata, int frameIndex, core::ArrayOf<int> durations,
                     core::Ref<AutotileFormat> format, const core::Ref<core::IntMap>& mergeSet,
                     const core::Ref<Tileset>& parent) {
                      // Built through `make_shared` so that scripts share ownership of the tile.
                      return std::make_shared<Tile>(tileID, collisionID, std::move(metadata), frameIndex,
                                                    std::move(durations), std::move(format), mergeSet, parent);
                  }),
              8)
        .field("tileID", &Tile::tileID)
        .field("collisionID", &Tile::collisionID)
        .field("metadata", &Tile::metadata)
        .field("frameIndex", &Tile::frameIndex)
        .field("autotileFormat", &Tile::autotileFormat)
        .field("pixels", &Tile::pixels)
        .field("currFrame", &Tile::currFrame)
        .field("currTime", &Tile::currTime)
        .field("updateSource", &Tile::updateSource)
        .field("data", &Tile::data)
        .custom(
            "parent", [](Tile& t) { return core::Value(t.parent.lock()); },
            [](Tile& t, const core::Value& v) { t.parent = core::ConvOf<core::Ref<Tileset>>::fromParam(v); })
        .field("durations", &Tile::durations)
        .field("autotiles", &Tile::autotiles)
        .fieldOrNull("autotileMergeSet", &Tile::autotileMergeSet)
        .field("frames", &Tile::frames)
        .method<&Tile::loadAnimationPixels>("loadAnimationPixels")
        .method<&Tile::createAutotileAnimations>("createAutotileAnimations")
        .method<&Tile::sourceRect>("sourceRect")
        .method<&Tile::update>("update")
        .method<&Tile::getSource>("getSource")
        .method<&Tile::loadGraphics>("loadGraphics")
        .method<&Tile::unloadGraphics>("unloadGraphics")
        .staticField("rect", &Tile::rect);
}

}  // namespace plindex

#include "engine/models/scene/Tileset.h"

#include <cmath>

#include "core/Array.h"
#include "engine/Engine.h"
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
core::Ref<platform::Rectangle> Tile::rect = std::make_shared<platform::Rectangle>(0, 0, 0, 0);

namespace {

std::shared_ptr<platform::BitmapData> asBitmap(const core::Value& v) { return v.as<platform::BitmapData>(); }

std::string imagePath(const std::string& file) { return "assets/graphics/" + Engine::IMG_BASE + "/" + file; }

}  // namespace

Tileset::Tileset(int ID, int atlasID, std::string name, int framesAcross, int framesDown, int tileWidth, int tileHeight,
                 std::vector<core::Ref<Tile>> tiles)
    : Resource(ID, std::move(name), atlasID),
      framesAcross(framesAcross),
      framesDown(framesDown),
      tileWidth(tileWidth),
      tileHeight(tileHeight),
      tiles(std::move(tiles)),
      data{0, 0, 0} {
    if (isAtlasActive()) loadGraphics();
    temp = std::make_shared<platform::Rectangle>(0, 0, 0, 0);
}

Tileset::~Tileset() = default;

void Tileset::loadGraphics() {
    pixels = asBitmap(Data::get()->getGraphicAsset(std::to_string(ID) + ".png", imagePath("tileset-" + std::to_string(ID) + ".png")));
    for (auto& t : tiles)
        if (t) t->loadGraphics();
    if (!tiles.empty()) setupTilesheet();
}

void Tileset::unloadGraphics() {
    pixels.reset();
    tilesheet.reset();
    for (auto& t : tiles)
        if (t) t->unloadGraphics();
    Data::get()->resourceAssets->remove(std::to_string(ID) + ".png");
}

void Tileset::setupTilesheet() {
    sheetMap.clear();
    data = {0, 0, 0};
    if (!pixels) return;
    tilesheet = std::make_shared<platform::Tilesheet>(convertPixels(*pixels));
    int i = 0;
    for (auto& t : tiles) {
        if (!t) continue;
        tilesheet->addTileRect(*getImageSourceForTile(t->tileID, tileWidth, tileHeight));
        replaceIn(sheetMap, t->tileID, i);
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
    int w = int(tileWidth * Engine::SCALE), h = int(tileHeight * Engine::SCALE);
    if (w <= 0 || h <= 0) return std::make_shared<platform::BitmapData>(1, 1, true, 0);  // no tiles to cut
    int across = image.width() / w, down = image.height() / h;
    auto out = std::make_shared<platform::BitmapData>(image.width() + 2 * across, image.height() + 2 * down, true, 0);
    for (int r = 0; r < down; ++r)
        for (int c = 0; c < across; ++c)
            out->copyPixels(image, platform::Rectangle(c * w, r * h, w, h),
                            platform::Point(c * (w + 2) + 1, r * (h + 2) + 1), false);
    for (int r = 0; r < down; ++r)
        for (int c = 0; c < across; ++c) {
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

Tile::Tile(int tileID, int collisionID, std::string metadata, int frameIndex, std::vector<int> durations,
           core::Ref<AutotileFormat> format, std::shared_ptr<core::IntTable<int>> mergeSet,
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
        for (int i = 0; i < format->autotileArrayLength; ++i)
            autotiles.push_back(std::make_shared<Tile>(tileID, collisionID, this->metadata, frameIndex, this->durations,
                                                       nullptr, nullptr, parentSet));
    }
    if (parentSet && parentSet->isAtlasActive()) loadGraphics();
    currFrame = 0;
    currTime = 0;
    updateSource = false;
}

std::string Tile::key() const {
    auto p = parent.lock();
    return std::to_string(p ? p->ID : 0) + "-" + std::to_string(tileID) + ".png";
}

void Tile::update(double elapsedTime) {
    if (durations.size() <= 1) return;
    currTime += int(std::floor(elapsedTime));
    int d = currFrame >= 0 && size_t(currFrame) < durations.size() ? durations[size_t(currFrame)] : 0;
    if (d < currTime) {
        currTime -= d;
        currFrame = size_t(currFrame + 1) >= durations.size() ? 0 : currFrame + 1;
        updateSource = true;
    }
}

core::Ref<platform::Rectangle> Tile::getSource(int tileWidth, int tileHeight) {
    const double s = Engine::SCALE;
    return std::make_shared<platform::Rectangle>(currFrame * tileWidth * s, 0, tileWidth * s, tileHeight * s);
}

void Tile::loadGraphics() {
    auto p = parent.lock();
    if (!p || !(durations.size() > 1 || autotileFormat)) return;
    auto img = asBitmap(Data::get()->getGraphicAsset(
        key(), imagePath("tileset-" + std::to_string(p->ID) + "-" + std::to_string(tileID) + ".png")));
    if (!autotileFormat) {
        loadAnimationPixels(img);
        return;
    }
    if (!img) return;  // no image: the autotile draws like a plain tile
    auto images = createAutotileAnimations(img, *autotileFormat);
    for (size_t i = 0; i < images.size() && i < autotiles.size(); ++i) autotiles[i]->loadAnimationPixels(images[i]);
}

void Tile::unloadGraphics() {
    pixels.reset();
    data.reset();
    for (auto& t : autotiles) {
        t->pixels.reset();
        t->data.reset();
    }
    if (durations.size() > 1 || !autotiles.empty()) Data::get()->resourceAssets->remove(key());
}

void Tile::loadAnimationPixels(const std::shared_ptr<platform::BitmapData>& image) {
    if (!image) return;
    auto p = parent.lock();
    pixels = image;
    data = std::make_shared<platform::Tilesheet>(image);
    for (size_t i = 0; i < durations.size(); ++i) {
        currFrame = int(i);
        data->addTileRect(*getSource(p ? p->tileWidth : 0, p ? p->tileHeight : 0));
    }
}

std::vector<std::shared_ptr<platform::BitmapData>> Tile::createAutotileAnimations(
    const std::shared_ptr<platform::BitmapData>& image, const AutotileFormat& format) {
    std::vector<std::shared_ptr<platform::BitmapData>> out;
    int frameCount = int(durations.size());
    if (!image || frameCount <= 0 || format.tilesAcross <= 0 || format.tilesDown <= 0) return out;
    int w = int(double(image->width()) / frameCount / format.tilesAcross);
    int h = int(double(image->height()) / format.tilesDown);
    if (w <= 0 || h <= 0) return out;
    int hw = int(w * 0.5), hh = int(h * 0.5);
    rect->width = hw;
    rect->height = hh;
    for (auto& k : format.animCorners) {
        auto img = std::make_shared<platform::BitmapData>(w * frameCount, h, true, 0xFFFFFFFF);
        if (k && k->tl && k->tr && k->bl && k->br) {
            for (int f = 0; f < frameCount; ++f) {
                double fx = double(format.tilesAcross) * w * f;
                auto piece = [&](const platform::Point& c, double dx, double dy) {
                    img->copyPixels(*image, platform::Rectangle(fx + c.x * hw, c.y * hh, hw, hh), platform::Point(dx, dy),
                                    false);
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

core::Ref<platform::Rectangle> Tile::sourceRect(const platform::Point& corner, double xOffset) {
    rect->x = rect->width * corner.x + xOffset;
    rect->y = rect->height * corner.y;
    return rect;
}

VOSTRIK_REGISTER(Tileset, "com.plindex.models.scene.Tileset", "com.plindex.models.Resource") {
    c.field("framesAcross", &Tileset::framesAcross)
        .field("framesDown", &Tileset::framesDown)
        .field("tileWidth", &Tileset::tileWidth)
        .field("tileHeight", &Tileset::tileHeight)
        .field("pixels", &Tileset::pixels)
        .field("tilesheet", &Tileset::tilesheet)
        .custom(
            "tiles",
            [](Tileset& t) {
                auto a = core::Array::make();
                for (auto& tile : t.tiles) a->push(core::Value(tile));
                return core::Value(a);
            },
            nullptr)
        .method<&Tileset::setupTilesheet>("setupTilesheet")
        .method<&Tileset::getImageSourceForTile>("getImageSourceForTile")
        .staticField("temp", &Tileset::temp);
}

VOSTRIK_REGISTER(Tile, "com.plindex.models.scene.Tile", "") {
    c.field("tileID", &Tile::tileID)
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
            "parent", [](Tile& t) { return core::Value(t.parent.lock()); }, nullptr)
        .custom(
            "durations",
            [](Tile& t) {
                auto a = core::Array::make();
                for (int d : t.durations) a->push(d);
                return core::Value(a);
            },
            nullptr)
        .custom(
            "autotiles",
            [](Tile& t) {
                auto a = core::Array::make();
                for (auto& s : t.autotiles) a->push(core::Value(s));
                return core::Value(a);
            },
            nullptr)
        .method<&Tile::update>("update")
        .method<&Tile::getSource>("getSource")
        .method<&Tile::loadGraphics>("loadGraphics")
        .method<&Tile::unloadGraphics>("unloadGraphics")
        .staticField("rect", &Tile::rect);
}

}  // namespace plindex

#pragma once
// The display layer's sample frame: a tile-sheet batch with scale, rotation, tint and alpha,
// one batch per tile blend mode, vector shapes, a gradient and a scaled bitmap. The GL suite,
// the headless tests and bench/display draw it; `kSampleProbes` lists pixels every back end
// must agree on.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Graphics.h"
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"
#include "platform/display/Tilesheet.h"
#include "platform/geom/Matrix.h"
#include "platform/geom/Point.h"
#include "platform/geom/Rectangle.h"

namespace sample {

struct Probe {
    int x, y;
    uint32_t rgb;
    const char* what;
};

inline const std::vector<Probe> kSampleProbes = {
    {56, 56, 0x00FF00, "tile tinted green"},
    {140, 56, 0xFF0000, "rotated tile centre"},
    {140, 34, 0xFF0000, "rotated tile corner reaches up"},
    {120, 36, 0x000000, "rotated tile leaves its old corner"},
    {216, 56, 0x808080, "half-transparent white tile"},
    {56, 130, 0x8080FF, "additive blue on grey"},
    {136, 130, 0x800000, "multiply red on grey"},
    {216, 130, 0xBF8080, "screen dark red on grey"},
    {296, 130, 0x808080, "grey background"},
    {500, 60, 0xFF0000, "circle"},
    {600, 60, 0x0000FF, "rounded rectangle"},
    {561, 31, 0x000000, "rounded corner"},
    {8, 220, 0x080808, "gradient start"},
    {248, 220, 0xF7F7F7, "gradient end"},
    {302, 202, 0xFFFFFF, "bitmap white cell"},
    {318, 202, 0x000000, "bitmap black cell"},
    {900, 600, 0x000000, "stage background"},
};

/// The sample content, to be added to a stage or drawn into an image.
inline std::shared_ptr<platform::Sprite> buildScene() {
    using namespace platform;
    auto root = std::make_shared<Sprite>();

    // Sheet: a white tile and a red tile (placed about its centre).
    auto sheetImage = std::make_shared<BitmapData>(64, 32, true, 0xFFFFFFFFu);
    sheetImage->fillRect(Rectangle(32, 0, 32, 32), 0xFFFF0000u);
    auto sheet = std::make_shared<Tilesheet>(sheetImage);
    sheet->addTile(0, 0, 32, 32);
    Point centre(16, 16);
    sheet->addTileRect(Rectangle(32, 0, 32, 32), &centre);

    auto background = std::make_shared<Shape>();
    background->graphics().beginFill(0x808080);
    background->graphics().drawRect(0, 100, 400, 60);
    root->addChild(background);

    auto tiles = std::make_shared<Sprite>();
    const int all =
        Tilesheet::TILE_SCALE | Tilesheet::TILE_ROTATION | Tilesheet::TILE_RGB | Tilesheet::TILE_ALPHA;
    sheet->drawTiles(tiles->graphics(), {40,  40, 0, 1,  0,
                                         0,   1,  0, 1,  // green tint
                                         140, 56, 1, 1,  0.7853981633974483,
                                         1,   1,  1, 1,  // red, turned 45 degrees about its centre
                                         200, 40, 0, 1,  0,
                                         1,   1,  1, 0.5},  // half-transparent
                     false, all);
    const int tint = Tilesheet::TILE_RGB;
    sheet->drawTiles(tiles->graphics(), {40, 114, 0, 0, 0, 0.5}, false, tint | Tilesheet::TILE_BLEND_ADD);
    sheet->drawTiles(tiles->graphics(), {120, 114, 0, 1, 0, 0}, false, tint | Tilesheet::TILE_BLEND_MULTIPLY);
    sheet->drawTiles(tiles->graphics(), {200, 114, 0, 0.5, 0, 0}, false, tint | Tilesheet::TILE_BLEND_SCREEN);
    root->addChild(tiles);

    auto shapes = std::make_shared<Shape>();
    auto& g = shapes->graphics();
    g.beginFill(0xFF0000);
    g.drawCircle(500, 60, 30);
    g.endFill();
    g.lineStyle(2, 0xFFFF00);
    g.beginFill(0x0000FF);
    g.drawRoundRect(560, 30, 80, 60, 20, 20);
    g.endFill();
    g.lineStyle();
    Matrix box(256.0 / 1638.4, 0, 0, 1, 128, 0);
    g.beginGradientFill(GradientType::Linear, {0x000000, 0xFFFFFF}, {1, 1}, {0, 255}, box);
    g.drawRect(0, 200, 256, 40);
    g.endFill();
    root->addChild(shapes);

    auto checker = std::make_shared<BitmapData>(16, 16, false, 0xFFFFFFFFu);
    checker->fillRect(Rectangle(8, 0, 8, 8), 0xFF000000u);
    checker->fillRect(Rectangle(0, 8, 8, 8), 0xFF000000u);
    auto bmp = std::make_shared<Bitmap>(checker);
    bmp->x = 300;
    bmp->y = 200;
    bmp->scaleX = bmp->scaleY = 2;
    root->addChild(bmp);
    return root;
}

}  // namespace sample

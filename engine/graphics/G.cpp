/*
 * Turns calls in game pixels into vector, text and tile output in target pixels, all measured from
 * one movable origin in `x` and `y`. The translate methods and `moveTo` place that origin. Lines,
 * rectangles, circles and pixels then draw between `startGraphics` and `endGraphics`, which shift
 * the origin by the camera for the time of the drawing, while `drawString` and `drawImage` add the
 * camera to local positions and leave the origin alone. A polygon spreads the same bracket over
 * several calls: begin, add points, end. Images go to `canvas`, everything else to `graphics`, and
 * without its target a call draws nothing.
 */
#include "engine/graphics/G.h"

#include <cmath>
#include <limits>
#include <stdexcept>

#include "core/Registry.h"
#include "engine/core/Engine.h"
#include "engine/core/ProjectSettings.h"
#include "engine/graphics/fonts/BitmapFont.h"
#include "engine/models/Font.h"
#include "engine/models/actor/Actor.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Graphics.h"
#include "platform/display/Sprite.h"
#include "platform/display/Tilesheet.h"
#include "platform/geom/Point.h"
#include "platform/geom/Rectangle.h"

namespace plindex {

// `point2` stays at (0, 0) because `drawImage` passes it as the centre of each tile, which makes a
// turned image pivot on its top-left corner.
G::G()
    : scaleX(Engine::SCALE),
      scaleY(Engine::SCALE),
      rect(std::make_shared<platform::Rectangle>()),
      rect2(std::make_shared<platform::Rectangle>()),
      point(std::make_shared<platform::Point>()),
      point2(std::make_shared<platform::Point>(0, 0)),
      data{0, 0, 0} {
    defaultFont = std::make_shared<Font>(-1, 0, "", true);
    font = defaultFont;
}

G::~G() = default;

void G::resetGraphicsSettings() {
    strokeSize = 0;
    alpha = 1.0;
    fillColor = 0;
    strokeColor = 0;
    font = defaultFont;
}

// A null font is ignored and the current one stays; `resetFont` is the way back to the default.
void G::setFont(core::Ref<Font> f) {
    if (f && f != font) font = std::move(f);
}

void G::resetFont() {
    font = defaultFont;
}

// The opacity is added above the colour, not masked in, so `rgb` must have an empty top byte:
// 0x112233 with 255 gives 0xFF112233. The unsigned arithmetic keeps the shift into the sign bit
// well defined, and the result is negative as an int from opacity 128 up.
int G::toARGB(int rgb, int newAlpha) const {
    return int32_t(uint32_t(rgb) + (uint32_t(newAlpha) << 24));
}

// The camera counts only while drawing for an actor that is not on the HUD; scene drawing is
// already in screen positions.
bool G::cameraApplies() const {
    return drawActor && actor && !actor->isHUD;
}

// Must be paired with `endGraphics`, with `actor`, `drawActor` and the camera unchanged in
// between, as the end half evaluates the same condition again and subtracts the current offsets.
// With x at 10 and a camera offset of -100, drawing happens from -90 and x returns to 10.
void G::startGraphics() {
    if (cameraApplies()) {
        x += Engine::cameraX;
        y += Engine::cameraY;
    }
    // Tested after the shift, not before: `endGraphics` subtracts the camera with or without
    // graphics, so the two halves must agree.
    if (!graphics) return;
    if (strokeSize == 0)
        graphics->lineStyle();
    else
        graphics->lineStyle(strokeSize, uint32_t(strokeColor), alpha);
}

void G::endGraphics() {
    if (cameraApplies()) {
        x -= Engine::cameraX;
        y -= Engine::cameraY;
    }
    if (graphics) graphics->lineStyle();
}

namespace {
// Runs the end half however the drawing between ends, so a throw leaves no camera offset behind.
struct Framing {
    G& g;
    explicit Framing(G& g) : g(g) { g.startGraphics(); }
    ~Framing() { g.endGraphics(); }
};
}  // namespace

// Common frame of the simple shapes. `draw` has to read `x` and `y` when it is called, not
// earlier, because `framing` has moved them by then; the lambdas below capture by reference for
// that reason. The early return still runs the end half through the destructor.
template <class F>
void G::shape(bool filled, F&& draw) {
    Framing framing(*this);
    if (!graphics) return;
    if (filled) graphics->beginFill(uint32_t(fillColor), alpha);
    draw(*graphics);
    if (filled) graphics->endFill();
}

// Moves on from the present origin, so repeated calls add up, unlike `moveTo`.
void G::translate(double dx, double dy) {
    x += dx * scaleX;
    y += dy * scaleY;
}

void G::translateToScreen() {
    drawActor = false;
    actor = nullptr;
    x = 0;
    y = 0;
}

// A null actor switches back to scene drawing but keeps the origin where it was. The reference is
// taken by value, so `moveTo` can pass the `actor` member itself.
void G::translateToActor(core::Ref<Actor> a) {
    drawActor = a != nullptr;
    actor = std::move(a);
    if (!actor) return;
    // A smoothly moving actor is placed from its drawn centre: half the cached size, rounded down,
    // and the current offset come off first. With scale 2, drawX 100, cacheWidth 33 and no offset,
    // x is 2 * (100 - 16) = 168.
    if (actor->smoothMove) {
        x = scaleX * (actor->drawX - std::floor(actor->cacheWidth * 0.5) - actor->currOffset->x);
        y = scaleY * (actor->drawY - std::floor(actor->cacheHeight * 0.5) - actor->currOffset->y);
    } else {
        x = actor->colX * scaleX;
        y = actor->colY * scaleY;
    }
}

// The origin is worked out afresh from the actor each time, so calls do not add up: with scale 2
// and an actor whose colX is 50 and which does not move smoothly, `moveTo(5, 0)` gives x = 110
// however often it is called.
void G::moveTo(double px, double py) {
    if (drawActor) {
        translateToActor(actor);
        x += px * scaleX;
        y += py * scaleY;
    } else {
        x = px * scaleX;
        y = py * scaleY;
    }
}

void G::drawString(const std::string& text, double px, double py) {
    // The field can be set to null by name, so the default steps in here too.
    if (!font) font = defaultFont;
    if (onDrawString) onDrawString(*this, text, px, py);
    // The position is built in locals, so no `startGraphics` is needed and the origin is untouched
    // if rendering throws.
    double tx = x + scaleX * px, ty = y + scaleY * py;
    if (cameraApplies()) {
        tx += Engine::cameraX;
        ty += Engine::cameraY;
    }
    // Nothing to draw with leaves the records empty.
    std::vector<double>& records = drawData.rewrite();
    const bool drawn = font && font->font && graphics;
    if (drawn)
        font->font->render(records, text, 0, alpha, core::truncToInt(tx), core::truncToInt(ty),
                           font->letterSpacing, font->fontScale, 0, false);
    // Closes the rewrite begun above whether or not anything was rendered, and before `drawText`
    // reads the records.
    drawData.finish();
    if (drawn) font->font->drawText(*graphics, records);
}

void G::drawLine(double x1, double y1, double x2, double y2) {
    shape(false, [&](platform::Graphics& g) {
        g.moveTo(x + x1 * scaleX, y + y1 * scaleY);
        g.lineTo(x + x2 * scaleX, y + y2 * scaleY);
    });
}

// Does not use `shape`, because the pen that `startGraphics` sets has to be taken away again: an
// outline would make the square larger than its pixel. Position and side are cut to whole target
// pixels, so at a SCALE of 2 pixel 3 starts 6 from the origin and is 2 wide.
void G::fillPixel(double px, double py) {
    Framing framing(*this);
    if (!graphics) return;
    graphics->lineStyle();
    graphics->beginFill(uint32_t(fillColor), alpha);
    double side = core::truncToInt(Engine::SCALE);
    graphics->drawRect(x + core::truncToInt(Engine::SCALE * px), y + core::truncToInt(Engine::SCALE * py), side, side);
    graphics->endFill();
}

void G::drawRect(double px, double py, double w, double h) {
    shape(false, [&](platform::Graphics& g) { g.drawRect(x + px * scaleX, y + py * scaleY, w * scaleX, h * scaleY); });
}

void G::fillRect(double px, double py, double w, double h) {
    shape(true, [&](platform::Graphics& g) { g.drawRect(x + px * scaleX, y + py * scaleY, w * scaleX, h * scaleY); });
}

void G::drawRoundRect(double px, double py, double w, double h, double arc) {
    shape(false, [&](platform::Graphics& g) {
        g.drawRoundRect(x + px * scaleX, y + py * scaleY, w * scaleX, h * scaleY, arc, arc);
    });
}

void G::fillRoundRect(double px, double py, double w, double h, double arc) {
    shape(true, [&](platform::Graphics& g) {
        g.drawRoundRect(x + px * scaleX, y + py * scaleY, w * scaleX, h * scaleY, arc, arc);
    });
}

// The radius follows `scaleX` alone, so the shape stays a circle when the two scales differ.
void G::drawCircle(double px, double py, double radius) {
    shape(false, [&](platform::Graphics& g) { g.drawCircle(x + px * scaleX, y + py * scaleY, radius * scaleX); });
}

void G::fillCircle(double px, double py, double radius) {
    shape(true, [&](platform::Graphics& g) { g.drawCircle(x + px * scaleX, y + py * scaleY, radius * scaleX); });
}

// Leaves the camera offset in `x` and `y` until `endDrawingPolygon`, so the points need no camera
// of their own. The actor and the drawing mode must not change while the polygon is open.
void G::beginPolygon(bool outline) {
    drawPoly = outline;
    startGraphics();
    if (graphics) graphics->moveTo(x, y);
    pointCounter = 0;
}

void G::beginFillPolygon() {
    beginPolygon(false);
}

void G::beginDrawPolygon() {
    beginPolygon(true);
}

void G::addPointToPolygon(double px, double py) {
    px *= scaleX;
    py *= scaleY;
    if (!graphics) return;
    // A count written by name below 0 is no point yet either.
    if (pointCounter <= 0) {
        pointCounter = 0;
        // Kept scaled but relative to the origin; the closing line adds `x` and `y` itself.
        firstX = px;
        firstY = py;
        graphics->moveTo(x + px, y + py);
        // The fill opens with the first point, after the move to it, so a polygon without points
        // opens none.
        if (!drawPoly) graphics->beginFill(uint32_t(fillColor), alpha);
    }
    // Counts on no further than the largest int: a polygon only asks whether it has two points.
    if (pointCounter < std::numeric_limits<int>::max()) ++pointCounter;
    graphics->lineTo(x + px, y + py);
}

// Draws the edge back to the first point: (0, 0), (10, 0), (10, 10) becomes a closed triangle
// without repeating the first point. `endGraphics` comes last, since the closing line still needs
// the camera in `x` and `y`.
void G::endDrawingPolygon() {
    if (pointCounter < 2) return;
    if (graphics) {
        graphics->lineTo(x + firstX, y + firstY);
        if (!drawPoly) graphics->endFill();
    }
    endGraphics();
}

// The scale applies to the position only, not to the image's size.
void G::drawImage(core::Ref<platform::BitmapData> image, double px, double py, double angle) {
    if (!image || !canvas) return;
    px *= scaleX;
    py *= scaleY;
    rect->setTo(0, 0, image->width(), image->height());
    point->x = x + px;
    point->y = y + py;
    if (cameraApplies()) {
        point->x += Engine::cameraX;
        point->y += Engine::cameraY;
    }
    // The lookup adds an empty entry for a new image, hence the null test first. A sheet is reused
    // only if its first tile still has the image's full size; otherwise a new one is made.
    core::Ref<platform::Tilesheet>& sheet = sheets_[image.get()];
    if (!sheet || sheet->image() != image || !sheet->tile(0) || sheet->tile(0)->w != image->width() ||
        sheet->tile(0)->h != image->height()) {
        sheet = std::make_shared<platform::Tilesheet>(image);
        sheet->addTileRect(*rect, point2.get());
    }
    // The record is written over the entries from the first on; what lies past it stays (an
    // incomplete record, which the batch skips).
    int flags;
    data.set(0, point->x);
    data.set(1, point->y);
    data.set(2, 0);
    // The flags must match the layout: x, y, tile, alpha for an unturned image, and x, y, tile,
    // angle, alpha for a turned one.
    if (angle == 0) {
        data.set(3, alpha);
        flags = platform::Tilesheet::TILE_ALPHA;
    } else {
        data.set(3, angle);
        data.set(4, alpha);
        flags = platform::Tilesheet::TILE_ROTATION | platform::Tilesheet::TILE_ALPHA;
    }
    sheet->drawTileArray(canvas->graphics(), *data.shared(), ProjectSettings::getBool("antialias"), flags);
    // Forget sheets whose image nobody else holds any more.
    sheetsSchedule_.prune(sheets_, [](const auto& e) {
        return e.second.use_count() == 1 && e.second->image().use_count() == 1;
    });
}

}  // namespace plindex

/// By name, the font data slot (which no drawing reads) keeps a plain value: a list, map,
/// function or object there could hold the context itself and keep it alive forever.
template <>
struct core::FieldCheck<plindex::G> {
    static void check(const plindex::G& g) {
        // Text is let through although it counts as a reference, since it cannot hold another
        // object.
        if (g.fontData.isReference() && !g.fontData.isString())
            throw std::invalid_argument("takes a number, a text or null, not a list, map, function or object");
    }
};

namespace plindex {

// The strings are the names scripts use, so changing one breaks them. `drawData` needs its own
// getter and setter because it is not a plain array: reading hands out the shared array, writing
// goes through `assign`.
VOSTRIK_REGISTER(G, "com.plindex.graphics.G", "") {
    c.constructor<>()
        .field("defaultFont", &G::defaultFont)
        .field("data", &G::data)
        .custom(
            "drawData", [](G& g) { return core::Value(g.drawData.shared()); },
            [](G& g, const core::Value& v) { g.drawData.assign(v); })
        .field("graphics", &G::graphics)
        .field("canvas", &G::canvas)
        .field("x", &G::x)
        .field("y", &G::y)
        .field("scaleX", &G::scaleX)
        .field("scaleY", &G::scaleY)
        .field("alpha", &G::alpha)
        .field("blendMode", &G::blendMode)
        .field("strokeSize", &G::strokeSize)
        .field("fillColor", &G::fillColor)
        .field("strokeColor", &G::strokeColor)
        .field("font", &G::font)
        .field("fontData", &G::fontData)
        .field("mtx", &G::mtx)
        .field("rect", &G::rect)
        .field("rect2", &G::rect2)
        .field("point", &G::point)
        .field("point2", &G::point2)
        .field("drawPoly", &G::drawPoly)
        .field("pointCounter", &G::pointCounter)
        .field("firstX", &G::firstX)
        .field("firstY", &G::firstY)
        .field("drawActor", &G::drawActor)
        .field("actor", &G::actor)
        .staticField("fontCache", &G::fontCache)
        .method<&G::resetGraphicsSettings>("resetGraphicsSettings")
        .method<&G::setFont>("setFont")
        .method<&G::startGraphics>("startGraphics")
        .method<&G::endGraphics>("endGraphics")
        .method<&G::translate>("translate")
        .method<&G::moveTo>("moveTo")
        .method<&G::translateToScreen>("translateToScreen")
        .method<&G::translateToActor>("translateToActor")
        .method<&G::drawString>("drawString")
        .method<&G::drawLine>("drawLine")
        .method<&G::fillPixel>("fillPixel")
        .method<&G::drawRect>("drawRect")
        .method<&G::fillRect>("fillRect")
        .method<&G::drawRoundRect>("drawRoundRect")
        .method<&G::fillRoundRect>("fillRoundRect")
        .method<&G::drawCircle>("drawCircle")
        .method<&G::fillCircle>("fillCircle")
        .method<&G::beginFillPolygon>("beginFillPolygon")
        .method<&G::endDrawingPolygon>("endDrawingPolygon")
        .method<&G::beginDrawPolygon>("beginDrawPolygon")
        .method<&G::addPointToPolygon>("addPointToPolygon")
        .method<&G::drawImage>("drawImage")
        .method<&G::toARGB>("toARGB")
        .method<&G::resetFont>("resetFont");
}

}  // namespace plindex

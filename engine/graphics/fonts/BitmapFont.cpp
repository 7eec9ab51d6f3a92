/*
 * Builds glyph fonts and turns text into batches of tiles. Both loaders start with `reset`, make a
 * new tile sheet and pass each glyph to `setGlyph`, which keeps the sheet, the glyph map, the
 * count and the font height in step. `render` then walks a text with a pen and appends one record
 * per glyph it finds, and `drawText` hands the finished list to the tile sheet. Rendering and
 * measuring share one code buffer per thread, and named fonts live in a single static map. Scripts
 * reach the same operations through the names registered at the end.
 */
#include "engine/graphics/fonts/BitmapFont.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <type_traits>

#include "core/Array.h"
#include "core/IntMap.h"
#include "core/Registry.h"
#include "core/StrMap.h"
#include "engine/core/ProjectSettings.h"
#include "engine/io/DataParse.h"
#include "engine/utils/Utf8.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Graphics.h"
#include "platform/display/Tilesheet.h"
#include "platform/geom/Point.h"
#include "platform/geom/Rectangle.h"
#include "platform/xml/XmlDocument.h"
#include "platform/xml/XmlElement.h"

namespace plindex {

namespace {

// Character codes of a UTF-8 text, counted as every font and label counts them.
using utf8::decode;

// The code at `i` and how many characters it takes: "~x" and the four characters after it
// name a code in hexadecimal. Near the end of the text the escape takes what is left.
int codeAt(const std::vector<int>& codes, size_t i, size_t& used) {
    // For the text "~x0041" the loop builds "0x0041", `used` becomes 6 and the code is 65. Callers
    // step by `used`, so the rest of the escape is not read again as characters.
    used = 1;
    // The size test comes before the read of `codes[i + 1]`; a "~" that ends the text stands for
    // itself.
    if (codes[i] != 126 || i + 1 >= codes.size() || codes[i + 1] != 'x') return codes[i];
    std::string hex = "0x";
    size_t end = std::min(codes.size(), i + 6);
    // A code of 128 or more does not fit one plain character, so "?" takes its place in the number
    // text.
    for (size_t k = i + 2; k < end; ++k) hex += codes[k] < 128 ? char(codes[k]) : '?';
    used = end - i;
    return DataParse::toInt(hex);
}

// Shared by `render` and `getTextWidth` to save an allocation per call. Neither clears it first,
// so `decode` has to replace the contents, and measuring a text in the middle of a render on the
// same thread would overwrite the codes being walked.
thread_local std::vector<int> scratchCodes;

}  // namespace

// Only the reference is constant. The coordinates can still change, so `resetStatics` writes them
// back.
const core::Ref<platform::Point> BitmapFont::ZERO_POINT = std::make_shared<platform::Point>(0, 0);

// The empty map and the pen exist from the start, so glyphs can be set one by one without a
// loader; the tile sheet comes only with an image.
BitmapFont::BitmapFont()
    : _glyphs(core::IntMapOf<FontSymbol>::make()), _point(std::make_shared<platform::Point>()) {}

core::Ref<core::StrMap>& BitmapFont::storedFonts() {
    // Made on the first call, so it does not depend on the order in which statics of other source
    // files are set up.
    static core::Ref<core::StrMap> fonts = core::StrMap::make();
    return fonts;
}

void BitmapFont::store(const std::string& name, core::Ref<BitmapFont> font) {
    storedFonts()->set(name, core::Value(std::move(font)));
}

core::Ref<BitmapFont> BitmapFont::fetch(const std::string& name) {
    // `Label` relies on the null result for a missing name to know that the default font has yet
    // to be built.
    return storedFonts()->get(name).as<BitmapFont>();
}

void BitmapFont::resetStatics() {
    storedFonts()->map.clear();
    ZERO_POINT->x = ZERO_POINT->y = 0;  // a script may have moved it by name
}

void BitmapFont::dispose() {
    // The height and the glyph text keep their values here. The map becomes null, and `reset` is
    // the call that makes the font ready for new glyphs.
    _tileSheet = nullptr;
    _num_letters = 0;
    _glyphs = {};
}

void BitmapFont::reset() {
    dispose();
    _maxHeight = 0;
    _glyphs = core::IntMapOf<FontSymbol>::make();
    _glyphString.clear();
}

core::Ref<BitmapFont> BitmapFont::loadAngelCode(std::shared_ptr<platform::BitmapData> image,
                                                const platform::XmlElement& xml) {
    // Both loaders return the font itself so that calls can be chained. This needs a font already
    // owned by a shared pointer; one on the stack has no owner to share.
    auto self = std::static_pointer_cast<BitmapFont>(shared_from_this());
    reset();
    if (!image) return self;
    _glyphString.clear();
    // The new sheet has no tiles yet, which is why the tile counter `n` can start at 0.
    _tileSheet = std::make_shared<platform::Tilesheet>(std::move(image));
    // The glyph list is the only part read: line height, base, kerning and further pages are not.
    platform::XmlElement chars;
    // With another root element or no glyph list the font keeps its sheet but has no glyphs.
    if (xml && xml.name() == "font") chars = xml.findChild("chars");
    if (!chars) return self;
    auto num = [](const platform::XmlElement& e, const char* a) { return DataParse::toInt(e.attOr(a, "")); };
    platform::Rectangle rect;
    int n = 0;
    std::vector<int> one;
    for (const platform::XmlElement& c : chars.children("char")) {
        rect.setTo(num(c, "x"), num(c, "y"), num(c, "width"), num(c, "height"));
        int xoffset = num(c, "xoffset"), yoffset = num(c, "yoffset"), code = num(c, "id");
        int advance = num(c, "xadvance");
        // A code outside the Unicode range is left out of the searchable text, yet it still gets a
        // tile and a glyph below.
        if (code >= 0 && code < 0x110000) {
            // The code as UTF-8, so `containsCharacter` can search the text.
            unsigned u = unsigned(code);
            if (u < 0x80) {
                _glyphString += char(u);
            } else if (u < 0x800) {
                // Two bytes: 0xE9 gives 0xC0 | 3 = 0xC3 and 0x80 | 0x29 = 0xA9.
                _glyphString += char(0xC0 | (u >> 6)), _glyphString += char(0x80 | (u & 0x3F));
            } else if (u < 0x10000) {
                // Three bytes: 0x20AC gives 0xE2, 0x82 and 0xAC.
                _glyphString += char(0xE0 | (u >> 12)), _glyphString += char(0x80 | ((u >> 6) & 0x3F));
                _glyphString += char(0x80 | (u & 0x3F));
            } else {
                _glyphString += char(0xF0 | (u >> 18)), _glyphString += char(0x80 | ((u >> 12) & 0x3F));
                _glyphString += char(0x80 | ((u >> 6) & 0x3F)), _glyphString += char(0x80 | (u & 0x3F));
            }
        }
        // A glyph wider than its advance would run into the next one. With width 10, advance 8 and
        // offset -1 it is stored with advance 10 and offset 0.
        if (rect.width > advance) {
            advance = int(rect.width);
            xoffset = 0;
        }
        // A space gets the vertical offset 1 whatever the description says, and this value also
        // enters the font height worked out in `setGlyph`.
        setGlyph(code, rect, n, xoffset, code == ' ' ? 1 : yoffset, advance);
        // Counted for every element, since each one adds a tile; skipping some would shift all
        // later tile numbers.
        ++n;
    }
    return self;
}

core::Ref<BitmapFont> BitmapFont::loadPixelizer(std::shared_ptr<platform::BitmapData> image,
                                                const std::string& letters) {
    auto self = std::static_pointer_cast<BitmapFont>(shared_from_this());
    reset();
    // Set before the image check, so `containsCharacter` answers for these letters even when no
    // image was given.
    _glyphString = letters;
    if (!image) return self;
    std::vector<platform::Rectangle> boxes;
    // Has to run before the glyph loop: it fills `boxes`, raises the font height and returns the
    // cleaned copy that the sheet draws from.
    _tileSheet = std::make_shared<platform::Tilesheet>(prepareBitmapData(*image, boxes));
    std::vector<int> codes;
    decode(letters, codes);
    for (size_t i = 0; i < boxes.size(); ++i) {
        // Boxes beyond the last letter all take code 0, each replacing the record before it.
        // Letters beyond the last box get no glyph.
        int code = i < codes.size() ? codes[i] : 0;
        // The advance is exactly the box width, so any gap between these glyphs comes from the
        // letter spacing.
        setGlyph(code, boxes[i], int(i), 0, 0, int(std::floor(boxes[i].width)));
    }
    return self;
}

std::shared_ptr<platform::BitmapData> BitmapFont::prepareBitmapData(const platform::BitmapData& image,
                                                                    std::vector<platform::Rectangle>& boxes) {
    int w = image.width(), h = image.height();
    // The scan reads the caller's image while only the copy is changed.
    auto out = image.clone();
    if (w <= 0 || h <= 0) return out;
    const uint32_t* px = image.pixels();
    // The top left pixel defines the background, so no glyph may cover that corner.
    uint32_t bg = px[0];
    // Alpha is masked off: two pixels with the same red, green and blue count as equal here.
    auto isBg = [&](int x, int y) { return ((px[size_t(y) * size_t(w) + size_t(x)] ^ bg) & 0xFFFFFFu) == 0; };
    for (int y = 0; y < h;) {
        int rowHeight = 0;
        for (int x = 0; x < w;) {
            if (isBg(x, y)) {
                ++x;
                continue;
            }
            // A box reaching the image's edge ends there.
            int right = x, bottom = y;
            while (right < w && !isBg(right, y)) ++right;
            while (bottom < h && !isBg(x, bottom)) ++bottom;
            // The size is measured along the top row and the left column only, so background
            // pixels inside a glyph do not split it. A box from (1, 1) that runs to x = 6 and y =
            // 8 is 5 by 7, and the scan goes on at x = 7.
            int bw = right - x, bh = bottom - y;
            boxes.emplace_back(x, y, bw, bh);
            rowHeight = std::max(rowHeight, bh);
            _maxHeight = std::max(_maxHeight, bh);
            x += bw + 1;
        }
        // Without a box the scan moves down one line; after boxes it jumps below the tallest.
        // Glyphs of one row must therefore start on the same pixel line, as one that starts lower
        // inside the band is passed over.
        y += rowHeight + 1;
    }
    uint32_t* o = out->mutablePixels();
    for (size_t i = 0, n = size_t(w) * size_t(h); i < n; ++i)
        if (o[i] == bg) o[i] = 0;
    // The pixels were written straight into the buffer, so the image is told about it afterwards.
    out->changed();
    return out;
}

void BitmapFont::setGlyph(int code, const platform::Rectangle& rect, int tile, int xoffset, int yoffset,
                          int xadvance) {
    // Adds a tile even when the code is already known. Without a sheet only the record is kept.
    if (_tileSheet) _tileSheet->addTile(rect.x, rect.y, rect.width, rect.height);
    // Every old record of the code goes first, so a code set again moves to the end of the order.
    // Its former tile stays in the sheet and the letter count still rises.
    while (_glyphs.remove(code)) {
    }
    _glyphs.set(code, std::make_shared<FontSymbol>(xoffset, yoffset, xadvance, tile));
    // The count and the height are fields a script may write: they stop at the largest int.
    if (_num_letters < std::numeric_limits<int>::max()) ++_num_letters;
    // The height is the lowest glyph bottom: offset 3 and height 9 give 12. The sum is a double,
    // so large values from a script cannot overflow an int.
    const double bottom = yoffset + std::floor(rect.height);
    if (bottom > _maxHeight) _maxHeight = int(std::min(bottom, double(std::numeric_limits<int>::max())));
}

const FontSymbol* BitmapFont::glyph(int code) const {
    return _glyphs.find(code);
}

namespace {
/// Appends the records of `text` to `data` (a typed list or a shared array), moving `pen`.
template <class Records>
void renderInto(const BitmapFont& font, platform::Point& pen, std::vector<int>& codes, Records& data,
                const std::string& text, int color, double alpha, int x, int y, int letterSpacing, double scale,
                bool useColor) {
    // The pen is the font's own `_point`; it is set anew for each text and is left behind the last
    // glyph drawn.
    pen.x = x;
    pen.y = y;
    // Factors of 1 keep the colours of the glyph image. With `useColor`, 0xFF8000 gives 1, about
    // 0.502 and 0.
    double r = 1, g = 1, b = 1;
    if (useColor) {
        r = ((color >> 16) & 255) / 255.0;
        g = ((color >> 8) & 255) / 255.0;
        b = (color & 255) / 255.0;
    }
    decode(text, codes);
    // `codeAt` sets `used` in the body before the step adds it, so an escape of six characters is
    // passed in one step.
    for (size_t i = 0, used = 1; i < codes.size(); i += used) {
        const FontSymbol* s = font.glyph(codeAt(codes, i, used));
        // A character without a glyph leaves no record and does not move the pen.
        if (!s) continue;
        data.push_back(pen.x + s->xoffset * scale);
        data.push_back(pen.y + s->yoffset * scale);
        data.push_back(s->tileID);
        // A record has nine numbers with these six and three without, so the flags used for
        // drawing must match the way the list was filled.
        if (!BitmapFont::skipFlags) {
            const double flags[] = {scale, 0.0, r, g, b, alpha};
            // A plain list takes the six at once (one check of its room rather than six).
            if constexpr (std::is_same_v<Records, std::vector<double>>)
                data.insert(data.end(), std::begin(flags), std::end(flags));
            else
                for (double v : flags) data.push_back(v);
        }
        // Advance 6 at scale 2 with spacing 1 moves the pen by 13.
        pen.x += s->xadvance * scale + letterSpacing;
    }
}
}  // namespace

void BitmapFont::render(std::vector<double>& data, const std::string& text, int color, double alpha, int x,
                        int y, int letterSpacing, double scale, int, bool useColor) {
    // Scripts can write this field, so it may be null even though the constructor filled it.
    if (!_point) _point = std::make_shared<platform::Point>();
    renderInto(*this, *_point, scratchCodes, data, text, color, alpha, x, y, letterSpacing, scale, useColor);
}

void BitmapFont::render(core::ArrayOf<double>& data, const std::string& text, int color, double alpha, int x,
                        int y, int letterSpacing, double scale, int, bool useColor) {
    if (!_point) _point = std::make_shared<platform::Point>();
    renderInto(*this, *_point, scratchCodes, data, text, color, alpha, x, y, letterSpacing, scale, useColor);
}

void BitmapFont::drawText(platform::Graphics& g, const std::vector<double>& data, bool useGivenFlags,
                          int flags) {
    if (!_tileSheet) return;
    // Unless the caller gives flags, the list is read as full records; lists made while
    // `skipFlags` is on need their own flags passed.
    _tileSheet->drawTiles(g, data, ProjectSettings::getBool("antialias"), useGivenFlags ? flags : _flags);
}

// By name the draw data is the script's own array: records are appended to it and read from it.
void BitmapFont::renderByName(const core::Ref<core::Array>& data, const std::string& text, int color, double alpha,
                              int x, int y, int letterSpacing, double scale, int unused, bool useColor) {
    if (!data) return;
    core::ArrayOf<double> records = core::Conv<core::ArrayOf<double>>::from(core::Value(data));
    render(records, text, color, alpha, x, y, letterSpacing, scale, unused, useColor);
}

void BitmapFont::drawTextByName(const core::Ref<platform::Graphics>& g, const core::Ref<core::Array>& data,
                                bool useGivenFlags, int flags) {
    if (!g || !data || !_tileSheet) return;
    _tileSheet->drawTileArray(*g, *data, ProjectSettings::getBool("antialias"), useGivenFlags ? flags : _flags);
}

core::Ref<BitmapFont> BitmapFont::loadAngelCodeByName(std::shared_ptr<platform::BitmapData> image,
                                                      const std::string& xml) {
    // The parsed document is a temporary that lasts until the call ends, which is enough because
    // the loader keeps no element of it.
    return loadAngelCode(std::move(image), platform::XmlDocument::parse(xml, "font").firstElement());
}

int BitmapFont::getTextWidth(const std::string& text, int letterSpacing, double scale) const {
    std::vector<int>& codes = scratchCodes;
    decode(text, codes);
    double sum = 0;
    for (size_t i = 0, used = 1; i < codes.size(); i += used)
        if (const FontSymbol* s = glyph(codeAt(codes, i, used))) sum += s->xadvance;
    // Summed as a double and made an int as a script's number is: advances and spacing are
    // any ints a script wrote.
    double w = std::floor(scale * sum + 0.5);
    // Spacing counts only between characters. Three plain characters with advances adding up to
    // 15, scale 1.5 and spacing 2 give 22.5 rounded to 23, plus 4, so 27.
    if (codes.size() > 1) w += std::trunc(double(letterSpacing) * double(codes.size() - 1));
    return core::truncToInt(w);
}

bool BitmapFont::containsCharacter(const std::string& text) const {
    // Searches the loaders' text and not the glyph map, so a glyph added by `setGlyph` alone is
    // not found. Several characters match only as an unbroken run, and an empty text always
    // matches.
    return _glyphString.find(text) != std::string::npos;
}

int BitmapFont::toARGB(int color, int alpha) const {
    // Unsigned arithmetic makes the wrap well defined: alpha 255 with 0xFFFFFF gives 0xFFFFFFFF,
    // which is -1 as an int.
    return int32_t(uint32_t(alpha) * 16777216u + uint32_t(color));
}

namespace {
/// `prepareBitmapData` by name: the glyph boxes found go onto the given array as rectangles.
std::shared_ptr<platform::BitmapData> prepareInto(BitmapFont& f, const platform::BitmapData& image,
                                                  const core::Ref<core::Array>& boxes) {
    // Scripts hold rectangles as shared objects, so the plain values found are copied into new
    // ones. A null array still yields the prepared image.
    std::vector<platform::Rectangle> found;
    auto prepared = f.prepareBitmapData(image, found);
    if (boxes)
        for (const platform::Rectangle& r : found)
            boxes->push(core::Value(std::make_shared<platform::Rectangle>(r)));
    return prepared;
}
}  // namespace

// Where a ByName form exists it is registered under the plain name. The lists in braces are
// defaults for the last parameters, and entries with a null second function have no setter.
VOSTRIK_REGISTER(BitmapFont, "com.plindex.graphics.fonts.BitmapFont", "") {
    c.constructor<>()
        .field("_num_letters", &BitmapFont::_num_letters)
        .field("_tileSheet", &BitmapFont::_tileSheet)
        .field("_glyphString", &BitmapFont::_glyphString)
        .field("_maxHeight", &BitmapFont::_maxHeight)
        .custom(
            "numLetters", [](BitmapFont& f) { return core::Value(f._num_letters); }, nullptr)
        .staticField("_flags", &BitmapFont::_flags)
        .staticField("skipFlags", &BitmapFont::skipFlags)
        .field("_glyphs", &BitmapFont::_glyphs)
        .method<&BitmapFont::loadAngelCodeByName>("loadAngelCode")
        .method<&BitmapFont::renderByName>("render", {0, true})
        .method<&BitmapFont::drawTextByName>("drawText", {false, 0})
        .method<&BitmapFont::loadPixelizer>("loadPixelizer")
        .method<&BitmapFont::reset>("reset")
        .method<&BitmapFont::dispose>("dispose")
        .method<&BitmapFont::getTextWidth>("getTextWidth", {0, 1.0})
        .method<&BitmapFont::getFontHeight>("getFontHeight")
        .method<&BitmapFont::get_numLetters>("get_numLetters")
        .method<&BitmapFont::containsCharacter>("containsCharacter")
        .method<&BitmapFont::toARGB>("toARGB")
        .staticMethod<&BitmapFont::store>("store")
        .staticMethod<&BitmapFont::fetch>("fetch")
        .field("_point", &BitmapFont::_point)
        .methodOf<&prepareInto>("prepareBitmapData")
        .method<&BitmapFont::setGlyph>("setGlyph", {0, 0, 0})
        .staticCustom(
            "ZERO_POINT", [] { return core::Value(BitmapFont::ZERO_POINT); }, nullptr)
        .staticCustom(
            "_storedFonts", [] { return core::Value(BitmapFont::storedFonts()); }, nullptr);
}

}  // namespace plindex

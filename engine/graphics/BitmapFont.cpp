/*
 * Draws text by copying cells from a font image into a fresh bitmap, which the object then shows
 * as its own. Construction maps each character code of the alphabet to a rectangle in the font
 * image. After that `set_text` stores the text and triggers a rebuild, which measures the lines,
 * aligns them and pastes them cell by cell. Alignment, spacing and the multi-line switch are plain
 * fields: writing one changes nothing on screen until the next rebuild.
 */
#include "engine/graphics/BitmapFont.h"

#include <algorithm>
#include <cmath>

#include "core/Registry.h"
#include "engine/io/DataParse.h"
#include "engine/utils/Utf8.h"
#include "platform/assets/AssetLibrary.h"
#include "platform/display/BitmapData.h"
#include "platform/geom/Point.h"

namespace plindex::graphics {

namespace {
// Both ends are included. `to` must lie below the largest char value, or the loop condition could
// never turn false.
std::string range(char from, char to) {
    std::string s;
    for (char c = from; c <= to; ++c) s += c;
    return s;
}
std::string without(std::string s, const std::string& drop) {
    std::erase_if(s, [&](char c) { return drop.find(c) != std::string::npos; });
    return s;
}
// Transparent: a fully clear pixel (the value 15, alpha 0).
constexpr uint32_t kClear = 15;
}  // namespace

// The ranges follow character codes: 95 characters here, 59 up to 'Z' in the next set, and 55 once
// four signs are dropped. Position in the string decides the cell, so it must match the font
// image's layout.
const std::string BitmapFont::TEXT_SET1 = range(' ', '~');
const std::string BitmapFont::TEXT_SET2 = range(' ', 'Z');
const std::string BitmapFont::TEXT_SET25 = without(range(' ', 'Z'), "#$%&");
std::string BitmapFont::TEXT_SET3 = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 ";
std::string BitmapFont::TEXT_SET4 = "ABCDEFGHIJKLMNOPQRSTUVWXYZ 0123456789";
std::string BitmapFont::TEXT_SET5 = "ABCDEFGHIJKLMNOPQRSTUVWXYZ.,/() '!?-*:0123456789";
std::string BitmapFont::TEXT_SET6 = "ABCDEFGHIJKLMNOPQRSTUVWXYZ!?:;0123456789\"(),-.' ";
std::string BitmapFont::TEXT_SET7 = "AGMSY+:4BHNTZ!;5CIOU.?06DJPV,(17EKQW\")28FLRX-'39";
std::string BitmapFont::TEXT_SET8 = "0123456789 .ABCDEFGHIJKLMNOPQRSTUVWXYZ";
std::string BitmapFont::TEXT_SET9 = "ABCDEFGHIJKLMNOPQRSTUVWXYZ()-0123456789.:,'\"?!";
std::string BitmapFont::TEXT_SET10 = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
std::string BitmapFont::TEXT_SET11 = "ABCDEFGHIJKLMNOPQRSTUVWXYZ.,\"-+!?()':;0123456789";

// Without an asset library the font image is null. The cells are still mapped, so text is measured
// and laid out as usual but its image stays clear.
BitmapFont::BitmapFont(const std::string& font, int width, int height, const std::string& chars, int charsPerRow,
                       int xSpacing, int ySpacing, int xOffset, int yOffset)
    : BitmapFont(platform::AssetLibrary::get() ? platform::AssetLibrary::get()->getImage(font) : nullptr, width,
                 height, chars, charsPerRow, xSpacing, ySpacing, xOffset, yOffset) {}

BitmapFont::BitmapFont(core::Ref<platform::BitmapData> set, int width, int height, const std::string& chars,
                       int charsPerRow, int xSpacing, int ySpacing, int xOffset, int yOffset)
    : fontSet(std::move(set)),
      offsetX(xOffset),
      offsetY(yOffset),
      characterWidth(width),
      characterHeight(height),
      characterSpacingX(xSpacing),
      characterSpacingY(ySpacing),
      characterPerRow(charsPerRow) {
    // Runs after the fields are set, since the grid is laid out from them.
    init(chars);
}

// Walks the alphabet along the grid, row by row. With 16x16 cells, gaps of 1 and 10 per row, the
// twelfth character lands at (17, 17). A character listed twice keeps its later cell. Only
// construction calls this, so changing an offset or cell size afterwards does not move the
// rectangles.
void BitmapFont::init(const std::string& chars) {
    // Cells are placed in 64 bits: a script may give any ints for sizes, spacings and offsets.
    int64_t x = offsetX, y = offsetY;
    int count = 0;
    utf8::forEach(chars, [&](int code, size_t, size_t) {
        grabData.set(code, std::make_shared<platform::Rectangle>(double(x), double(y), characterWidth, characterHeight));
        // The counter is raised before the test, so a row length of zero or less never matches and
        // the whole alphabet stays in one row.
        if (++count == characterPerRow) {
            x = offsetX;
            y += int64_t(characterSpacingY) + characterHeight;
            count = 0;
        } else {
            x += int64_t(characterSpacingX) + characterWidth;
        }
    });
}

const platform::Rectangle* BitmapFont::cell(int code) const {
    return grabData.find(code);
}

// Upper-casing changes the stored text itself, so `get_text` returns the capitals. Only the bytes
// a to z are touched; the bytes of multi-byte UTF-8 characters lie outside that range and stay
// whole.
std::string BitmapFont::set_text(const std::string& text) {
    _text = text;
    if (autoUpperCase)
        for (char& c : _text)
            if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    buildBitmapFontText();
    return _text;
}

void BitmapFont::setText(const std::string& text, bool multi, int spacingX, int spacingY, const std::string& a,
                         bool keepCase) {
    // The settings go in before `set_text`, whose rebuild reads them; the other order would draw
    // with the old ones. They also stay in force for later `set_text` calls, including the choice
    // about case.
    multiLine = multi;
    customSpacingX = spacingX;
    customSpacingY = spacingY;
    align = a;
    autoUpperCase = !keepCase;
    set_text(text);
}

void BitmapFont::buildBitmapFontText() {
    // Sizes are worked out in 64 bits (the fields are any ints a script wrote); an image too big
    // for a bitmap is refused by the bitmap.
    const int64_t step = int64_t(characterWidth) + customSpacingX;
    // The width keeps the gap after the last character, while the height drops the one after the
    // last line. For "AB\nC" in 8x8 cells with spacings 1 and 2, w = 2 * 9 = 18 and h = 2 * 10 - 2
    // = 18.
    const int64_t lineStep = int64_t(characterHeight) + customSpacingY;
    std::vector<std::string> lines =
        multiLine ? DataParse::split(_text, "\n") : std::vector<std::string>{_text};
    // Counts every character, also those without a cell, for which `pasteAt` does not move the
    // pen; a line holding such characters ends short of its measured width.
    const int64_t w = multiLine ? getLongestLine() * step : int64_t(utf8::count(_text)) * step;
    const int64_t h = multiLine ? int64_t(lines.size()) * lineStep - customSpacingY : characterHeight;
    // An empty text (or cells of no size) has no image to show.
    if (w <= 0 || h <= 0) {
        bitmapData = nullptr;
        return;
    }
    // Must come before the casts to int, which would cut a 64-bit size down to a wrong one.
    platform::BitmapData::checkSize(w, h);
    auto image = std::make_shared<platform::BitmapData>(int(w), int(h), true, kClear);
    int64_t x = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        const int64_t len = int64_t(utf8::count(lines[i]));
        // In the "AB\nC" example the second line starts at 18 - 9 = 9 when right-aligned, and at
        // floor(9 - 4.5) + floor(0.5) = 4 when centred. An unknown alignment leaves x at 0, which
        // is the same as left.
        if (align == ALIGN_LEFT || !multiLine)
            x = 0;
        else if (align == ALIGN_RIGHT)
            x = w - len * step;
        else if (align == ALIGN_CENTER)
            x = int64_t(std::floor(w * 0.5 - len * step * 0.5)) + int64_t(std::floor(customSpacingX * 0.5));
        pasteAt(*image, lines[i], x, int64_t(i) * lineStep, customSpacingX);
    }
    // Each build makes a new bitmap, so one fetched earlier keeps its old content.
    bitmapData = image;
}

void BitmapFont::pasteLine(platform::BitmapData& target, const std::string& line, int x, int y, int spacingX) {
    pasteAt(target, line, x, y, spacingX);
}

// A space moves the pen without a lookup, even if the alphabet has a cell for it. A character with
// no cell is skipped without moving the pen: with a step of 9 and no cell for '?', "A?B" puts B at
// 9.
void BitmapFont::pasteAt(platform::BitmapData& target, const std::string& line, int64_t x, int64_t y,
                         int spacingX) {
    const int64_t step = int64_t(characterWidth) + spacingX;
    utf8::forEach(line, [&](int code, size_t, size_t) {
        if (code == ' ') {
            x += step;
        } else if (const platform::Rectangle* r = cell(code)) {
            if (fontSet) target.copyPixels(*fontSet, *r, platform::Point(double(x), double(y)));
            x += step;
        }
    });
}

// Looks the character up as given, without upper-casing, so "a" needs its own cell. An empty
// string, a space or an unknown character gives a clear bitmap. Sizes are raised to at least 1
// because scripts can set them to anything.
core::Ref<platform::Bitmap> BitmapFont::getCharacter(const std::string& character) {
    auto image = std::make_shared<platform::BitmapData>(std::max(1, characterWidth), std::max(1, characterHeight),
                                                        true, kClear);
    const int first = character.empty() ? ' ' : utf8::codeAt(character, 0, utf8::lengthAt(character, 0));
    if (first != ' ' && fontSet)
        if (const platform::Rectangle* r = cell(first))
            image->copyPixels(*fontSet, *r, platform::Point(0, 0));
    return std::make_shared<platform::Bitmap>(image);
}

// Splits at line breaks even when `multiLine` is off, so it can be smaller than the count used for
// a single-line image.
int BitmapFont::getLongestLine() const {
    int longest = 0;
    for (const std::string& l : DataParse::split(_text, "\n")) longest = std::max(longest, int(utf8::count(l)));
    return longest;
}

// Returns the filtered copy and leaves the text alone; a caller who wants it shown must set it.
// Spaces survive without a cell, and whole byte ranges are copied so multi-byte characters stay
// intact. By default "A\nB" becomes "AB".
std::string BitmapFont::removeUnsupportedCharacters(bool stripLineBreaks) const {
    std::string out;
    utf8::forEach(_text, [&](int code, size_t start, size_t length) {
        if (cell(code) || code == ' ' || (!stripLineBreaks && code == '\n')) out.append(_text, start, length);
    });
    return out;
}

// Scripts construct through the asset path form. Writing `text` goes through `set_text` and
// redraws, whereas writing `_text` only changes the stored string.
VOSTRIK_REGISTER(BitmapFont, "com.plindex.graphics.BitmapFont", "platform.display.Bitmap") {
    c.factory([](std::span<const core::Value> a) -> core::Ref<core::Object> {
         // Arguments left out read as a null value, which becomes an empty string for the path and
         // the alphabet.
         auto arg = [&](size_t i) { return i < a.size() ? a[i] : core::Value(); };
         return std::make_shared<BitmapFont>(arg(0).isNull() ? std::string() : arg(0).toText(), arg(1).toInt(),
                                             arg(2).toInt(), arg(3).isNull() ? std::string() : arg(3).toText(),
                                             arg(4).toInt(), arg(5).toInt(), arg(6).toInt(), arg(7).toInt(),
                                             arg(8).toInt());
     }, 9)
        .field("align", &BitmapFont::align)
        .field("multiLine", &BitmapFont::multiLine)
        .field("autoUpperCase", &BitmapFont::autoUpperCase)
        .field("customSpacingX", &BitmapFont::customSpacingX)
        .field("customSpacingY", &BitmapFont::customSpacingY)
        .field("_text", &BitmapFont::_text)
        .field("fontSet", &BitmapFont::fontSet)
        .field("offsetX", &BitmapFont::offsetX)
        .field("offsetY", &BitmapFont::offsetY)
        .field("characterWidth", &BitmapFont::characterWidth)
        .field("characterHeight", &BitmapFont::characterHeight)
        .field("characterSpacingX", &BitmapFont::characterSpacingX)
        .field("characterSpacingY", &BitmapFont::characterSpacingY)
        .field("characterPerRow", &BitmapFont::characterPerRow)
        .method<&BitmapFont::set_text>("set_text")
        .method<&BitmapFont::get_text>("get_text")
        .method<&BitmapFont::setText>("setText", {false, 0, 0, "left", false})
        .method<&BitmapFont::buildBitmapFontText>("buildBitmapFontText")
        .method<&BitmapFont::getCharacter>("getCharacter")
        .method<&BitmapFont::getLongestLine>("getLongestLine")
        .method<&BitmapFont::removeUnsupportedCharacters>("removeUnsupportedCharacters", {true})
        .custom(
            "text", [](BitmapFont& f) { return core::Value(f._text); },
            [](BitmapFont& f, const core::Value& v) { f.set_text(v.isNull() ? std::string() : v.toText()); })
        .staticField("ALIGN_LEFT", &BitmapFont::ALIGN_LEFT)
        .staticField("ALIGN_RIGHT", &BitmapFont::ALIGN_RIGHT)
        .staticField("ALIGN_CENTER", &BitmapFont::ALIGN_CENTER)
        .staticField("TEXT_SET3", &BitmapFont::TEXT_SET3)
        .staticField("TEXT_SET4", &BitmapFont::TEXT_SET4)
        .staticField("TEXT_SET5", &BitmapFont::TEXT_SET5)
        .staticField("TEXT_SET6", &BitmapFont::TEXT_SET6)
        .staticField("TEXT_SET7", &BitmapFont::TEXT_SET7)
        .staticField("TEXT_SET8", &BitmapFont::TEXT_SET8)
        .staticField("TEXT_SET9", &BitmapFont::TEXT_SET9)
        .staticField("TEXT_SET10", &BitmapFont::TEXT_SET10)
        .staticField("TEXT_SET11", &BitmapFont::TEXT_SET11)
        .field("grabData", &BitmapFont::grabData)
        .method<&BitmapFont::pasteLine>("pasteLine", {0, 0, 0});
}

}  // namespace plindex::graphics

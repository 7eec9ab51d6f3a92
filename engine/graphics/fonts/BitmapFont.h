#pragma once
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/Class.h"
#include "core/Shared.h"
#include "engine/graphics/fonts/FontSymbol.h"

namespace core {
class Array;
class StrMap;
}  // namespace core

namespace platform {
class BitmapData;
class Graphics;
class Point;
class Rectangle;
class Tilesheet;
class XmlElement;
}  // namespace platform

namespace plindex {

/// A glyph font: one image holding every glyph, a tile sheet over it and the glyph records by
/// character code. `render` appends tile records to a caller's list and `drawText` draws the
/// whole list in one batch, so a text block of any size is one draw.
class BitmapFont : public core::Object {
    VOSTRIK_CLASS(BitmapFont)
    BitmapFont();

    /// Tile-batch flags of a full record: scale, rotation, colour and alpha.
    static inline int _flags = 15;
    /// While true, `render` writes only x, y and tile index per glyph (draw with flags 0).
    static inline bool skipFlags = false;

    /// Reads the glyph list of an AngelCode BMFont XML description (`xml` is the document's
    /// root element). Only the glyphs are used; a null image leaves the font empty.
    core::Ref<BitmapFont> loadAngelCode(std::shared_ptr<platform::BitmapData> image,
                                        const platform::XmlElement& xml);
    /// Cuts glyph boxes out of an image on a plain background; glyph i is `letters[i]`.
    core::Ref<BitmapFont> loadPixelizer(std::shared_ptr<platform::BitmapData> image, const std::string& letters);
    /// Forgets every glyph and the tile sheet.
    void reset();
    void dispose();
    /// Appends the glyph boxes of `image` to `boxes` (scan order) and returns a copy with the
    /// background colour made transparent.
    std::shared_ptr<platform::BitmapData> prepareBitmapData(const platform::BitmapData& image,
                                                            std::vector<platform::Rectangle>& boxes);
    /// Adds one glyph; `tile` must be the index the new tile gets.
    void setGlyph(int code, const platform::Rectangle& rect, int tile, int xoffset = 0, int yoffset = 0,
                  int xadvance = 0);
    /// Appends one record per drawn glyph of `text`, pen starting at (x, y) pixels; colour is
    /// 0xRRGGBB, alpha 0 to 1, letter spacing in pixels (not scaled).
    void render(std::vector<double>& data, const std::string& text, int color, double alpha, int x, int y,
                int letterSpacing, double scale, int unused = 0, bool useColor = true);
    /// The same into a shared array (one that scripts reach by name).
    void render(core::ArrayOf<double>& data, const std::string& text, int color, double alpha, int x, int y,
                int letterSpacing, double scale, int unused = 0, bool useColor = true);
    /// Draws a whole list of records into `g` in one batch.
    void drawText(platform::Graphics& g, const std::vector<double>& data, bool useGivenFlags = false,
                  int flags = 0);
    /// Width in pixels, with the spacing rules of `render`.
    int getTextWidth(const std::string& text, int letterSpacing = 0, double scale = 1.0) const;
    int getFontHeight() const { return _maxHeight; }
    int get_numLetters() const { return _num_letters; }
    bool containsCharacter(const std::string& text) const;
    /// `alpha` (0 to 255) in the top byte above 0xRRGGBB, wrapping at 32 bits.
    virtual int toARGB(int color, int alpha) const;

    static void store(const std::string& name, core::Ref<BitmapFont> font);
    /// The stored font, or null.
    static core::Ref<BitmapFont> fetch(const std::string& name);
    /// Forgets every stored font (runtime reset).
    static void resetStatics();

    /// The glyph of a code, or null.
    const FontSymbol* glyph(int code) const;

    // The forms scripts call by name: draw data is a shared array of numbers that `render`
    // appends to, and the AngelCode description is the text of its XML document.
    void renderByName(const core::Ref<core::Array>& data, const std::string& text, int color, double alpha, int x,
                      int y, int letterSpacing, double scale, int unused, bool useColor);
    void drawTextByName(const core::Ref<platform::Graphics>& g, const core::Ref<core::Array>& data,
                        bool useGivenFlags, int flags);
    core::Ref<BitmapFont> loadAngelCodeByName(std::shared_ptr<platform::BitmapData> image, const std::string& xml);

    /// Character code to glyph, in the order they were set; null after `dispose`.
    core::IntMapOf<FontSymbol> _glyphs;
    int _num_letters = 0;
    std::shared_ptr<platform::Tilesheet> _tileSheet;
    std::string _glyphString;
    int _maxHeight = 0;
    /// The pen while `render` runs, pixels.
    core::Ref<platform::Point> _point;

    /// (0, 0), offered to callers; this class does not use it.
    static const core::Ref<platform::Point> ZERO_POINT;
    /// The font store by name (fonts under their names), the one map scripts read by name.
    static core::Ref<core::StrMap>& storedFonts();
};

}  // namespace plindex

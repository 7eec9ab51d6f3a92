// The game's bitmap fonts: each drawn from one of two glyph sets at its own pixel size, weight,
// slant, outline or shadow and colour, so that every font of the game looks different.
#include "Fonts.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <vector>

#include "Glyphs.h"
#include "Image.h"
#include "SmallGlyphs.h"

namespace contentc {

namespace {

// A missing or empty attribute takes the fallback, but a value of the wrong shape stops the build
// and names the element.
uint32_t colorOf(const Node& n, const std::string& key, uint32_t fallback) {
    std::string c = n.get(key, "");
    if (c.empty()) return fallback;
    if (c.size() != 7 || c[0] != '#') throw ContentError(n.where() + ": " + key + " is not a colour #rrggbb: " + c);
    return 0xFF000000u | uint32_t(std::stoul(c.substr(1), nullptr, 16));
}

/// One glyph as a small grid of game pixels: 0 empty, 1 glyph, 2 outline, 3 shadow.
struct GlyphCell {
    int ch, w, h;
    std::vector<uint8_t> px;
    // Reads outside the cell count as empty, so callers need no bounds checks.
    uint8_t at(int x, int y) const { return x < 0 || y < 0 || x >= w || y >= h ? 0 : px[size_t(y * w + x)]; }
    // A pixel can only rise in value, so a shadow covers an outline and both cover the glyph;
    // writeGameFont() puts the glyph back afterwards.
    void put(int x, int y, uint8_t v) {
        if (x >= 0 && y >= 0 && x < w && y < h && px[size_t(y * w + x)] < v) px[size_t(y * w + x)] = v;
    }
};

}  // namespace

// Works in three stages: cells of equal size in game pixels, then a page that enlarges them, then
// the text that describes the page. A cell's index alone gives its place on the page.
void writeGameFont(const Node& font, const std::filesystem::path& dir, const std::string& stem, double scale) {
    const std::string glyphs = font.get("@glyphs", "5x7");
    if (glyphs != "5x7" && glyphs != "3x5") throw ContentError(font.where() + ": @glyphs is 5x7 or 3x5, not " + glyphs);
    const int gw = glyphs == "5x7" ? 5 : 3, gh = glyphs == "5x7" ? 7 : 5;
    const int px = std::max(1, int(font.num("@px", 1)));
    // A band of empty game pixels above the glyphs: a text drawn at y shows its glyphs from y + top.
    const double top = font.num("@top", 0);
    if (top < 0 || top != std::floor(top))
        throw ContentError(font.where() + ": @top is a whole number of pixels from 0, not " + font.get("@top", ""));
    const bool bold = font.get("@bold", "false") == "true", italic = font.get("@italic", "false") == "true";
    const bool outline = font.has("@outline"), shadow = font.has("@shadow");
    const uint32_t color = colorOf(font, "@color", 0xFFFFFFFF);
    const uint32_t edge = colorOf(font, "@outline", 0xFF000000), dark = colorOf(font, "@shadow", 0xFF000000);

    // The glyphs in game pixels: the set's bits, thickened, slanted, then outlined or shadowed.
    const int slant = italic ? (gh - 1) / 3 : 0, border = outline ? 1 : 0, drop = shadow ? 1 : 0;
    // The cell has room for every effect at once: 5x7 bold, italic and outlined is 5 + 1 + 2 + 2 =
    // 10 wide and 7 + 2 = 9 high.
    const int cw = gw + (bold ? 1 : 0) + slant + 2 * border + drop, ch = gh + 2 * border + drop;
    std::vector<GlyphCell> cells;
    auto add = [&](int code, auto bit) {
        GlyphCell c{code, cw, ch, std::vector<uint8_t>(size_t(cw * ch), 0)};
        for (int y = 0; y < gh; ++y)
            for (int x = 0; x < gw; ++x)
                if (bit(x, y)) {
                    const int sx = border + x + (italic ? (gh - 1 - y) / 3 : 0), sy = border + y;
                    c.put(sx, sy, 1);
                    if (bold) c.put(sx + 1, sy, 1);
                }
        // Outline and shadow grow from this untouched copy. Reading c instead would miss glyph
        // pixels that a neighbour's outline has already overwritten.
        GlyphCell base = c;
        for (int y = 0; y < ch; ++y)
            for (int x = 0; x < cw; ++x) {
                if (base.at(x, y) != 1) continue;
                if (outline)
                    for (int dy = -1; dy <= 1; ++dy)
                        for (int dx = -1; dx <= 1; ++dx) c.put(x + dx, y + dy, 2);
                if (shadow) c.put(x + 1, y + 1, 3);
            }
        // Writes directly rather than through put(), which refuses to lower a value, so that the
        // glyph ends up on top.
        for (int y = 0; y < ch; ++y)
            for (int x = 0; x < cw; ++x)
                if (base.at(x, y) == 1) c.px[size_t(y * cw + x)] = 1;
        cells.push_back(std::move(c));
    };
    // Capitals are added a second time under the lower-case code, so each letter takes two cells
    // on the page.
    auto addBoth = [&](char code, auto bit) {
        add(code, bit);
        if (code >= 'A' && code <= 'Z') add(code - 'A' + 'a', bit);
    };
    if (gw == 5) {
        // The highest of a row's five bits is the leftmost pixel; the smaller set below does the
        // same with three.
        for (const Glyph& g : kGlyphs) addBoth(g.ch, [&](int x, int y) { return (g.rows[size_t(y)] & (0x10 >> x)) != 0; });
    } else {
        for (const SmallGlyph& g : kSmallGlyphs)
            addBoth(g.ch, [&](int x, int y) { return (g.rows[size_t(y)] & (0x4 >> x)) != 0; });
    }

    // The page: cells of (cw x ch) game pixels at px x scale image pixels each, one pixel apart.
    const double unit = px * scale;
    const int band = int(top * scale);
    const int iw = std::max(1, int(cw * unit)), ih = std::max(1, int(ch * unit)), pad = 1, perRow = 16;
    const int rows = (int(cells.size()) + perRow - 1) / perRow;
    Image img(perRow * (iw + pad) + pad, rows * (ih + pad) + pad);
    std::ostringstream chars;
    for (size_t k = 0; k < cells.size(); ++k) {
        const GlyphCell& c = cells[k];
        const int x0 = pad + int(k % perRow) * (iw + pad), y0 = pad + int(k / perRow) * (ih + pad);
        for (int y = 0; y < ih; ++y)
            for (int x = 0; x < iw; ++x) {
                // Looks up the game pixel behind each image pixel. With a unit of 1.5 the game
                // pixels come out 2 and 1 image pixels wide in turn.
                const uint8_t v = c.at(int(x / unit), int(y / unit));
                if (v) img.set(x0 + x, y0 + y, v == 1 ? color : v == 2 ? edge : dark);
            }
        // Slant, border and shadow are left out, so they reach into the next letter's space
        // instead of spreading the text. At a unit of 2 a plain 5x7 letter advances (5 + 1) * 2 =
        // 12. The negative xoffset likewise lets the outline stand left of the pen.
        const int advance = std::max(1, int((gw + (bold ? 1 : 0) + 1) * unit));
        chars << "    <char id=\"" << c.ch << "\" x=\"" << x0 << "\" y=\"" << y0 << "\" width=\"" << iw
              << "\" height=\"" << ih << "\" xoffset=\"" << -int(border * unit) << "\" yoffset=\"" << band << "\" xadvance=\""
              << advance << "\" page=\"0\" chnl=\"15\"/>\n";
    }
    // Three game pixels separate the lines: at a unit of 2 without a band, 5x7 gives (7 + 3) * 2 =
    // 20.
    const int lineHeight = band + int((gh + 3) * unit);
    std::ostringstream fnt;
    fnt << "<?xml version=\"1.0\"?>\n<font>\n"
        << "  <info face=\"" << font.get("name", "Vostrik") << "\" size=\"" << ih << "\" bold=\"" << (bold ? 1 : 0)
        << "\" italic=\"" << (italic ? 1 : 0) << "\" charset=\"\" unicode=\"1\""
        << " stretchH=\"100\" smooth=\"0\" aa=\"1\" padding=\"0,0,0,0\" spacing=\"1,1\" outline=\"" << border << "\"/>\n"
        << "  <common lineHeight=\"" << lineHeight << "\" base=\"" << band + int(gh * unit) << "\" scaleW=\"" << img.w
        << "\" scaleH=\"" << img.h << "\" pages=\"1\" packed=\"0\"/>\n"
        << "  <pages>\n    <page id=\"0\" file=\"" << stem << ".png\"/>\n  </pages>\n"
        << "  <chars count=\"" << cells.size() << "\">\n"
        << chars.str() << "  </chars>\n  <kernings count=\"0\"/>\n</font>\n";
    std::filesystem::create_directories(dir);
    std::ofstream out(dir / (stem + ".fnt"), std::ios::binary);
    if (!out || !(out << fnt.str())) throw ContentError("cannot write " + (dir / (stem + ".fnt")).string());
    writePng(img, (dir / (stem + ".png")).string());
}

}  // namespace contentc

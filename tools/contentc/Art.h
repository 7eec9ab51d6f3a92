#pragma once
#include <cstdint>
#include <string>

#include "Image.h"
#include "TextTree.h"

namespace contentc {

/// The few parameters that steer one generated picture: the painter (`@art`), its colours and
/// painter-specific choices, read from an element's "@" attributes (and its parent's when absent).
struct ArtParams {
    std::string art;      ///< painter: hero, walker, spiky, blob, block, spikes, heart, gem, orb, ...
    uint32_t color = 0;   ///< main colour
    uint32_t accent = 0;  ///< second colour (eyes, marks, glyphs)
    std::string facing;   ///< "left" or "right" where a painter has a front
    std::string pose;     ///< painter-specific pose: idle, run, jump, dead, open, close, down, ...
    std::string label;    ///< text written on panels and buttons, or a pickup's glyph
    std::string dir;      ///< arrow direction: left, right, up, down
    std::string pattern;  ///< block pattern: crate, bricks, stripes, plain, cracks
    double top = 0;       ///< game pixels left empty above the painting (it fills the rest of the cell)
};

/// Reads the parameters of `n`, taking what it lacks from `parent` (may be null); `fallback` is the
/// colour when neither names one.
ArtParams readArt(const Node& n, const Node* parent, uint32_t fallback);

/// Paints frame `frame` of `frames` into the cell (x0, y0, w, h) of `img`, drawn at `scale` image
/// pixels per game pixel. Unknown painters throw a ContentError naming `where`.
void paintFrame(Image& img, int x0, int y0, int w, int h, const ArtParams& p, int frame, int frames,
                double scale, const std::string& where);

/// Writes `text` with the compiler's 5 x 7 glyphs, each glyph pixel `px` game pixels, with its
/// top-left corner at (x, y) in game pixels of a canvas of `scale` image pixels per game pixel.
void paintText(Image& img, int x0, int y0, double scale, double x, double y, const std::string& text,
               double px, uint32_t color);
/// Width in game pixels of `text` written by `paintText` at glyph pixel size `px`.
double textWidth(const std::string& text, double px);

}  // namespace contentc

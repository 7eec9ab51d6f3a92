// Generated art: every sprite frame is painted from a few parameters by one of a small set of
// painters, so the kinds of actor differ by shape as well as colour (a hero with legs, a blob with
// eyes, a spiked ball, spikes, a heart, a gem, a door, a face, ...).
#include "Art.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <vector>

#include "Glyphs.h"

namespace contentc {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Accepts exactly seven characters beginning with '#', and forces the top byte to 0xFF: "#ff8000"
// becomes 0xFFFF8000. A string of another length or without the '#', the empty string included,
// gives back the fallback with its own top byte untouched.
uint32_t parseColor(const std::string& c, uint32_t fallback) {
    if (c.size() == 7 && c[0] == '#') return 0xFF000000u | uint32_t(std::stoul(c.substr(1), nullptr, 16));
    return fallback;
}

struct Pt {
    double x, y;
};

/// A frame cell in game pixels: shapes are tested at each image pixel's centre.
struct Canvas {
    // Held by reference: the canvas writes straight into the caller's image, which must outlive
    // it.
    Image& img;
    int x0, y0, w, h;  // the cell, image pixels
    double s;          // image pixels per game pixel
    // Painters work in this size and not in image pixels: a cell 32 image pixels wide at scale 2
    // is 16 wide to them.
    double gw() const { return w / s; }
    double gh() const { return h / s; }

    // The one place where shapes become pixels. The box only limits which pixels are tried, and
    // `inside` decides each one. Box edges are rounded outwards so that no candidate is missed,
    // then clamped to the cell, so a shape reaching over the edge is cut off and cannot spill into
    // a neighbouring frame of the same image.
    template <class Inside>
    void shade(double bx0, double by0, double bx1, double by1, uint32_t c, Inside inside) {
        int px0 = std::max(0, int(std::floor(bx0 * s))), py0 = std::max(0, int(std::floor(by0 * s)));
        int px1 = std::min(w, int(std::ceil(bx1 * s))), py1 = std::min(h, int(std::ceil(by1 * s)));
        for (int py = py0; py < py1; ++py)
            for (int px = px0; px < px1; ++px) {
                // The half moves the test to the pixel's centre: at scale 2, pixel 3 is tested at
                // 1.75 game pixels.
                double gx = (px + 0.5) / s, gy = (py + 0.5) / s;
                if (inside(gx, gy)) img.set(x0 + px, y0 + py, c);
            }
    }
    // The left and top edges count and the right and bottom ones do not, so two rectangles that
    // share an edge never both claim a pixel. One too thin to cover a pixel centre paints nothing:
    // at scale 1, x from 0.6 to 0.9 misses the centre at 0.5.
    void rect(double x, double y, double rw, double rh, uint32_t c) {
        shade(x, y, x + rw, y + rh, c, [&](double gx, double gy) { return gx >= x && gx < x + rw && gy >= y && gy < y + rh; });
    }
    void ellipse(double cx, double cy, double rx, double ry, uint32_t c) {
        shade(cx - rx, cy - ry, cx + rx, cy + ry, c, [&](double gx, double gy) {
            double dx = (gx - cx) / rx, dy = (gy - cy) / ry;
            return dx * dx + dy * dy <= 1.0;
        });
    }
    void circle(double cx, double cy, double r, uint32_t c) { ellipse(cx, cy, r, r, c); }
    // The thickness `t` is taken inwards, so `r` stays the outer radius.
    void ring(double cx, double cy, double r, double t, uint32_t c) {
        shade(cx - r, cy - r, cx + r, cy + r, c, [&](double gx, double gy) {
            double d = std::hypot(gx - cx, gy - cy);
            return d <= r && d >= r - t;
        });
    }
    // Fills by the even-odd rule: a ray to the right of the point flips `in` at each edge it
    // crosses. The points may run in either direction, and the last is joined to the first without
    // being repeated.
    void poly(const std::vector<Pt>& pts, uint32_t c) {
        double bx0 = 1e9, by0 = 1e9, bx1 = -1e9, by1 = -1e9;
        for (auto& p : pts) bx0 = std::min(bx0, p.x), by0 = std::min(by0, p.y), bx1 = std::max(bx1, p.x), by1 = std::max(by1, p.y);
        shade(bx0, by0, bx1, by1, c, [&](double gx, double gy) {
            bool in = false;
            // `j` trails `i` by one and starts at the last point, which gives the closing edge.
            // The test on the two y values must come first: it passes only when they lie on
            // different sides of `gy`, so the division after it never has a zero divisor.
            for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++)
                if ((pts[i].y > gy) != (pts[j].y > gy) &&
                    gx < (pts[j].x - pts[i].x) * (gy - pts[i].y) / (pts[j].y - pts[i].y) + pts[i].x)
                    in = !in;
            return in;
        });
    }
    // A stroke of full width `t` with round ends: a pixel is painted when it lies within t / 2 of
    // the nearest point of the segment.
    void line(double ax, double ay, double bx, double by, double t, uint32_t c) {
        shade(std::min(ax, bx) - t, std::min(ay, by) - t, std::max(ax, bx) + t, std::max(ay, by) + t, c,
              [&](double gx, double gy) {
                  double vx = bx - ax, vy = by - ay, len2 = vx * vx + vy * vy;
                  // `u` is how far along the segment the nearest point lies, held to 0..1 so that
                  // the ends are round. From (0, 0) to (10, 0) the point (11, 0) gives 1.1, cut to
                  // 1, and so a distance of 1. Equal end points would divide by zero, so they take
                  // 0 and make a dot.
                  double u = len2 > 0 ? std::clamp(((gx - ax) * vx + (gy - ay) * vy) / len2, 0.0, 1.0) : 0;
                  return std::hypot(gx - ax - u * vx, gy - ay - u * vy) <= t / 2;
              });
    }
    /// A rectangle with rounded corners and a one-pixel darker rim.
    void roundBox(double x, double y, double rw, double rh, double r, uint32_t c) {
        // Tests the box shrunk by `inset` on all sides, with the corner radius shrunk alike so
        // that the rim keeps an even width round the corners.
        auto inside = [&](double gx, double gy, double inset) {
            double ix = x + inset, iy = y + inset, iw = rw - 2 * inset, ih = rh - 2 * inset, rr = std::max(0.0, r - inset);
            if (gx < ix || gy < iy || gx >= ix + iw || gy >= iy + ih) return false;
            // Finds the nearest point of the inner rectangle that joins the corner centres. Away
            // from the corners the distance is at most the radius, and in a corner it traces a
            // quarter circle. std::clamp needs its lower bound not above its upper one, so the
            // radius may be at most half the shorter side.
            double cx = std::clamp(gx, ix + rr, ix + iw - rr), cy = std::clamp(gy, iy + rr, iy + ih - rr);
            return std::hypot(gx - cx, gy - cy) <= rr;
        };
        // The darker colour fills the whole box first and the main colour then covers all but the
        // outer game pixel. In the other order the rim colour would hide everything.
        shade(x, y, x + rw, y + rh, shade3(c, 0.55), [&](double gx, double gy) { return inside(gx, gy, 0); });
        shade(x, y, x + rw, y + rh, c, [&](double gx, double gy) { return inside(gx, gy, 1); });
    }
    // Inside Canvas the name `shade` finds the member template, so painters reach the colour
    // function of the namespace through this qualified call.
    static uint32_t shade3(uint32_t c, double f) { return contentc::shade(c, f); }
};

// Same layout as parseColor returns, opaque top byte included. The two dark tones lean slightly to
// blue.
constexpr uint32_t kWhite = 0xFFFFFFFF, kBlack = 0xFF101018, kDark = 0xFF2A2A36;

/// Two eyes looking towards `look` (-1 left, 0 ahead, 1 right); `angry` adds brows, `dead` crosses.
void eyes(Canvas& c, double cx, double cy, double gap, double r, int look, bool angry, bool dead) {
    // `side` serves as the sign of the offset from the middle and also tells the brow below which
    // end is the inner one.
    for (int side : {-1, 1}) {
        double ex = cx + side * gap;
        if (dead) {
            c.line(ex - r, cy - r, ex + r, cy + r, std::max(1.0, r / 2), kBlack);
            c.line(ex - r, cy + r, ex + r, cy - r, std::max(1.0, r / 2), kBlack);
            continue;
        }
        c.circle(ex, cy, r, kWhite);
        // The pupil's shift of 0.45 r and its radius of 0.55 r add up to r, so a sideways look
        // takes it just to the rim of the white.
        c.circle(ex + look * r * 0.45, cy + r * 0.1, r * 0.55, kBlack);
        // The inner end of each brow sits lower, 0.9 r above the centre against 1.6 r outside,
        // which makes the scowl. The width is kept to at least one game pixel so that brows on
        // small figures do not vanish.
        if (angry) c.line(ex - r * 1.1, cy - r * (side < 0 ? 1.6 : 0.9), ex + r * 1.1, cy - r * (side < 0 ? 0.9 : 1.6), std::max(1.0, r / 2), kBlack);
    }
}

// Any facing other than "left" or "right", the empty one included, looks straight ahead.
int lookOf(const ArtParams& p) {
    return p.facing == "left" ? -1 : p.facing == "right" ? 1 : 0;
}

using Painter = std::function<void(Canvas&, const ArtParams&, int, int)>;

void hero(Canvas& c, const ArtParams& p, int f, int) {
    double W = c.gw(), H = c.gh();
    int look = lookOf(p);
    bool dead = p.pose == "dead", jump = p.pose == "jump", run = p.pose == "run";
    // On odd idle frames the body, scarf and head drop by one game pixel while the legs stay put,
    // which reads as breathing.
    double bob = (p.pose == "idle" && f % 2) ? 1 : 0;
    if (dead) {
        // Knocked flat: the body lies across the bottom with crossed eyes.
        c.roundBox(W * 0.1, H * 0.55, W * 0.8, H * 0.35, 4, p.color);
        eyes(c, W * 0.5, H * 0.68, W * 0.16, W * 0.08, 0, false, true);
        // Leaves here because the standing figure below would be painted over the lying one.
        return;
    }
    // Legs: apart and swinging while running, tucked while jumping.
    double legY = H * 0.72, legH = H * 0.26, lw = W * 0.18;
    // The sign changes with each frame and the two legs use it in opposite directions. With W = 16
    // the left leg moves 1.92 to the left on even frames and as much to the right on odd ones, the
    // other leg mirroring it. Other poses keep both still.
    double swing = run ? (f % 2 ? 1 : -1) * W * 0.12 : 0;
    if (jump) legH *= 0.6;
    c.rect(W * 0.3 + swing, legY, lw, legH, Canvas::shade3(p.color, 0.6));
    c.rect(W * 0.52 - swing, legY, lw, legH, Canvas::shade3(p.color, 0.6));
    // Body, with a scarf in the accent colour that trails behind.
    c.roundBox(W * 0.2, H * 0.3 + bob, W * 0.6, H * 0.46, 3, p.color);
    c.rect(W * 0.2, H * 0.32 + bob, W * 0.6, H * 0.07, p.accent);
    // The loose end of the scarf hangs behind the figure: on the right when it faces left,
    // otherwise on the left. Looking ahead counts as facing right here and for the visor.
    c.rect(look < 0 ? W * 0.74 : W * 0.06, H * 0.32 + bob, W * 0.2, H * 0.06, p.accent);
    // Head with a visor towards the facing side.
    c.circle(W * 0.5, H * 0.2 + bob, W * 0.28, Canvas::shade3(p.color, 1.25));
    c.rect(W * 0.5 + (look < 0 ? -W * 0.3 : 0), H * 0.14 + bob, W * 0.3, H * 0.08, kBlack);
    c.rect(W * 0.5 + (look < 0 ? -W * 0.24 : W * 0.12), H * 0.155 + bob, W * 0.1, H * 0.04, 0xFF7FFFFF);
    if (jump) {  // arms up
        c.line(W * 0.22, H * 0.4, W * 0.08, H * 0.22, 2, p.color);
        c.line(W * 0.78, H * 0.4, W * 0.92, H * 0.22, 2, p.color);
    }
}

void walker(Canvas& c, const ArtParams& p, int f, int) {
    double W = c.gw(), H = c.gh();
    bool dead = p.pose == "dead";
    int look = lookOf(p);
    double squash = dead ? 0.5 : (f % 2 ? 0.92 : 1.0);
    // The body's bottom stays at 0.82 H whatever the squash, so only the top sinks. With H = 20
    // the top is at 0.8 on even frames, 2.048 on odd ones and 8.6 when dead.
    double bh = H * 0.78 * squash, by = H * 0.82 - bh;
    // Feet that step in turn.
    if (!dead) {
        // Painted before the body, which covers their upper parts. On odd frames each foot moves
        // one game pixel towards the middle.
        c.ellipse(W * 0.3 + (f % 2 ? 1 : 0), H * 0.88, W * 0.14, H * 0.1, kDark);
        c.ellipse(W * 0.7 - (f % 2 ? 1 : 0), H * 0.88, W * 0.14, H * 0.1, kDark);
    }
    c.ellipse(W * 0.5, by + bh / 2, W * 0.46, bh / 2, p.color);
    c.ellipse(W * 0.5, by + bh * 0.3, W * 0.3, bh * 0.16, Canvas::shade3(p.color, 1.3));
    // Horns in the accent colour.
    c.poly({{W * 0.2, by + bh * 0.25}, {W * 0.12, by - H * 0.08}, {W * 0.34, by + bh * 0.1}}, p.accent);
    c.poly({{W * 0.8, by + bh * 0.25}, {W * 0.88, by - H * 0.08}, {W * 0.66, by + bh * 0.1}}, p.accent);
    eyes(c, W * 0.5 + look * W * 0.08, by + bh * 0.45, W * 0.14, std::min(W, H) * 0.1, look, true, dead);
    if (!dead) c.rect(W * 0.38 + look * W * 0.08, by + bh * 0.72, W * 0.24, std::max(1.0, H * 0.05), kBlack);
}

void spiky(Canvas& c, const ArtParams& p, int f, int) {
    double W = c.gw(), H = c.gh(), cx = W / 2, cy = H / 2, r = std::min(W, H) * 0.3;
    bool dead = p.pose == "dead";
    int spikes = 10;
    // One frame turns the star by half the distance between two spikes, 18 of 36 degrees. Tips and
    // valleys so change places on odd frames, and frame 2 looks like frame 0 again.
    double turn = f * kPi / spikes;
    std::vector<Pt> star;
    for (int i = 0; i < spikes * 2; ++i) {
        // Even points are tips and odd ones valleys at the radius of the ball. When dead the tips
        // shrink from 0.48 to 0.34 of the smaller side, little more than the ball's 0.3, so only
        // stubs show.
        double a = turn + i * kPi / spikes, rr = i % 2 ? r : std::min(W, H) * (dead ? 0.34 : 0.48);
        star.push_back({cx + rr * std::cos(a), cy + rr * std::sin(a)});
    }
    c.poly(star, p.accent);
    c.circle(cx, cy, r, p.color);
    eyes(c, cx, cy - r * 0.1, r * 0.42, r * 0.28, lookOf(p), true, dead);
}

void blob(Canvas& c, const ArtParams& p, int f, int) {
    // A heavy armoured walker: a dome with a visor slit.
    double W = c.gw(), H = c.gh();
    bool dead = p.pose == "dead";
    // Raises the dome, skirt and visor on odd frames; the four round feet below do not use it and
    // stay on the ground.
    double lift = (!dead && f % 2) ? 1 : 0;
    c.ellipse(W * 0.5, H * 0.62 - lift, W * 0.48, H * (dead ? 0.2 : 0.4), p.color);
    c.rect(W * 0.05, H * 0.62 - lift, W * 0.9, H * 0.3, Canvas::shade3(p.color, 0.7));
    for (int i = 0; i < 4; ++i) c.circle(W * (0.18 + 0.21 * i), H * 0.86, H * 0.08, kDark);
    if (!dead) c.rect(W * 0.22 + lookOf(p) * W * 0.12, H * 0.42 - lift, W * 0.56, H * 0.1, p.accent);
    else eyes(c, W * 0.5, H * 0.6, W * 0.15, W * 0.06, 0, false, true);
}

void block(Canvas& c, const ArtParams& p, int, int) {
    double W = c.gw(), H = c.gh();
    // A dark fill, then the main colour one game pixel inside it, leaves a dark rim. The two light
    // lines on top and left make the tile look raised. A pattern not matched below leaves this
    // plain tile.
    c.rect(0, 0, W, H, Canvas::shade3(p.color, 0.5));
    c.rect(1, 1, W - 2, H - 2, p.color);
    c.rect(1, 1, W - 2, 1, Canvas::shade3(p.color, 1.4));
    c.rect(1, 1, 1, H - 2, Canvas::shade3(p.color, 1.4));
    uint32_t m = p.accent;
    if (p.pattern == "crate") {
        c.line(2, 2, W - 2, H - 2, std::max(1.5, W / 10), m);
        c.line(W - 2, 2, 2, H - 2, std::max(1.5, W / 10), m);
        c.rect(2, 2, W - 4, 2, m), c.rect(2, H - 4, W - 4, 2, m);
    } else if (p.pattern == "bricks") {
        for (double y = 0; y < H; y += H / 4) {
            c.rect(1, y, W - 2, 1, m);
            // Every second row moves its upright joints by half a brick. In a 16 x 16 tile the
            // rows start at 0, 4, 8 and 12, with joints at 0 and 8 in the first and at 4 and 12 in
            // the next.
            double off = (int(y / (H / 4)) % 2) ? W / 4 : 0;
            for (double x = off; x < W; x += W / 2) c.rect(x, y, 1, H / 4, m);
        }
    } else if (p.pattern == "stripes") {
        // Each stripe climbs from the bottom to the top while moving H to the right, so starting
        // at -H is what fills the upper left corner. What falls outside the cell is cut off by
        // `shade`.
        for (double x = -H; x < W; x += 6) c.line(x, H, x + H, 0, 2, m);
    } else if (p.pattern == "cracks") {
        c.line(W * 0.2, 2, W * 0.45, H * 0.5, 1.5, m);
        c.line(W * 0.45, H * 0.5, W * 0.3, H - 2, 1.5, m);
        c.line(W * 0.45, H * 0.5, W * 0.8, H * 0.35, 1.5, m);
    } else if (p.pattern == "bolts") {
        for (double bx : {3.0, W - 3}) for (double by : {3.0, H - 3}) c.circle(bx, by, 1.3, m);
    }
}

void crusher(Canvas& c, const ArtParams& p, int, int) {
    // A heavy studded block with teeth on its striking side; it glares while it attacks.
    double W = c.gw(), H = c.gh();
    const bool attack = p.pose == "attack";
    // A 32 x 32 block gets teeth 7.04 deep; at 64 x 64 the result of 14.08 is held to 10.
    const double t = std::min(std::min(W, H) * 0.22, 10.0);  // teeth depth
    double bx = 0, by = 0, bw = W, bh = H;
    // The body gives up the depth of the teeth on the striking side, so body and teeth together
    // fill the cell. A direction other than down, up or left puts the teeth on the right.
    if (p.dir == "down") bh -= t;
    else if (p.dir == "up") by += t, bh -= t;
    else if (p.dir == "left") bx += t, bw -= t;
    else bw -= t;
    c.rect(bx, by, bw, bh, Canvas::shade3(p.color, 0.5));
    c.rect(bx + 1, by + 1, bw - 2, bh - 2, p.color);
    for (double sx : {bx + 3, bx + bw - 3}) for (double sy : {by + 3, by + bh - 3}) c.circle(sx, sy, 1.3, kDark);
    // About one tooth for every ten game pixels, and at least four: 64 gives 6 and 30 still gives
    // 4.
    const int n = std::max(4, int((p.dir == "left" || p.dir == "right" ? H : W) / 10));
    for (int i = 0; i < n; ++i) {
        // Start, end and tip of one tooth as fractions of the edge. Neighbours share their end
        // points, so the row has no gaps.
        const double a = double(i) / n, b = double(i + 1) / n, m = (a + b) / 2;
        if (p.dir == "down") c.poly({{W * a, bh}, {W * m, H}, {W * b, bh}}, kWhite);
        else if (p.dir == "up") c.poly({{W * a, t}, {W * m, 0}, {W * b, t}}, kWhite);
        else if (p.dir == "left") c.poly({{t, H * a}, {0, H * m}, {t, H * b}}, kWhite);
        else c.poly({{bw, H * a}, {W, H * m}, {bw, H * b}}, kWhite);
    }
    if (p.pose == "dead") {
        eyes(c, bx + bw / 2, by + bh * 0.45, bw * 0.2, std::min(bw, bh) * 0.08, 0, false, true);
        return;
    }
    const uint32_t glow = attack ? 0xFFFF3F3F : p.accent;
    const double ey = by + bh * (bh > 2 * bw ? 0.2 : 0.4);  // tall walls look out near the top
    // The height is limited by both sides of the body, so the eyes stay slits on tall walls as
    // well as on flat blocks.
    c.rect(bx + bw * 0.2, ey, bw * 0.22, std::min(bh * 0.14, bw * 0.14), glow);
    c.rect(bx + bw * 0.58, ey, bw * 0.22, std::min(bh * 0.14, bw * 0.14), glow);
    if (attack) c.line(bx + bw * 0.15, by + bh * 0.28, bx + bw * 0.45, by + bh * 0.38, 1.5, kBlack),
                c.line(bx + bw * 0.85, by + bh * 0.28, bx + bw * 0.55, by + bh * 0.38, 1.5, kBlack);
}

void spikes(Canvas& c, const ArtParams& p, int f, int) {
    // A row of sharp teeth on a dark base: deadly at a glance.
    double W = c.gw(), H = c.gh();
    c.rect(0, H * 0.75, W, H * 0.25, kDark);
    int n = std::max(2, int(W / 8));
    for (int i = 0; i < n; ++i) {
        double x = i * W / n;
        // The tip moves between 0.05 H and 0.1 H from frame to frame. The darker sliver painted
        // next starts at 0.1 H, so it does not stand above the tip in either frame.
        c.poly({{x, H * 0.78}, {x + W / n / 2, H * (0.05 + 0.05 * (f % 2))}, {x + W / n, H * 0.78}}, p.color);
        c.poly({{x + W / n / 2, H * 0.1}, {x + W / n * 0.62, H * 0.78}, {x + W / n / 2, H * 0.78}}, Canvas::shade3(p.color, 0.7));
    }
    c.rect(0, H * 0.9, W, H * 0.1, p.accent);
}

void heart(Canvas& c, const ArtParams& p, int, int) {
    double W = c.gw(), H = c.gh();
    bool empty = p.pose == "empty";
    // Two circles and a triangle make the outline. A larger `inset` shrinks all three, so the
    // black call at 0 followed by the coloured one at 1.5 leaves a black edge.
    auto shape = [&](double inset, uint32_t col) {
        double r = W * 0.25 - inset * 0.5;
        c.circle(W * 0.3, H * 0.35, r, col);
        c.circle(W * 0.7, H * 0.35, r, col);
        c.poly({{W * 0.06 + inset, H * 0.42}, {W * 0.94 - inset, H * 0.42}, {W * 0.5, H * 0.92 - inset}}, col);
    };
    shape(0, kBlack);
    shape(1.5, empty ? 0xFF3A3A48 : p.color);
    if (!empty) c.circle(W * 0.3, H * 0.3, W * 0.08, kWhite);
}

void gem(Canvas& c, const ArtParams& p, int f, int) {
    // A pickup: a glowing diamond with its glyph.
    double W = c.gw(), H = c.gh();
    c.circle(W / 2, H / 2, std::min(W, H) * (0.5 - 0.03 * (f % 2)), Canvas::shade3(p.color, 0.45));
    c.poly({{W / 2, 1}, {W - 2, H / 2}, {W / 2, H - 1}, {2, H / 2}}, p.color);
    c.poly({{W / 2, 3}, {W * 0.7, H / 2}, {W / 2, H * 0.42}}, Canvas::shade3(p.color, 1.5));
    if (!p.label.empty()) {
        // A whole number of game pixels per glyph pixel, at least 1. On a 24 x 24 gem this is 2,
        // so a one-letter label is 10 x 14 and starts at (7, 5).
        double px = std::max(1.0, std::floor(std::min(W, H) / 12));
        paintText(c.img, c.x0, c.y0, c.s, (W - textWidth(p.label, px)) / 2, (H - 7 * px) / 2, p.label, px, p.accent);
    }
}

void orb(Canvas& c, const ArtParams& p, int f, int) {
    double W = c.gw(), H = c.gh(), r = std::min(W, H) / 2;
    c.circle(W / 2, H / 2, r, Canvas::shade3(p.color, 0.6));
    c.circle(W / 2, H / 2, r * 0.75, p.color);
    c.circle(W / 2 - r * 0.25, H / 2 - r * 0.25, r * 0.3, f % 2 ? p.accent : kWhite);
}

void bolt(Canvas& c, const ArtParams& p, int, int) {
    // The player's shot: a short streak.
    double W = c.gw(), H = c.gh();
    c.ellipse(W / 2, H / 2, W / 2, H / 2, Canvas::shade3(p.color, 0.7));
    // Both brighter cores sit right of the middle, so the streak has its hot end on the right.
    c.ellipse(W * 0.6, H / 2, W * 0.35, H * 0.3, p.color);
    c.ellipse(W * 0.7, H / 2, W * 0.15, H * 0.2, kWhite);
}

void arrow(Canvas& c, const ArtParams& p, int f, int n) {
    // The tile goes first because it fills the whole cell; the arrow is laid over it in the accent
    // colour.
    block(c, p, f, n);
    double W = c.gw(), H = c.gh(), cx = W / 2, cy = H / 2, a = std::min(W, H) * 0.36;
    // y grows downwards, so up is the negative quarter turn. Anything other than left, up or down
    // points right.
    double ang = p.dir == "left" ? kPi : p.dir == "up" ? -kPi / 2 : p.dir == "down" ? kPi / 2 : 0;
    // `u` runs along the arrow and `v` across it, so the outline is written once for an arrow to
    // the right. For "up" the tip at(a, 0) lands at (cx, cy - a).
    auto at = [&](double u, double v) { return Pt{cx + u * std::cos(ang) - v * std::sin(ang), cy + u * std::sin(ang) + v * std::cos(ang)}; };
    c.poly({at(a, 0), at(-a * 0.1, -a * 0.8), at(-a * 0.1, -a * 0.3), at(-a, -a * 0.3), at(-a, a * 0.3),
            at(-a * 0.1, a * 0.3), at(-a * 0.1, a * 0.8)},
           p.accent);
}

void door(Canvas& c, const ArtParams& p, int f, int n) {
    // Frame with bars; "open" slides the bars up over the frames, "close" down.
    double W = c.gw(), H = c.gh();
    // `shut` is the part of the height that the bars cover. With 4 frames, "open" gives 0.775,
    // 0.55, 0.325 and 0.1, and the closing run 0.325, 0.55, 0.775 and 1. Each run thus ends on the
    // picture of its resting pose. Any pose not named here is painted as closing, and std::max
    // keeps a frame count of 0 from dividing.
    double shut = p.pose == "opened" ? 0.1 : p.pose == "closed" ? 1.0
                : p.pose == "open"   ? 1.0 - double(f + 1) / std::max(1, n) * 0.9
                                     : 0.1 + double(f + 1) / std::max(1, n) * 0.9;
    c.rect(0, 0, W, H, kDark);
    c.rect(0, 0, W, 3, p.accent), c.rect(0, H - 3, W, 3, p.accent);
    int bars = 3;
    for (int i = 0; i < bars; ++i) {
        double bx = W * (0.15 + 0.28 * i);
        c.rect(bx, 2, W * 0.16, H * shut - 2, p.color);
        c.rect(bx, H * shut - 4, W * 0.16, 3, Canvas::shade3(p.color, 1.4));
    }
    c.rect(0, H * shut * 0.5, W, 3, Canvas::shade3(p.color, 0.7));
}

void floorButton(Canvas& c, const ArtParams& p, int, int) {
    double W = c.gw(), H = c.gh();
    bool down = p.pose == "down";
    c.rect(0, H * 0.7, W, H * 0.3, kDark);
    double top = down ? H * 0.55 : H * 0.15;
    // The height runs one game pixel past the base's top edge, so no gap shows. With H = 20 the
    // cap starts at 3 and is 12 high, or starts at 11 and is 4 high when pressed.
    c.roundBox(W * 0.1, top, W * 0.8, H * 0.7 - top + 1, 3, down ? Canvas::shade3(p.color, 0.7) : p.color);
    c.circle(W / 2, top + (H * 0.7 - top) / 2, std::min(W, H) * 0.12, p.accent);
}

void bar(Canvas& c, const ArtParams& p, int, int) {
    // A spinner: a long bar with a hub and studs.
    double W = c.gw(), H = c.gh();
    // The radius is half the height of the bar, which makes the ends half circles.
    c.roundBox(0, H * 0.2, W, H * 0.6, H * 0.3, p.color);
    // Studs stand H apart, starting half of H from the left end. With W = 24 and H = 8 they are at
    // 4, 12 and 20, and the hub painted afterwards hides the middle one.
    for (double x = H * 0.5; x < W; x += H) c.circle(x, H / 2, H * 0.14, p.accent);
    c.circle(W / 2, H / 2, H * 0.32, kDark);
}

void face(Canvas& c, const ArtParams& p, int f, int) {
    // A boss: a big square head with a scowl; "dead" shows crossed eyes.
    double W = c.gw(), H = c.gh();
    bool dead = p.pose == "dead";
    int look = lookOf(p);
    c.roundBox(1, 1, W - 2, H - 2, std::min(W, H) * 0.2, p.color);
    c.rect(W * 0.1, H * 0.08, W * 0.8, H * 0.08, p.accent);
    eyes(c, W / 2 + look * W * 0.06, H * 0.4, W * 0.2, std::min(W, H) * 0.11, look, true, dead);
    // The mouth widens on odd frames. The teeth are placed in quarters of `mw`, so they spread
    // with it.
    double mw = W * (0.5 + 0.05 * (f % 2));
    c.rect(W / 2 - mw / 2, H * 0.68, mw, H * 0.12, kBlack);
    for (int i = 0; i < 4; ++i) c.poly({{W / 2 - mw / 2 + i * mw / 4, H * 0.68}, {W / 2 - mw / 2 + (i + 0.5) * mw / 4, H * 0.76}, {W / 2 - mw / 2 + (i + 1) * mw / 4, H * 0.68}}, kWhite);
}

void roller(Canvas& c, const ArtParams& p, int f, int) {
    // The rolling boss: a wheel with spokes that turn from frame to frame.
    double W = c.gw(), H = c.gh(), r = std::min(W, H) / 2;
    c.circle(W / 2, H / 2, r, kDark);
    c.circle(W / 2, H / 2, r - 3, p.color);
    for (int i = 0; i < 6; ++i) {
        // Spokes are 60 degrees apart and each frame turns them by 0.4 radians, about 23 degrees.
        // That is under half the gap, so the eye follows the turn in the right direction.
        double a = f * 0.4 + i * kPi / 3;
        c.line(W / 2, H / 2, W / 2 + (r - 3) * std::cos(a), H / 2 + (r - 3) * std::sin(a), 3, p.accent);
    }
    if (p.pose == "dead") c.line(4, 4, W - 4, H - 4, 4, kBlack);
}

void turret(Canvas& c, const ArtParams& p, int, int) {
    double W = c.gw(), H = c.gh();
    bool dead = p.pose == "dead";
    c.rect(W * 0.1, H * 0.6, W * 0.8, H * 0.4, kDark);
    c.ellipse(W / 2, H * 0.6, W * 0.36, H * 0.3, p.color);
    if (!dead) {
        c.rect(0, H * 0.5, W * 0.3, H * 0.12, p.accent);
        c.rect(W * 0.7, H * 0.5, W * 0.3, H * 0.12, p.accent);
        c.rect(W * 0.44, 0, W * 0.12, H * 0.35, p.accent);
    }
    // The gap is almost zero, so both eyes fall on the same spot and show as a single one, or as a
    // single cross when dead.
    eyes(c, W / 2, H * 0.6, W * 0.0001, std::min(W, H) * 0.1, 0, false, dead);
}

void panel(Canvas& c, const ArtParams& p, int f, int) {
    double W = c.gw(), H = c.gh();
    c.roundBox(0, 0, W, H, std::min(6.0, H / 3), p.color);
    c.rect(3, 3, W - 6, 1, Canvas::shade3(p.color, 1.4));
    if (!p.label.empty()) {
        // The text size is chosen by height first, in whole steps of at least 1, with 6 game
        // pixels kept free: H = 24 gives 2.
        double px = std::max(1.0, std::floor((H - 6) / 9));
        double tw = textWidth(p.label, px);
        // Too wide a label shrinks in proportion, and `tw` is measured again because the centring
        // below needs it. Ten letters at size 2 are 118 wide; with W = 100 the size drops to 1 and
        // the width to 59. The size never goes below 1, so the label must fit at that size.
        if (tw > W - 6) px = std::max(1.0, std::floor(px * (W - 6) / tw)), tw = textWidth(p.label, px);
        // The black copy, one game pixel right and down, must come first to lie under the text as
        // its shadow. Only the coloured copy rises on odd frames. paintText is not clipped to the
        // cell as `shade` is.
        paintText(c.img, c.x0, c.y0, c.s, (W - tw) / 2 + 1, (H - 7 * px) / 2 + 1, p.label, px, kBlack);
        paintText(c.img, c.x0, c.y0, c.s, (W - tw) / 2, (H - 7 * px) / 2 - (f % 2), p.label, px, p.accent);
    }
}

void frame(Canvas& c, const ArtParams& p, int, int) {
    // A hollow outline with corner marks: selection borders and row markers.
    double W = c.gw(), H = c.gh(), t = 2;
    // Only the four edges are painted; the middle keeps whatever the image held before.
    c.rect(0, 0, W, t, p.color), c.rect(0, H - t, W, t, p.color);
    c.rect(0, 0, t, H, p.color), c.rect(W - t, 0, t, H, p.color);
    for (double x : {0.0, W - 5}) for (double y : {0.0, H - 5}) c.rect(x, y, 5, 5, p.accent);
}

void plate(Canvas& c, const ArtParams& p, int, int) {
    // A read-out: a dark plate in a thin frame with light corners. Its text is drawn on the plate's
    // top edge in a font that leaves a band above its glyphs, so a plate as tall as that band, the
    // glyphs and the band again holds the text in its middle, clear of the frame.
    double W = c.gw(), H = c.gh();
    c.rect(0, 0, W, H, p.color);
    c.rect(1, 1, W - 2, H - 2, kDark);
    // Each corner is an L of two strokes, 3 long and 1 thick: the flat ones here, the upright ones
    // in the next loop.
    for (double x : {0.0, W - 3}) for (double y : {0.0, H - 1}) c.rect(x, y, 3, 1, p.accent);
    for (double x : {0.0, W - 1}) for (double y : {0.0, H - 3}) c.rect(x, y, 1, 3, p.accent);
}

void pointer(Canvas& c, const ArtParams& p, int, int) {
    // A row marker: a triangle pointing right with a lighter edge.
    double W = c.gw(), H = c.gh();
    c.poly({{0, 0}, {W, H / 2}, {0, H}}, p.color);
    // Shares the left corner and the tip with the full triangle but ends at 0.3 H on the left, so
    // only a band along the upper edge is lit.
    c.poly({{0, 0}, {W, H / 2}, {0, H * 0.3}}, p.accent);
}

void speaker(Canvas& c, const ArtParams& p, int, int) {
    double W = c.gw(), H = c.gh();
    c.roundBox(0, 0, W, H, 4, kDark);
    c.rect(W * 0.18, H * 0.38, W * 0.16, H * 0.24, p.color);
    c.poly({{W * 0.3, H * 0.38}, {W * 0.55, H * 0.16}, {W * 0.55, H * 0.84}, {W * 0.3, H * 0.62}}, p.color);
    if (p.pose == "off") {
        // Muted: a red cross where the sound waves were.
        c.line(W * 0.62, H * 0.34, W * 0.86, H * 0.66, 2, 0xFFFF4F4F);
        c.line(W * 0.62, H * 0.66, W * 0.86, H * 0.34, 2, 0xFFFF4F4F);
    } else {
        // Sounding: two waves leaving the cone, arcs of rings opening to the right.
        const double cx = W * 0.5, cy = H / 2;
        for (const double r : {W * 0.2, W * 0.36})
            c.shade(cx, cy - r, cx + r, cy + r, p.accent, [&](double gx, double gy) {
                const double d = std::hypot(gx - cx, gy - cy);
                // Keeps a ring 1.5 thick, then only the wedge to the right of the centre, about 50
                // degrees up and down. Left of the centre the right-hand side is negative, so
                // nothing passes there.
                return d <= r && d >= r - 1.5 && std::abs(gy - cy) <= (gx - cx) * 1.2;
            });
    }
}

void flag(Canvas& c, const ArtParams& p, int f, int) {
    // A save point: a glowing pedestal with a floating crystal.
    double W = c.gw(), H = c.gh();
    c.rect(W * 0.15, H * 0.78, W * 0.7, H * 0.22, kDark);
    c.rect(W * 0.25, H * 0.7, W * 0.5, H * 0.1, Canvas::shade3(p.color, 0.6));
    double fy = H * (0.3 + 0.04 * (f % 2));
    c.poly({{W / 2, fy - H * 0.25}, {W * 0.72, fy}, {W / 2, fy + H * 0.25}, {W * 0.28, fy}}, p.color);
    c.poly({{W / 2, fy - H * 0.2}, {W * 0.6, fy}, {W / 2, fy}}, kWhite);
    c.ring(W / 2, fy, W * 0.45, 1, p.accent);
}

void bubble(Canvas& c, const ArtParams& p, int, int) {
    // The save prompt: a speech bubble pointing down with an up arrow.
    double W = c.gw(), H = c.gh();
    c.roundBox(0, 0, W, H * 0.8, 4, p.color);
    // The tail begins a little above the bottom of the box, so the two shapes overlap and no gap
    // shows.
    c.poly({{W * 0.4, H * 0.78}, {W * 0.6, H * 0.78}, {W / 2, H}}, p.color);
    c.poly({{W / 2, H * 0.1}, {W * 0.78, H * 0.42}, {W * 0.6, H * 0.42}, {W * 0.6, H * 0.66}, {W * 0.4, H * 0.66}, {W * 0.4, H * 0.42}, {W * 0.22, H * 0.42}}, p.accent);
}

void sparkle(Canvas& c, const ArtParams& p, int f, int) {
    double W = c.gw(), H = c.gh(), r = std::min(W, H) / 2;
    std::vector<Pt> star;
    for (int i = 0; i < 8; ++i) {
        // Long and short radii alternate over eight points, giving a four-pointed star that turns
        // by 0.3 radians each frame.
        double a = i * kPi / 4 + f * 0.3, rr = i % 2 ? r * 0.35 : r;
        star.push_back({W / 2 + rr * std::cos(a), H / 2 + rr * std::sin(a)});
    }
    c.poly(star, p.color);
    c.circle(W / 2, H / 2, r * 0.2, p.accent);
}

void puff(Canvas& c, const ArtParams& p, int f, int) {
    double W = c.gw(), H = c.gh();
    c.circle(W * 0.4, H * 0.55, W * 0.3, p.color);
    c.circle(W * 0.62, H * 0.45, W * 0.26, Canvas::shade3(p.color, 1.2));
    c.circle(W * 0.5, H * 0.35, W * 0.2 + 0.3 * (f % 2), Canvas::shade3(p.color, 1.35));
}

void marker(Canvas& c, const ArtParams& p, int, int) {
    // An invisible helper's picture (never drawn in play): a dashed outline.
    double W = c.gw(), H = c.gh();
    // Dashes of 2 in every 4 game pixels, on opposite edges at once.
    for (double x = 0; x < W; x += 4) c.rect(x, 0, 2, 1, p.color), c.rect(x, H - 1, 2, 1, p.color);
    for (double y = 0; y < H; y += 4) c.rect(0, y, 1, 2, p.color), c.rect(W - 1, y, 1, 2, p.color);
}

void lamp(Canvas& c, const ArtParams& p, int f, int) {
    // Decoration: a wall torch whose flame flickers.
    double W = c.gw(), H = c.gh();
    c.rect(W * 0.4, H * 0.5, W * 0.2, H * 0.5, kDark);
    c.ellipse(W / 2, H * 0.32, W * (0.3 + 0.05 * (f % 2)), H * 0.28, p.color);
    c.ellipse(W / 2, H * 0.38, W * 0.15, H * 0.15, p.accent);
}

// Maps the value of @art to its painter; names must match exactly, as with "button" for
// floorButton. A new painter has to be entered here, or paintFrame throws for its name. The table
// is built on the first call and shared by all later ones.
const std::map<std::string, Painter>& painters() {
    static const std::map<std::string, Painter> m = {
        {"hero", hero},       {"walker", walker}, {"spiky", spiky},   {"blob", blob},     {"block", block},
        {"spikes", spikes},   {"heart", heart},   {"gem", gem},       {"orb", orb},       {"bolt", bolt},
        {"arrow", arrow},     {"door", door},     {"button", floorButton}, {"bar", bar},  {"face", face},
        {"roller", roller},   {"turret", turret}, {"panel", panel},   {"frame", frame},   {"plate", plate},  {"speaker", speaker},
        {"flag", flag},       {"bubble", bubble}, {"sparkle", sparkle}, {"puff", puff},   {"marker", marker},
        {"lamp", lamp},       {"crusher", crusher}, {"pointer", pointer},
    };
    return m;
}

}  // namespace

ArtParams readArt(const Node& n, const Node* parent, uint32_t fallback) {
    // The element's own attribute wins, then the parent's if there is a parent, then the default
    // `d`. Every parameter below goes through this, @top included.
    auto get = [&](const std::string& k, const std::string& d) {
        if (n.has(k)) return n.at(k);
        return parent ? parent->get(k, d) : d;
    };
    ArtParams p;
    p.art = get("@art", "");
    p.color = parseColor(get("@color", ""), fallback);
    // The accent does not use the caller's fallback: without a valid colour it is opaque white.
    p.accent = parseColor(get("@accent", ""), 0xFFFFFFFF);
    p.facing = get("@facing", "");
    p.pose = get("@pose", "");
    p.label = get("@label", "");
    p.dir = get("@dir", "");
    p.pattern = get("@pattern", "plain");
    const std::string top = get("@top", "0");
    char* end = nullptr;
    p.top = std::strtod(top.c_str(), &end);
    // Refuses text that does not start with a number, has something after it, is negative or has a
    // fraction: "4" passes, while "", "4px", "-1" and "2.5" throw an error that names the element.
    if (end == top.c_str() || *end || p.top < 0 || p.top != std::floor(p.top))
        throw ContentError(n.where() + ": @top is a whole number of pixels from 0, not " + top);
    return p;
}

void paintFrame(Image& img, int x0, int y0, int w, int h, const ArtParams& p, int frame, int frames,
                double scale, const std::string& where) {
    // Looked up before anything is painted, so an unknown name throws and leaves the image as it
    // was.
    auto it = painters().find(p.art);
    if (it == painters().end()) throw ContentError(where + ": unknown @art \"" + p.art + "\"");
    // Changes game pixels to image pixels, dropping any fraction: 3 at scale 2 is 6. The check
    // below then guarantees the painter at least one row.
    const int band = int(p.top * scale);
    if (band >= h) throw ContentError(where + ": @top leaves nothing of the frame to paint");
    // The canvas starts below the band and is shorter by it, so painters need not know about @top.
    // A cell 32 high with a band of 6 leaves 26 image pixels, 13 game pixels at scale 2.
    Canvas c{img, x0, y0 + band, w, h - band, scale};
    it->second(c, p, frame, frames);
}

double textWidth(const std::string& text, double px) {
    // Each character takes 5 columns and a gap of 1, and the last gap is not counted: two letters
    // at size 1 are 11 wide. Empty text is handled apart because the formula would give a negative
    // width.
    return text.empty() ? 0 : (double(text.size()) * 6 - 1) * px;
}

void paintText(Image& img, int x0, int y0, double scale, double x, double y, const std::string& text,
               double px, uint32_t color) {
    for (size_t i = 0; i < text.size(); ++i) {
        // Lower case is written with the capital glyphs. The cast is needed because std::toupper
        // is undefined for negative values, which a plain char can hold.
        char ch = char(std::toupper(static_cast<unsigned char>(text[i])));
        const Glyph* g = nullptr;
        for (const Glyph& k : kGlyphs)
            if (k.ch == ch) g = &k;
        // A character without a glyph still takes up its place, since positions come from the
        // index `i`; it shows as a blank and textWidth stays right.
        if (!g) continue;
        for (int r = 0; r < 7; ++r)
            for (int col = 0; col < 5; ++col)
                if (g->rows[size_t(r)] & (0x10 >> col)) {
                    double gx = x + (double(i) * 6 + col) * px, gy = y + r * px;
                    int ax = int(std::floor(gx * scale)), ay = int(std::floor(gy * scale));
                    // The far edge is rounded by the same rule as the near edge of the next glyph
                    // pixel, so neighbours meet without gaps or overlap. At scale 1.5 and size 1
                    // the columns run 0 to 1, 1 to 3 and 3 to 4. The std::max calls below keep a
                    // glyph pixel at least one image pixel wide and high at small scales.
                    int bx = int(std::floor((gx + px) * scale)), by = int(std::floor((gy + px) * scale));
                    img.fill(x0 + ax, y0 + ay, x0 + std::max(ax + 1, bx), y0 + std::max(ay + 1, by), color);
                }
    }
}

}  // namespace contentc

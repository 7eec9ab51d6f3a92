#include "platform/display/Rasterizer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>

#include "platform/display/BitmapData.h"
#include "platform/display/RenderList.h"

namespace platform {

namespace {

struct Rgba {
    float r, g, b, a;
};

Rgba unpack(uint32_t argb) {
    return {((argb >> 16) & 0xFF) / 255.f, ((argb >> 8) & 0xFF) / 255.f, (argb & 0xFF) / 255.f,
            (argb >> 24) / 255.f};
}

// A vertex colour (r in the low byte) as colour factors.
Rgba vertexColor(uint32_t rgba) {
    return unpack(((rgba & 0xFF) << 16) | (rgba & 0xFF00) | ((rgba >> 16) & 0xFF) | (rgba & 0xFF000000));
}

// The one place a float colour becomes a pixel: each channel clamped to 0 to 1 and rounded to a
// byte. A colour with a channel that is no number or infinite (weights or a blend that
// overflowed) is no colour: it draws nothing, so `out` keeps what it held and the call says false.
bool pack(const Rgba& c, uint32_t& out) {
    if (!(std::isfinite(c.r) && std::isfinite(c.g) && std::isfinite(c.b) && std::isfinite(c.a))) return false;
    auto q = [](float f) { return uint32_t(std::clamp(f, 0.f, 1.f) * 255.f + 0.5f); };
    out = (q(c.a) << 24) | (q(c.r) << 16) | (q(c.g) << 8) | q(c.b);
    return true;
}

struct Sampler {
    const BitmapData* tex = nullptr;
    bool smooth = false, repeat = false;

    // A coordinate in texels (a texture coordinate times the size) brought where flooring and
    // converting it is safe, on the texel it stands for: a far value clamps to the edge, or wraps
    // exactly on a repeating texture. NaN, and infinity on a repeating texture, take texel 0.
    float inTexels(float f, int size) const {
        if (f > -1e8f && f < 1e8f) return f;
        f = repeat ? std::fmod(f, float(size)) : std::clamp(f, -1.f, float(size) + 1);
        return f == f ? f : 0;
    }
    uint32_t texel(int x, int y) const {
        int w = tex->width(), h = tex->height();
        if (repeat) {
            x %= w, y %= h;
            if (x < 0) x += w;
            if (y < 0) y += h;
        } else {
            x = std::clamp(x, 0, w - 1), y = std::clamp(y, 0, h - 1);
        }
        return tex->pixels()[size_t(y) * size_t(w) + size_t(x)];
    }
    /// The texel nearest to texture coordinates (0 to 1 across the texture).
    uint32_t nearest(float u, float v) const {
        const int w = tex->width(), h = tex->height();
        return texel(int(std::floor(inTexels(u * w, w))), int(std::floor(inTexels(v * h, h))));
    }
    Rgba sample(float u, float v) const {
        if (!smooth) return unpack(nearest(u, v));
        const int tw = tex->width(), th = tex->height();
        const float fx = inTexels(u * tw, tw) - 0.5f, fy = inTexels(v * th, th) - 0.5f;
        int x0 = int(std::floor(fx)), y0 = int(std::floor(fy));
        float tx = fx - x0, ty = fy - y0;
        Rgba c[4] = {unpack(texel(x0, y0)), unpack(texel(x0 + 1, y0)), unpack(texel(x0, y0 + 1)),
                     unpack(texel(x0 + 1, y0 + 1))};
        // Interpolate premultiplied so transparent neighbours do not darken the edge.
        float w[4] = {(1 - tx) * (1 - ty), tx * (1 - ty), (1 - tx) * ty, tx * ty};
        Rgba o{0, 0, 0, 0};
        for (int i = 0; i < 4; ++i) {
            o.r += c[i].r * c[i].a * w[i], o.g += c[i].g * c[i].a * w[i], o.b += c[i].b * c[i].a * w[i];
            o.a += c[i].a * w[i];
        }
        if (o.a > 0) o.r /= o.a, o.g /= o.a, o.b /= o.a;
        return o;
    }
};

float mixChannel(BlendMode m, float s, float d) {
    switch (m) {
        case BlendMode::Multiply:
            return s * d;
        case BlendMode::Screen:
            return s + d - s * d;
        case BlendMode::Lighten:
            return std::max(s, d);
        case BlendMode::Darken:
            return std::min(s, d);
        case BlendMode::Difference:
            return std::abs(s - d);
        case BlendMode::Overlay:
            return d < 0.5f ? 2 * s * d : 1 - 2 * (1 - s) * (1 - d);
        case BlendMode::HardLight:
            return s < 0.5f ? 2 * s * d : 1 - 2 * (1 - s) * (1 - d);
        case BlendMode::Invert:
            return 1 - d;
        default:
            return s;
    }
}

// Blends a non-premultiplied source colour over a destination pixel, in place (a result that is
// not finite leaves the pixel, see pack).
void blend(BlendMode m, const Rgba& s, uint32_t& dst, bool opaqueTarget) {
    Rgba d = unpack(dst);
    if (opaqueTarget) d.a = 1;
    Rgba o;
    switch (m) {
        case BlendMode::Add:
            o.a = std::min(1.f, s.a + d.a);
            o.r = std::min(1.f, s.r * s.a + d.r * d.a), o.g = std::min(1.f, s.g * s.a + d.g * d.a);
            o.b = std::min(1.f, s.b * s.a + d.b * d.a);
            break;
        case BlendMode::Subtract:
            o.a = d.a;
            o.r = std::max(0.f, d.r * d.a - s.r * s.a), o.g = std::max(0.f, d.g * d.a - s.g * s.a);
            o.b = std::max(0.f, d.b * d.a - s.b * s.a);
            break;
        case BlendMode::Erase:
            o.a = d.a * (1 - s.a);
            o.r = d.r * o.a, o.g = d.g * o.a, o.b = d.b * o.a;
            break;
        case BlendMode::Alpha:
            o.a = d.a * s.a;
            o.r = d.r * o.a, o.g = d.g * o.a, o.b = d.b * o.a;
            break;
        default: {
            o.a = s.a + d.a * (1 - s.a);
            float both = s.a * d.a, onlyS = s.a * (1 - d.a), onlyD = d.a * (1 - s.a);
            o.r = onlyS * s.r + both * mixChannel(m, s.r, d.r) + onlyD * d.r;
            o.g = onlyS * s.g + both * mixChannel(m, s.g, d.g) + onlyD * d.g;
            o.b = onlyS * s.b + both * mixChannel(m, s.b, d.b) + onlyD * d.b;
            break;
        }
    }
    // o holds premultiplied colour; back to straight colour.
    if (o.a > 0) o.r /= o.a, o.g /= o.a, o.b /= o.a;
    if (opaqueTarget) o.a = 1;
    pack(o, dst);
}

// Corner coordinates below which no edge value can overflow: products of at most 2e18 by
// 1e18 plus a target's size stay far inside the float range.
constexpr float kNearCorner = 1e18f;
// Largest edge value a triangle may have at its box's corners: half the float range leaves room
// for the rounding of the steps along a row.
constexpr float kEdgeLimit = std::numeric_limits<float>::max() / 2;

bool includeZero(float dx, float dy) {
    return dy > 0 || (dy == 0 && dx > 0);
}

void drawTriangle(const Vertex* v, const DrawBatch& b, const Sampler& smp, BitmapData& target, int cx0,
                  int cy0, int cx1, int cy1) {
    const Vertex *p0 = &v[0], *p1 = &v[1], *p2 = &v[2];
    float area = (p1->x - p0->x) * (p2->y - p0->y) - (p1->y - p0->y) * (p2->x - p0->x);
    if (area == 0 || !std::isfinite(area)) return;
    if (area < 0) {
        std::swap(p1, p2);
        area = -area;
    }
    // Bounds are clamped while still floating point, so far-off triangles convert safely.
    auto clampTo = [](float v, int lo, int hi) { return int(std::clamp(v, float(lo), float(hi))); };
    const float minX = std::min({p0->x, p1->x, p2->x}), maxX = std::max({p0->x, p1->x, p2->x});
    const float minY = std::min({p0->y, p1->y, p2->y}), maxY = std::max({p0->y, p1->y, p2->y});
    int x0 = clampTo(std::floor(minX), cx0, cx1);
    int x1 = clampTo(std::ceil(maxX), cx0, cx1);
    int y0 = clampTo(std::floor(minY), cy0, cy1);
    int y1 = clampTo(std::ceil(maxY), cy0, cy1);
    if (x0 >= x1 || y0 >= y1) return;
    auto edge = [](const Vertex* a, const Vertex* c, float px, float py) {
        return (c->x - a->x) * (py - a->y) - (c->y - a->y) * (px - a->x);
    };
    // A thin triangle with far-off corners has a finite area, yet its edge values over the box
    // can overflow: NaN and infinity pass the sign tests below and blend as a NaN colour. Such a
    // triangle draws nothing. Each product in an edge value grows with the distance along one
    // axis, so over the box every value lies between those at the box's corner pixels; the
    // corners are checked with room for a row's worth of steps. Corners within kNearCorner
    // cannot overflow on any target, so ordinary triangles skip the check.
    if (!(minX > -kNearCorner && maxX < kNearCorner && minY > -kNearCorner && maxY < kNearCorner)) {
        const float xs[2] = {x0 + 0.5f, (x1 - 1) + 0.5f}, ys[2] = {y0 + 0.5f, (y1 - 1) + 0.5f};
        const Vertex* edges[3][2] = {{p1, p2}, {p2, p0}, {p0, p1}};
        for (const auto& e : edges)
            for (float py : ys)
                for (float pxf : xs)
                    if (!(std::abs(edge(e[0], e[1], pxf, py)) <= kEdgeLimit)) return;
    }
    // Edges opposite each vertex: w0 for p1->p2, w1 for p2->p0, w2 for p0->p1.
    bool z0 = includeZero(p2->x - p1->x, p2->y - p1->y), z1 = includeZero(p0->x - p2->x, p0->y - p2->y),
         z2 = includeZero(p1->x - p0->x, p1->y - p0->y);
    Rgba c0 = vertexColor(p0->rgba), c1 = vertexColor(p1->rgba), c2 = vertexColor(p2->rgba);
    // The weights sum to one only up to the rounding of the edge values, which on a triangle of
    // tiny area, or a long sliver, outgrows the area: finite weights of 1e38 would mix a colour
    // far out of range (an alpha over 1 that cancels a blend's `1 - a`). A mix of the corners'
    // colours stays within theirs.
    const Rgba lo{std::min({c0.r, c1.r, c2.r}), std::min({c0.g, c1.g, c2.g}), std::min({c0.b, c1.b, c2.b}),
                  std::min({c0.a, c1.a, c2.a})};
    const Rgba hi{std::max({c0.r, c1.r, c2.r}), std::max({c0.g, c1.g, c2.g}), std::max({c0.b, c1.b, c2.b}),
                  std::max({c0.a, c1.a, c2.a})};
    bool opaque = !target.transparent();
    uint32_t* px = target.mutablePixels();
    int tw = target.width();
    // Fast path: one colour for the whole triangle, straight "over" blending, nearest texels.
    const bool flat = p0->rgba == p1->rgba && p1->rgba == p2->rgba;
    const bool fast = flat && b.blend == BlendMode::Normal && (!smp.tex || !smp.smooth);
    const bool white = flat && p0->rgba == 0xFFFFFFFFu;
    // A triangle whose area is a denormal passes the checks above, yet on its long edges the
    // rounding of an edge value divided by that area overflows: a pixel whose weights are not
    // finite has no colour and draws nothing, on every path below. Edge values are finite, so
    // from an area of 1 up no weight can overflow and the check is skipped.
    const bool thin = !(area >= 1);
    // Edge functions step linearly along a row.
    auto stepX = [](const Vertex* a, const Vertex* c) { return -(c->y - a->y); };
    float e0dx = stepX(p1, p2), e1dx = stepX(p2, p0), e2dx = stepX(p0, p1);
    for (int y = y0; y < y1; ++y) {
        float py = y + 0.5f, pxf = x0 + 0.5f;
        float w0 = edge(p1, p2, pxf, py), w1 = edge(p2, p0, pxf, py), w2 = edge(p0, p1, pxf, py);
        uint32_t* row = px + size_t(y) * size_t(tw);
        for (int x = x0; x < x1; ++x, w0 += e0dx, w1 += e1dx, w2 += e2dx) {
            if (w0 < 0 || w1 < 0 || w2 < 0) continue;
            if ((w0 == 0 && !z0) || (w1 == 0 && !z1) || (w2 == 0 && !z2)) continue;
            float l0 = w0 / area, l1 = w1 / area, l2 = w2 / area;
            if (thin && !(std::isfinite(l0) && std::isfinite(l1) && std::isfinite(l2))) continue;
            uint32_t& d = row[x];
            if (fast) {
                uint32_t src;
                if (smp.tex) {
                    float u = p0->u * l0 + p1->u * l1 + p2->u * l2, vv = p0->v * l0 + p1->v * l1 + p2->v * l2;
                    src = smp.nearest(u, vv);
                    if (!white) {
                        Rgba t = unpack(src);
                        t.r *= c0.r, t.g *= c0.g, t.b *= c0.b, t.a *= c0.a;
                        if (!pack(t, src)) continue;
                    }
                } else if (!pack(c0, src)) {
                    continue;
                }
                uint32_t sa = src >> 24;
                if (sa == 0) continue;
                if (sa == 255) {
                    d = src;
                    continue;
                }
                if (opaque || (d >> 24) == 255) {
                    // Over an opaque pixel: integer mix, result stays opaque.
                    uint32_t ia = 255 - sa, out = 0xFF000000u;
                    for (int sh = 0; sh < 24; sh += 8)
                        out |= ((((src >> sh) & 0xFF) * sa + ((d >> sh) & 0xFF) * ia + 127) / 255) << sh;
                    d = out;
                    continue;
                }
                blend(BlendMode::Normal, unpack(src), d, opaque);
                continue;
            }
            Rgba col{std::clamp(c0.r * l0 + c1.r * l1 + c2.r * l2, lo.r, hi.r),
                     std::clamp(c0.g * l0 + c1.g * l1 + c2.g * l2, lo.g, hi.g),
                     std::clamp(c0.b * l0 + c1.b * l1 + c2.b * l2, lo.b, hi.b),
                     std::clamp(c0.a * l0 + c1.a * l1 + c2.a * l2, lo.a, hi.a)};
            if (smp.tex) {
                float u = p0->u * l0 + p1->u * l1 + p2->u * l2, vv = p0->v * l0 + p1->v * l1 + p2->v * l2;
                Rgba t = smp.sample(u, vv);
                col.r *= t.r, col.g *= t.g, col.b *= t.b, col.a *= t.a;
            }
            if (col.a <= 0 && b.blend != BlendMode::Invert) continue;
            blend(b.blend, col, d, opaque);
        }
    }
}

// Draws batches from `i` up to the end of the list or the `EndTarget` that closes the section
// the caller is in; returns the index after the last batch it used.
size_t drawBatches(const RenderList& list, size_t i, BitmapData& target) {
    while (i < list.batches.size()) {
        const DrawBatch& b = list.batches[i++];
        if (b.kind == DrawBatch::Kind::EndTarget) break;
        if (b.kind == DrawBatch::Kind::Target) {
            i = drawBatches(list, i, *b.texture);
            b.texture->changed();
            continue;
        }
        if (b.kind != DrawBatch::Kind::Triangles || b.count == 0) continue;
        int cx0 = 0, cy0 = 0, cx1 = target.width(), cy1 = target.height();
        if (b.clipped) {
            cx0 = std::max(cx0, b.clip.x0), cy0 = std::max(cy0, b.clip.y0);
            cx1 = std::min(cx1, b.clip.x1), cy1 = std::min(cy1, b.clip.y1);
        }
        if (cx0 >= cx1 || cy0 >= cy1) continue;
        Sampler s;
        if (b.texture && b.texture->width() > 0 && b.texture->height() > 0) s.tex = b.texture.get();
        s.smooth = b.smooth;
        s.repeat = b.repeat;
        if (b.texture && !s.tex) continue;
        // A batch that draws the image it draws into reads it as it is when the batch starts,
        // not pixels the batch has already written.
        std::shared_ptr<BitmapData> before;
        if (s.tex == &target) s.tex = (before = target.clone()).get();
        for (uint32_t k = 0; k + 2 < b.count; k += 3)
            drawTriangle(&list.vertices[b.first + k], b, s, target, cx0, cy0, cx1, cy1);
    }
    return i;
}

}  // namespace

void Rasterizer::draw(const RenderList& list, BitmapData& target) {
    if (target.width() == 0 || target.height() == 0) return;
    if (list.clearBackground) {
        uint32_t* p = target.mutablePixels();
        std::fill(p, p + size_t(target.width()) * size_t(target.height()), 0xFF000000u | list.background);
    }
    drawBatches(list, 0, target);
    target.changed();
}

}  // namespace platform

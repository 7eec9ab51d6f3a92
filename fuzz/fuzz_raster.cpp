// Fuzz target: the software rasterizer (image draws, the headless frame). The input is a run of
// drawings: draw lists of any vertices (denormal, huge, NaN, infinite), colours, blend modes,
// textures, clips, smoothing and sections drawn into a second image (or into the texture they
// sample); images drawn over an image through any matrix and clip (`BitmapData::draw`, the image
// itself as its own source too); and gradient fills over paths. The images drawn into keep no
// alpha, or keep it and are filled opaque. After the drawing every pixel of an image that keeps no
// alpha must be opaque, and so must every pixel of one that keeps alpha when nothing was drawn
// into it under Erase or Alpha (every other blend keeps an opaque pixel opaque, whatever the
// source). When the texture is one opaque colour and every drawing is of that texture in white
// under Normal or Layer, each pixel must hold what it held or that colour. A sanitizer report (a
// NaN converted to a channel, a read out of an image) is a fault as well.
//
// The input, little-endian, read until it runs out (a record cut short is dropped):
//   header, 8 bytes: target width and height less one (modulo 16), texture width and height
//     less one (modulo 4), the images' colour (3 bytes, filled opaque), then flags: 1 the target
//     and the second image keep alpha, 2 the first drawing clears the target to the colour first,
//     4 the texture has no size (its pixels are read, then it is disposed), 8 sections draw into
//     the texture itself (its pixels read opaque; it keeps alpha as the images do);
//   the texture's pixels: width x height ARGB words (any alpha);
//   then up to 16 records, each starting with a blend mode (byte, modulo the 14 modes) and flags
//   (byte: 1 textured, 2 smooth, 4 repeat (a radial gradient), 8 clipped, 16 drawn into the second
//   image (an image drawn: the target as its own source), 32 an image drawn, 64 a gradient fill):
//   - a triangle batch (neither 32 nor 64): clip x0 y0 x1 y1 (4 signed bytes, read only when
//     clipped), triangle count (byte, 1 + value % 4), then per vertex x, y, u, v (floats) and the
//     colour (a word, r in the low byte);
//   - an image drawn (32): the matrix a, b, c, d, tx, ty (6 floats), the clip x, y, width, height
//     (4 floats, read only when clipped); the texture (or the target) drawn over the target;
//   - a gradient fill (64): the clip as for an image, then count and vertices as for a batch: the
//     path runs through the vertices' x and y; its two stops take the colours (0xAARRGGBB) of the
//     first two vertices and the ratios of the third's two low bytes, its matrix the u and v of
//     the first three (a, b, c, d, tx, ty). The shape is drawn over the target.
//   Batches gather into a draw list, drawn before the next image or gradient and at the end.
//
// The seeds in fuzz/corpus/raster were written with this snippet (python3, from the source root):
//   import struct, os
//   V = lambda x, y, u, v, c: struct.pack('<ffffI', x, y, u, v, c)
//   def head(w, h, tw, th, tex, flags=0, rgb=(0x40, 0x40, 0x40)): return bytes([w - 1, h - 1,
//       tw - 1, th - 1, *rgb, flags]) + b''.join(struct.pack('<I', p) for p in tex)
//   def batch(blend, flags, tris, clip=b''): return bytes([blend, flags]) + clip + \
//       bytes([len(tris) // 3 - 1]) + b''.join(V(*t) for t in tris)
//   def image(blend, flags, m, clip=()): return bytes([blend, flags | 32]) + \
//       struct.pack('<6f', *m) + (struct.pack('<4f', *clip) if flags & 8 else b'')
//   def gradient(blend, flags, tris, clip=()): return bytes([blend, flags | 64]) + \
//       (struct.pack('<4f', *clip) if flags & 8 else b'') + bytes([len(tris) // 3 - 1]) + \
//       b''.join(V(*t) for t in tris)
//   tex = [0xFFFF8000, 0, 0x8000FF00, 0xFF0000FF]
//   d, s = 1.4e-45, 6.2557025  # a triangle of denormal area
//   nan, inf = float('nan'), float('inf')
//   one = lambda c: [(d, 0, 0, 0, c), (s, s, 1, 0, c), (0, 0, 0, 1, c)]
//   quad = lambda x0, y0, x1, y1, u0, u1, c: [(x0, y0, u0, 0, c), (x1, y0, u1, 0, c), (x0, y1, u0,
//       1, c), (x1, y0, u1, 0, c), (x1, y1, u1, 1, c), (x0, y1, u0, 1, c)]
//   white = (0xFF, 0xFF, 0xFF)
//   seeds = {
//    'denormal-three-colours': head(8, 8, 2, 2, tex) + batch(0, 0, [(d, 0, 0, 0, 0xFF0000FF),
//        (s, s, 1, 0, 0xFF00FF00), (0, 0, 0, 1, 0x80FF0000)]),
//    'denormal-multiply': head(8, 8, 2, 2, tex) + batch(10, 0, one(0xFF0000FF)),
//    'textured-clipped': head(16, 16, 2, 2, tex) + batch(2, 1 | 2 | 4 | 8, [(0, 0, -1, -1,
//        0xFFFFFFFF), (16, 0, 2, -1, 0x80FFFFFF), (0, 16, -1, 2, 0xFF00FFFF), (16, 0, 2, -1,
//        0xFFFFFFFF), (16, 16, 2, 2, 0xFFFFFFFF), (0, 16, -1, 2, 0xFFFFFFFF)], bytes([2, 1, 14,
//        12])) + batch(7, 1, [(1, 1, 0, 0, 0xFFFFFFFF), (9, 2, 1, 0, 0xFFFFFFFF), (3, 12, 0, 1,
//        0xFFFFFFFF)]),
//    'far-and-nan': head(16, 16, 1, 1, [0x80808080]) + batch(11, 0, [(-1e20, -1e20, 0, 0,
//        0xFF0000FF), (1e20, 1e20, 0, 0, 0xFF00FF00), (-1e20 + 1e18, -1e20, 0, 0, 0x80FF0000)]) +
//        batch(0, 1 | 2, [(0, 0, nan, 0, 0xFFFFFFFF), (8, inf, 1, 0, 0xFFFFFFFF), (0, 8, 0, -inf,
//        0xFFFFFFFF)]),
//    'section-erase-alpha': head(8, 8, 2, 2, tex) + batch(6, 16, [(0, 0, 0, 0, 0x80FFFFFF),
//        (8, 0, 1, 0, 0xFFFFFFFF), (0, 8, 0, 1, 0x00FFFFFF)]) + batch(3, 1 | 16, [(0, 0, 0, 0,
//        0xFFFFFFFF), (8, 8, 1, 1, 0x40FFFFFF), (0, 8, 0, 1, 0xFFFFFFFF)]),
//    'alpha-kept-denormal-darken': head(8, 8, 2, 2, tex, 1, white) + batch(4, 0, one(0xFF0000FF)),
//    'alpha-kept-denormal-screen': head(8, 8, 2, 2, tex, 1, white) + batch(12, 0, one(0xFF0000FF)),
//    'alpha-kept-denormal-smooth': head(8, 8, 2, 2, tex, 1, white) + batch(11, 1 | 2,
//        one(0xFF0000FF)),
//    'one-colour-far': head(16, 16, 2, 2, [0xFF3060C0] * 4) + batch(0, 1, quad(0, 0, 16, 16,
//        -1e9, 1e9, 0xFFFFFFFF)) + batch(1, 1 | 2, quad(0, 0, 8, 16, 3e9, nan, 0xFFFFFFFF)) +
//        batch(0, 1 | 2, one(0xFFFFFFFF)),
//    'image-draws': head(12, 12, 3, 2, tex[:2] + [0xFF102030] * 4, 1) + image(0, 8, (2, 0.5,
//        -0.5, 2, 1.5, 0), (nan, 1, 8, 8)) + image(1, 8, (1, 0, 0, 1, 3, 4), (0, inf, inf, 5)) +
//        image(0, 8 | 16, (1, 0, 0, 1, 2, 2), (1, 1, nan, 6)) + image(10, 2, (-1, 0, 0, 1, 12,
//        0)) + image(6, 8, (1, 0, 0, 1, -1, 0), (0, 0, 4, 4)),
//    'gradient-fills': head(16, 4, 1, 1, [0xFF000000], 1 | 2) + gradient(0, 0, [(0, 0, 1e-9, 0,
//        0xFFFF0000), (1000, 0, 0, 1e-9, 0xFF0000FF), (1000, 4, 0, 0, 0x0000807F), (1000, 4, 0, 0,
//        0), (0, 4, 0, 0, 0), (0, 0, 0, 0, 0)]) + gradient(5, 4 | 8, [(0, 0, 0.01, 0, 0x80FF00FF),
//        (16, 0, 0, 0.01, 0xFF00FFFF), (8, 4, 8, 2, 0x0000FF00)], (2, nan, inf, 3)),
//    'no-size-texture': head(8, 8, 1, 1, [0xFFFFFFFF], 2 | 4) + batch(0, 1, one(0xFFFFFFFF)) +
//        image(0, 0, (1, 0, 0, 1, 0, 0)) + image(12, 2, (2, 0, 0, 2, 1, 1)),
//    'section-into-texture': head(8, 8, 4, 4, [0xFF0000FF, 0xFF00FF00] * 8, 1 | 8) + batch(0, 1 |
//        16, quad(1, 0, 5, 4, 0, 1, 0xFFFFFFFF)) + batch(12, 1 | 2 | 16, quad(0, 0, 4, 4, 0.1,
//        1.1, 0xC0FFFFFF)),
//   }
//   os.makedirs('fuzz/corpus/raster', exist_ok=True)
//   for name, data in seeds.items(): open('fuzz/corpus/raster/' + name, 'wb').write(data)
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/display/BitmapData.h"
#include "platform/display/Graphics.h"
#include "platform/display/Rasterizer.h"
#include "platform/display/RenderList.h"
#include "platform/display/Shape.h"
#include "platform/geom/Matrix.h"
#include "platform/geom/Rectangle.h"

using namespace platform;

namespace {

struct Reader {
    const uint8_t* p;
    size_t left;

    bool bytes(void* out, size_t n) {
        if (left < n) return false;
        std::memcpy(out, p, n);
        p += n, left -= n;
        return true;
    }
    template <class T>
    bool get(T& out) {
        return bytes(&out, sizeof out);
    }
    bool floats(float* out, size_t n) { return bytes(out, n * sizeof(float)); }
};

// An image that keeps alpha and was filled opaque stays opaque under every blend mode but these,
// whatever the source; one that keeps no alpha stays opaque under all.
bool mayLeaveSeeThrough(BlendMode m) {
    return m == BlendMode::Erase || m == BlendMode::Alpha;
}

// Every pixel opaque and, when `certain` (a colour check holds), either `before` or `drawn`.
bool sound(const BitmapData& img, bool checkOpacity, bool certain, uint32_t before, uint32_t drawn) {
    const uint32_t* px = img.pixels();
    for (size_t i = 0, n = size_t(img.width()) * size_t(img.height()); i < n; ++i) {
        if (checkOpacity && px[i] >> 24 != 0xFF) return false;
        if (certain && px[i] != before && px[i] != drawn) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Reader in{data, size};
    uint8_t head[8];
    if (!in.bytes(head, sizeof head)) return 0;
    const int w = 1 + head[0] % 16, h = 1 + head[1] % 16, tw = 1 + head[2] % 4, th = 1 + head[3] % 4;
    const uint32_t color = 0xFF000000u | (uint32_t(head[4]) << 16) | (uint32_t(head[5]) << 8) | head[6];
    const bool keepAlpha = head[7] & 1, clearFirst = head[7] & 2, noSize = head[7] & 4,
               intoTexture = head[7] & 8;
    auto texture = std::make_shared<BitmapData>(tw, th, keepAlpha || !intoTexture, 0u);
    for (int i = 0; i < tw * th; ++i) {
        uint32_t& p = texture->mutablePixels()[i];
        if (!in.get(p)) return 0;
        if (intoTexture) p |= 0xFF000000u;
    }
    // A texture of one opaque colour: what a textured drawing in white draws is certain.
    const uint32_t texel = texture->pixels()[0];
    bool certain =
        texel >> 24 == 0xFF && !noSize &&
        std::all_of(texture->pixels(), texture->pixels() + tw * th, [&](uint32_t p) { return p == texel; });
    if (noSize) texture->dispose();
    auto image = intoTexture ? texture : std::make_shared<BitmapData>(8, 8, keepAlpha, color);
    const uint32_t imageBefore = intoTexture ? texel : color;
    BitmapData target(w, h, keepAlpha, color);
    bool targetOpaque = true, imageOpaque = true;

    RenderList list;
    list.reset(w, h, color & 0xFFFFFF);
    list.clearBackground = clearFirst;
    bool drew = false;
    auto flush = [&] {
        if (list.batches.empty() && !list.clearBackground) return;
        Rasterizer::draw(list, target);
        list.reset(w, h, color & 0xFFFFFF);
        list.clearBackground = false;
        drew = true;
    };
    for (int records = 0; records < 16; ++records) {
        uint8_t mode, flags;
        if (!in.get(mode) || !in.get(flags)) break;
        const BlendMode blend = BlendMode(mode % 14);
        const bool smooth = flags & 2, clipped = flags & 8;
        if (flags & 32) {
            // An image drawn over the target through a matrix: the texture, or the target itself.
            float m[6], c[4];
            if (!in.floats(m, 6) || (clipped && !in.floats(c, 4))) break;
            const Matrix matrix(m[0], m[1], m[2], m[3], m[4], m[5]);
            const Rectangle clip(c[0], c[1], c[2], c[3]);
            flush();
            std::shared_ptr<BitmapData> source = texture;
            if (flags & 16) source = std::shared_ptr<BitmapData>(&target, [](BitmapData*) {});
            target.draw(source, &matrix, blend, clipped ? &clip : nullptr, smooth);
            targetOpaque = targetOpaque && !mayLeaveSeeThrough(blend);
            certain = false;
            drew = true;
            continue;
        }
        float c[4] = {};
        int8_t pixelClip[4] = {};
        if (clipped && !((flags & 64) ? in.floats(c, 4) : in.bytes(pixelClip, sizeof pixelClip))) break;
        uint8_t count;
        if (!in.get(count)) break;
        const size_t first = list.vertices.size(), n = 3 * (1 + count % 4);
        bool whole = true, white = true;
        for (size_t i = 0; i < n && whole; ++i) {
            Vertex v(0, 0, 0, 0, 0);
            whole = in.get(v.x) && in.get(v.y) && in.get(v.u) && in.get(v.v) && in.get(v.rgba);
            white = white && v.rgba == 0xFFFFFFFFu;
            list.vertices.push_back(v);
        }
        if (!whole) {
            list.vertices.resize(first);
            break;
        }
        if (flags & 64) {
            // A gradient fill over a path through the vertices: the first two vertices' colours
            // (0xAARRGGBB), ratios from the third's two low bytes, the matrix from their u and v.
            const Vertex* v = &list.vertices[first];
            Shape shape;
            Graphics& g = shape.graphics();
            g.beginGradientFill((flags & 4) ? GradientType::Radial : GradientType::Linear,
                                {v[0].rgba & 0xFFFFFF, v[1].rgba & 0xFFFFFF},
                                {(v[0].rgba >> 24) / 255.0, (v[1].rgba >> 24) / 255.0},
                                {double(v[2].rgba & 0xFF), double((v[2].rgba >> 8) & 0xFF)},
                                Matrix(v[0].u, v[0].v, v[1].u, v[1].v, v[2].u, v[2].v));
            g.moveTo(v[0].x, v[0].y);
            for (size_t i = 1; i < n; ++i) g.lineTo(v[i].x, v[i].y);
            g.endFill();
            list.vertices.resize(first);
            flush();
            const Rectangle clip(c[0], c[1], c[2], c[3]);
            target.draw(shape, nullptr, blend, clipped ? &clip : nullptr, smooth);
            targetOpaque = targetOpaque && !mayLeaveSeeThrough(blend);
            certain = false;
            drew = true;
            continue;
        }
        DrawBatch b;
        b.blend = blend;
        if (flags & 1) b.texture = texture;
        b.smooth = smooth;
        b.repeat = flags & 4;
        if (clipped) {
            b.clipped = true;
            b.clip = {pixelClip[0], pixelClip[1], pixelClip[2], pixelClip[3]};
        }
        b.first = uint32_t(first);
        b.count = uint32_t(n);
        certain =
            certain && (flags & 1) && white && (blend == BlendMode::Normal || blend == BlendMode::Layer);
        if (flags & 16) {
            DrawBatch section;
            section.kind = DrawBatch::Kind::Target;
            section.texture = image;
            list.batches.push_back(section);
            list.batches.push_back(b);
            DrawBatch end;
            end.kind = DrawBatch::Kind::EndTarget;
            list.batches.push_back(end);
            imageOpaque = imageOpaque && !mayLeaveSeeThrough(blend);
        } else {
            list.batches.push_back(b);
            targetOpaque = targetOpaque && !mayLeaveSeeThrough(blend);
        }
    }
    flush();
    if (!drew) return 0;

    if (!sound(target, !keepAlpha || targetOpaque, certain, color, texel) ||
        !sound(*image, !keepAlpha || imageOpaque, certain, imageBefore, texel))
        std::abort();
    return 0;
}

// Fuzz target: the software rasterizer (image draws, the headless frame). The input is a draw
// list of any vertices (denormal, huge, NaN, infinite), colours, blend modes, textures, clips,
// smoothing and sections drawn into a second image; it is drawn onto opaque images, and after
// the draw every pixel of them must still be opaque. A sanitizer report (a NaN converted to a
// channel, a read out of an image) is a fault as well.
//
// The input, little-endian, read until it runs out (a record cut short is dropped):
//   header, 8 bytes: target width and height less one (modulo 16), texture width and height
//     less one (modulo 4), the target's colour (3 bytes, drawn opaque), one unused byte;
//   the texture's pixels: width x height ARGB words (any alpha);
//   then up to 16 batches, each:
//     blend mode (byte, modulo the 14 modes), flags (byte: 1 textured, 2 smooth, 4 repeat,
//     8 clipped, 16 drawn into the second image), clip x0 y0 x1 y1 (4 signed bytes, read only
//     when clipped), triangle count (byte, 1 + value % 4), then per vertex x, y, u, v (floats)
//     and the colour (a word, r in the low byte).
//
// The seeds in fuzz/corpus/raster were written with this snippet (python3, from the source root):
//   import struct, os
//   V = lambda x, y, u, v, c: struct.pack('<ffffI', x, y, u, v, c)
//   def head(w, h, tw, th, tex): return bytes([w - 1, h - 1, tw - 1, th - 1, 0x40, 0x40, 0x40,
//       0]) + b''.join(struct.pack('<I', p) for p in tex)
//   def batch(blend, flags, tris, clip=b''): return bytes([blend, flags]) + clip + \
//       bytes([len(tris) // 3 - 1]) + b''.join(V(*t) for t in tris)
//   tex = [0xFFFF8000, 0, 0x8000FF00, 0xFF0000FF]
//   d, s = 1.4e-45, 6.2557025  # a triangle of denormal area
//   seeds = {
//    'denormal-three-colours': head(8, 8, 2, 2, tex) + batch(0, 0, [(d, 0, 0, 0, 0xFF0000FF),
//        (s, s, 1, 0, 0xFF00FF00), (0, 0, 0, 1, 0x80FF0000)]),
//    'denormal-multiply': head(8, 8, 2, 2, tex) + batch(10, 0, [(d, 0, 0, 0, 0xFF0000FF),
//        (s, s, 1, 0, 0xFF0000FF), (0, 0, 0, 1, 0xFF0000FF)]),
//    'textured-clipped': head(16, 16, 2, 2, tex) + batch(2, 1 | 2 | 4 | 8, [(0, 0, -1, -1,
//        0xFFFFFFFF), (16, 0, 2, -1, 0x80FFFFFF), (0, 16, -1, 2, 0xFF00FFFF), (16, 0, 2, -1,
//        0xFFFFFFFF), (16, 16, 2, 2, 0xFFFFFFFF), (0, 16, -1, 2, 0xFFFFFFFF)], bytes([2, 1, 14,
//        12])) + batch(7, 1, [(1, 1, 0, 0, 0xFFFFFFFF), (9, 2, 1, 0, 0xFFFFFFFF), (3, 12, 0, 1,
//        0xFFFFFFFF)]),
//    'far-and-nan': head(16, 16, 1, 1, [0x80808080]) + batch(11, 0, [(-1e20, -1e20, 0, 0,
//        0xFF0000FF), (1e20, 1e20, 0, 0, 0xFF00FF00), (-1e20 + 1e18, -1e20, 0, 0, 0x80FF0000)]) +
//        batch(0, 1 | 2, [(0, 0, float('nan'), 0, 0xFFFFFFFF), (8, float('inf'), 1, 0,
//        0xFFFFFFFF), (0, 8, 0, float('-inf'), 0xFFFFFFFF)]),
//    'section-erase-alpha': head(8, 8, 2, 2, tex) + batch(6, 16, [(0, 0, 0, 0, 0x80FFFFFF),
//        (8, 0, 1, 0, 0xFFFFFFFF), (0, 8, 0, 1, 0x00FFFFFF)]) + batch(3, 1 | 16, [(0, 0, 0, 0,
//        0xFFFFFFFF), (8, 8, 1, 1, 0x40FFFFFF), (0, 8, 0, 1, 0xFFFFFFFF)]),
//   }
//   os.makedirs('fuzz/corpus/raster', exist_ok=True)
//   for name, data in seeds.items(): open('fuzz/corpus/raster/' + name, 'wb').write(data)
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/display/BitmapData.h"
#include "platform/display/Rasterizer.h"
#include "platform/display/RenderList.h"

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
};

bool allOpaque(const BitmapData& img) {
    const uint32_t* px = img.pixels();
    for (size_t i = 0, n = size_t(img.width()) * size_t(img.height()); i < n; ++i)
        if (px[i] >> 24 != 0xFF) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Reader in{data, size};
    uint8_t head[8];
    if (!in.bytes(head, sizeof head)) return 0;
    const int w = 1 + head[0] % 16, h = 1 + head[1] % 16, tw = 1 + head[2] % 4, th = 1 + head[3] % 4;
    const uint32_t color = 0xFF000000u | (uint32_t(head[4]) << 16) | (uint32_t(head[5]) << 8) | head[6];
    auto texture = std::make_shared<BitmapData>(tw, th, true, 0u);
    for (int i = 0; i < tw * th; ++i)
        if (!in.get(texture->mutablePixels()[i])) return 0;
    auto image = std::make_shared<BitmapData>(8, 8, false, color);

    RenderList list;
    list.clearBackground = false;
    for (int batches = 0; batches < 16; ++batches) {
        uint8_t mode, flags, count;
        if (!in.get(mode) || !in.get(flags)) break;
        DrawBatch b;
        b.blend = BlendMode(mode % 14);
        if (flags & 1) b.texture = texture;
        b.smooth = flags & 2;
        b.repeat = flags & 4;
        if (flags & 8) {
            int8_t c[4];
            if (!in.bytes(c, sizeof c)) break;
            b.clipped = true;
            b.clip = {c[0], c[1], c[2], c[3]};
        }
        if (!in.get(count)) break;
        const size_t first = list.vertices.size(), n = 3 * (1 + count % 4);
        bool whole = true;
        for (size_t i = 0; i < n && whole; ++i) {
            Vertex v(0, 0, 0, 0, 0);
            whole = in.get(v.x) && in.get(v.y) && in.get(v.u) && in.get(v.v) && in.get(v.rgba);
            list.vertices.push_back(v);
        }
        if (!whole) {
            list.vertices.resize(first);
            break;
        }
        b.first = uint32_t(first);
        b.count = uint32_t(n);
        if (flags & 16) {
            DrawBatch section;
            section.kind = DrawBatch::Kind::Target;
            section.texture = image;
            list.batches.push_back(section);
            list.batches.push_back(b);
            DrawBatch end;
            end.kind = DrawBatch::Kind::EndTarget;
            list.batches.push_back(end);
        } else {
            list.batches.push_back(b);
        }
    }
    if (list.batches.empty()) return 0;

    BitmapData target(w, h, false, color);
    Rasterizer::draw(list, target);
    if (!allOpaque(target) || !allOpaque(*image)) std::abort();
    return 0;
}

#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace contentc {

/// An RGBA image under construction (pixels 0xAARRGGBB, row-major).
struct Image {
    int w = 0, h = 0;
    std::vector<uint32_t> px;
    Image(int w, int h, uint32_t fill = 0) : w(w), h(h), px(size_t(w) * size_t(h), fill) {}
    void set(int x, int y, uint32_t c) {
        if (x >= 0 && y >= 0 && x < w && y < h) px[size_t(y) * size_t(w) + size_t(x)] = c;
    }
    void fill(int x0, int y0, int x1, int y1, uint32_t c) {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) set(x, y, c);
    }
};

/// Writes the image as an 8-bit RGBA PNG; throws on failure.
void writePng(const Image& img, const std::string& path);
/// Encodes mono samples (-1 to 1) at `rate` samples per second as Ogg Vorbis; throws on failure.
void writeOggSamples(const std::string& path, const std::vector<float>& samples, int rate);

/// Shade helpers for the generated art.
uint32_t shade(uint32_t argb, double f);
uint32_t hueColor(int index);

}  // namespace contentc

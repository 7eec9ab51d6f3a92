/*
 * Builds PNG files byte by byte in memory and checks what PngImage makes of them: exact pixels for
 * good files, a named error for bad ones. The helpers nest: scanlines turns a pixel function into
 * raw rows, zlibStored wraps those rows as a zlib stream, chunk adds length and checksum, and png
 * joins the pieces in file order. The tests for damage call the lower helpers directly, so that
 * one part is wrong while the checksums around it still hold. Decoded pixels are compared as
 * 32-bit values with alpha in the top byte, then red, green and blue.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "core/ScriptError.h"
#include "platform/MemoryLimit.h"
#include "platform/assets/PngImage.h"

using platform::PngImage;

namespace {

// A PNG writer small enough to shape any file a test needs: chunks are written as given and image
// data goes into stored (uncompressed) deflate blocks.
uint32_t crc32(const std::string& bytes) {
    // This is the bitwise, low-bit-first CRC-32 that PNG uses, with the register inverted at the
    // start and again at the end.
    uint32_t c = 0xFFFFFFFFu;
    for (unsigned char b : bytes) {
        c ^= b;
        // The term 0u - (c & 1) is all ones when the low bit is set and zero otherwise, so the
        // polynomial is mixed in without a branch.
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1)));
    }
    return ~c;
}

// The braces pick the string constructor that takes a list of characters, so zero bytes are kept
// and the result has four bytes for any value.
std::string be32(uint32_t v) {
    return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
}

// The length counts only the data, while the checksum covers type and data but not the length. An
// empty chunk such as IEND therefore takes 4 + 4 + 0 + 4 = 12 bytes, which is what the test for a
// missing IEND cuts off.
std::string chunk(const std::string& type, const std::string& data) {
    return be32(uint32_t(data.size())) + type + data + be32(crc32(type + data));
}

// Splits the input into blocks because a stored block's length field has 16 bits: 65536 bytes
// become one block of 65535 and a last one of 1. The loop tests at its end so that empty input
// still gets the final block that a deflate stream must have.
std::string zlibStored(const std::string& raw) {
    std::string z = "\x78\x01";
    size_t at = 0;
    do {
        size_t n = std::min<size_t>(raw.size() - at, 65535);
        bool last = at + n == raw.size();
        z += char(last ? 1 : 0);
        // The block length is written low byte first, followed by its ones' complement, unlike the
        // big-endian numbers elsewhere in a PNG.
        z += {char(n), char(n >> 8), char(~n), char(~n >> 8)};
        z += raw.substr(at, n);
        at += n;
    } while (at < raw.size());
    // Adler-32 of the uncompressed bytes closes the zlib stream, with the running sum b in the
    // high half. It is separate from the chunk's CRC, which covers the compressed form.
    uint32_t a = 1, b = 0;
    for (unsigned char c : raw) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    return z + be32(b << 16 | a);
}

const std::string kSignature = "\x89PNG\r\n\x1a\n";

// The data is 13 bytes long, so in a finished file the header's checksum starts at offset 8 + 4 +
// 4 + 13 = 29. The two zeros are the compression and filter methods, the only values the format
// defines.
std::string ihdr(uint32_t w, uint32_t h, int depth, int colorType, bool interlaced) {
    return chunk("IHDR", be32(w) + be32(h) + char(depth) + char(colorType) + '\0' + '\0' + char(interlaced));
}

/// Samples of one pixel (as many as the colour type has, each 0..2^depth-1).
using PixelFn = std::function<std::vector<int>(int x, int y)>;

/// Unfiltered scanlines, in Adam7 pass order when interlaced.
std::string scanlines(int w, int h, int depth, bool interlaced, const PixelFn& px) {
    // First column and row of a pass, and the steps between its columns and rows.
    struct Pass {
        int x0, y0, dx, dy;
    };
    const std::vector<Pass> passes =
        interlaced ? std::vector<Pass>{{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                       {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}}
                   : std::vector<Pass>{{0, 0, 1, 1}};
    std::string raw;
    for (const Pass& p : passes) {
        // A pass without columns must give no bytes at all; without this check its rows would
        // still add their filter bytes and shift the passes after it. A pass without rows needs no
        // check, since the loop over y does not run.
        if (p.x0 >= w) continue;
        for (int y = p.y0; y < h; y += p.dy) {
            // Each row begins with its filter type, and 0 means unfiltered.
            raw += '\0';
            // The accumulator starts afresh for each row because PNG rows begin on a byte
            // boundary.
            int bits = 0, acc = 0;
            for (int x = p.x0; x < w; x += p.dx) {
                for (int s : px(x, y)) {
                    if (depth == 16) {
                        raw += {char(s >> 8), char(s)};
                        continue;
                    }
                    // Samples are packed from the high bits down. Depths 1, 2, 4 and 8 divide 8,
                    // so the count hits 8 exactly: the 4-bit samples 0, 7, 14 give 0x07 and then,
                    // padded below, 0xE0.
                    acc = acc << depth | s;
                    bits += depth;
                    if (bits == 8) {
                        raw += char(acc);
                        bits = acc = 0;
                    }
                }
            }
            if (bits) raw += char(acc << (8 - bits));
        }
    }
    return raw;
}

// Extra chunks go between the header and the image data, where PLTE and tRNS have to stand.
std::string png(int w, int h, int depth, int colorType, bool interlaced, const PixelFn& px,
                const std::string& extraChunks = "") {
    return kSignature + ihdr(uint32_t(w), uint32_t(h), depth, colorType, interlaced) + extraChunks +
           chunk("IDAT", zlibStored(scanlines(w, h, depth, interlaced, px))) + chunk("IEND", "");
}

// Returns the text of the error, or "(decoded)" when nothing was thrown, so an unexpected success
// shows up as a readable mismatch.
std::string errorOf(const std::string& bytes, const std::string& name) {
    try {
        PngImage::decode(bytes, name);
    } catch (const core::ScriptError& e) {
        return e.what();
    }
    return "(decoded)";
}

}  // namespace

TEST(Png, SixteenBitAndInterlacedImagesKeepTheirStoredColours) {
    // Every pixel differs, so a row or column read from the wrong place shows.
    auto r = [](int x, int y) { return (x * 37 + y * 11 + 127) % 256; };
    auto g = [](int x, int y) { return (x * 5 + y * 53 + 3) % 256; };
    auto b = [](int x, int y) { return (x * 71 + y * 29 + 200) % 256; };
    // Alpha runs from 56 to 255, so no pixel is fully transparent and its colour always counts.
    auto a = [](int x, int y) { return 255 - (x * 13 + y * 7) % 200; };
    struct Case {
        int depth, colorType;
        bool alpha, grey;
    };
    for (Case c : {Case{16, 0, false, true}, Case{16, 4, true, true}, Case{16, 2, false, false},
                   Case{16, 6, true, false}, Case{8, 2, false, false}, Case{8, 6, true, false}}) {
        for (bool interlaced : {false, true}) {
            // With 11 x 9 pixels each Adam7 pass has some, and neither side is a multiple of 8, so
            // passes end partway through the pattern.
            const int w = 11, h = 9;
            // Multiplying by 257 repeats a byte in both halves of the sample, 0x80 becoming
            // 0x8080, so reducing it to 8 bits has one exact answer. The largest value, 255 * 257,
            // is 65535.
            int scale = c.depth == 16 ? 257 : 1;
            std::string file = png(w, h, c.depth, c.colorType, interlaced, [&](int x, int y) {
                std::vector<int> s =
                    c.grey ? std::vector<int>{r(x, y) * scale}
                           : std::vector<int>{r(x, y) * scale, g(x, y) * scale, b(x, y) * scale};
                if (c.alpha) s.push_back(a(x, y) * scale);
                return s;
            });
            PngImage img = PngImage::decode(file, "mid.png");
            ASSERT_EQ(img.width, w);
            ASSERT_EQ(img.height, h);
            for (int y = 0; y < h; ++y) {
                for (int x = 0; x < w; ++x) {
                    uint32_t R = uint32_t(r(x, y)), G = c.grey ? R : uint32_t(g(x, y)),
                             B = c.grey ? R : uint32_t(b(x, y)), A = c.alpha ? uint32_t(a(x, y)) : 255u;
                    ASSERT_EQ(img.pixels[size_t(y * w + x)], A << 24 | R << 16 | G << 8 | B)
                        << "depth " << c.depth << " type " << c.colorType << " interlaced " << interlaced
                        << " at " << x << "," << y;
                }
            }
        }
    }
}

// The reader above is checked against files made by hand, so a written file that reads back the
// same has its channels in the right order.
TEST(Png, WrittenImagesReadBackPixelForPixel) {
    // The factors keep each channel within a byte: at x = 12 and y = 6 alpha is 147, red 228 and
    // green 186.
    const int w = 13, h = 7;
    std::vector<uint32_t> px(size_t(w * h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            px[size_t(y * w + x)] = uint32_t(255 - x * 9) << 24 | uint32_t(x * 19) << 16 |
                                    uint32_t(y * 31) << 8 | uint32_t((x * 7 + y * 3) % 256);
    const std::string file = PngImage::encode(w, h, px.data());
    ASSERT_EQ(file.substr(0, 8), kSignature);
    // Offset 12 skips the 8-byte signature and the length of the first chunk.
    EXPECT_EQ(file.substr(12, 4 + 8 + 2), "IHDR" + be32(w) + be32(h) + "\x08\x06") << "8-bit RGBA";
    PngImage back = PngImage::decode(file, "written.png");
    ASSERT_EQ(back.width, w);
    ASSERT_EQ(back.height, h);
    EXPECT_EQ(back.pixels, px);

    EXPECT_THROW(PngImage::encode(0, 4, px.data()), core::ScriptError);
}

TEST(Png, PalettesLowDepthGreyAndTransparencyExpand) {
    // The length is passed explicitly because the bytes contain zeros, at which a plain literal
    // would end.
    std::string plte = chunk("PLTE", std::string("\x10\x20\x30\xff\x00\x00\x00\xff\x00", 9));
    std::string trns = chunk("tRNS", std::string("\x80\xff", 2));
    std::string text = chunk("tEXt", std::string("Comment\0ignored", 15));
    // The palette index is (x + y) % 3, so pixel 5, the first of the second row, has index 1. At 2
    // bits per sample and interlaced, this also covers rows that end inside a byte.
    PngImage pal = PngImage::decode(
        png(
            5, 2, 2, 3, true, [](int x, int y) { return std::vector<int>{(x + y) % 3}; }, text + plte + trns),
        "pal.png");
    EXPECT_EQ(pal.pixels[0], 0x80102030u);  // index 0: half transparent
    EXPECT_EQ(pal.pixels[1], 0xFFFF0000u);
    EXPECT_EQ(pal.pixels[2], 0xFF00FF00u);  // index 2: no tRNS entry, opaque
    EXPECT_EQ(pal.pixels[5], 0xFFFF0000u);

    // The 4-bit greys 0, 7 and 14 widen to 0x00, 0x77 and 0xEE. For grey images tRNS holds one
    // 16-bit sample at the file's own depth, hence the low two bytes of be32(7).
    PngImage grey =
        PngImage::decode(png(
                             3, 1, 4, 0, false, [](int x, int) { return std::vector<int>{x * 7}; },
                             chunk("tRNS", be32(7).substr(2))),
                         "grey.png");
    EXPECT_EQ(grey.pixels[0], 0xFF000000u);
    EXPECT_EQ(grey.pixels[1], 0x00777777u) << "grey 7 is the transparent one";
    EXPECT_EQ(grey.pixels[2], 0xFFEEEEEEu);
}

TEST(Png, DamagedCutAndOversizedFilesAreErrorsNamingTheFile) {
    auto grey = [](int x, int y) { return std::vector<int>{x ^ y}; };
    std::string good = png(64, 64, 8, 0, false, grey);
    // Steps back over the length field to the start of the IDAT chunk, so that cutting at idat +
    // 100 lands inside its data.
    size_t idat = good.find("IDAT") - 4;
    std::string claimsHuge = kSignature + ihdr(16384, 16384, 8, 6, false) +
                             chunk("IDAT", zlibStored(std::string(9, '\0'))) + chunk("IEND", "");
    std::string badCrc = good;
    badCrc[29] ^= 1;  // the header's checksum
    // The chunk's checksum is right, so the fault is met only in the zlib stream: 0x7802 is not a
    // multiple of 31, as a zlib header must be.
    std::string badDeflate =
        kSignature + ihdr(4, 4, 8, 0, false) + chunk("IDAT", "\x78\x02 not deflate") + chunk("IEND", "");
    // A 4 x 4 grey image needs 4 * (1 + 4) = 20 bytes, and 10 stop cleanly after two rows.
    std::string twoRowsOfFour = kSignature + ihdr(4, 4, 8, 0, false) +
                                chunk("IDAT", zlibStored(std::string(10, '\0'))) + chunk("IEND", "");
    struct Case {
        std::string bytes, error;
    };
    for (const Case& c : {
             Case{good.substr(0, idat + 100), "truncated PNG image"},
             Case{good.substr(0, good.size() - 12), "truncated PNG image"},  // no IEND
             Case{good.substr(0, 20), "truncated PNG image"},
             Case{claimsHuge, "truncated PNG image (too little image data for 16384 x 16384)"},
             Case{kSignature + ihdr(16385, 1, 8, 0, false) + chunk("IEND", ""), "damaged PNG image"},
             Case{kSignature + ihdr(0, 1, 8, 0, false) + chunk("IEND", ""), "damaged PNG image"},
             Case{badCrc, "damaged PNG image"},
             Case{badDeflate, "damaged PNG image"},
             Case{twoRowsOfFour, "damaged PNG image"},
             Case{"GIF89a....", "not a PNG image"},
         }) {
        std::string error = errorOf(c.bytes, "assets/graphics/cut.png");
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test and the message may go on with details.
        EXPECT_EQ(error.rfind("assets/graphics/cut.png: " + c.error, 0), 0u) << error;
    }
}

TEST(Png, ClaimedSizesCostNothingBeforeTheDataIsThere) {
    // A header claiming 16384 x 16384 with almost no data, and a text chunk claiming 1.1 GB.
    std::string bigImage = kSignature + ihdr(16384, 16384, 8, 6, false) +
                           chunk("IDAT", zlibStored(std::string(9, '\0'))) + chunk("IEND", "");
    // The text chunk's length field is written by hand, since chunk would fill in the true size;
    // only 40 bytes follow it.
    std::string bigText = kSignature + ihdr(4, 4, 8, 0, false) + be32(1100000000) + "tEXt" +
                          std::string(40, 'x') + chunk("IDAT", zlibStored(std::string(20, '\0'))) +
                          chunk("IEND", "");
    for (const std::string& file : {bigImage, bigText}) {
        // Each decode runs in a child process, so the memory limit cannot reach the other tests.
        // The full image would take 16384 * 16384 * 4 bytes, 1 GiB against the 256 MiB allowed.
        // Exit code 0 means a ScriptError was caught, and a normal return gives 1.
        EXPECT_EXIT(
            {
                limitFreshMemory(size_t(256) << 20);
                try {
                    PngImage::decode(file, "claims.png");
                } catch (const core::ScriptError&) {
                    std::_Exit(0);
                }
                std::_Exit(1);
            },
            ::testing::ExitedWithCode(0), "")
            << file.size() << " bytes";
    }
}

#include "platform/assets/PngImage.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include "core/ScriptError.h"

namespace platform {

namespace {

// Larger images are not ours; refuse rather than allocate gigabytes.
constexpr uint32_t kMaxSide = 16384;
constexpr uint64_t kMaxPixels = uint64_t(kMaxSide) * kMaxSide;
// Deflate cannot expand data more than 1032 times: less image data than that is a cut file.
constexpr uint64_t kMaxDeflateRatio = 1032;
// The most libpng may allocate for the data of one ancillary chunk.
constexpr png_alloc_size_t kMaxChunkBytes = 8u << 20;

struct Source {
    const unsigned char* data;
    size_t size;
    size_t offset;
    char message[160];
};

void onError(png_structp png, png_const_charp msg) {
    auto* src = static_cast<Source*>(png_get_error_ptr(png));
    std::snprintf(src->message, sizeof src->message, "%s", msg);
    png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp) {}

void onRead(png_structp png, png_bytep out, size_t n) {
    auto* src = static_cast<Source*>(png_get_io_ptr(png));
    if (n > src->size - src->offset) png_error(png, "file ends too soon");
    std::memcpy(out, src->data + src->offset, n);
    src->offset += n;
}

uint32_t be32(const unsigned char* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

/// The chunk walk done before libpng sees the file: every chunk must lie inside the bytes, so a
/// length that claims gigabytes is refused before anything is read or allocated.
struct ChunkScan {
    uint64_t imageDataBytes = 0;
    const char* fault = nullptr;
};

ChunkScan scanChunks(std::string_view bytes) {
    ChunkScan scan;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    size_t at = 8;
    while (at < bytes.size()) {
        if (bytes.size() - at < 12) {
            scan.fault = "file ends inside a chunk header";
            return scan;
        }
        uint32_t length = be32(p + at);
        if (length > PNG_UINT_31_MAX || length > bytes.size() - at - 12) {
            scan.fault = "a chunk runs past the end of the file";
            return scan;
        }
        if (std::memcmp(p + at + 4, "IDAT", 4) == 0) scan.imageDataBytes += length;
        if (std::memcmp(p + at + 4, "IEND", 4) == 0) return scan;
        at += 12 + size_t(length);
    }
    scan.fault = "file ends before its last chunk";
    return scan;
}

struct Header {
    uint32_t width;
    uint32_t height;
    size_t encodedRowBytes;
    size_t decodedRowBytes;
};

// The two steps below run libpng under setjmp. They hold no C++ object with a destructor, so a
// longjmp out of libpng skips nothing.

bool readHeader(png_structp png, png_infop info, Header* h) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_info(png, info);
    h->width = png_get_image_width(png, info);
    h->height = png_get_image_height(png, info);
    h->encodedRowBytes = png_get_rowbytes(png, info);
    // To 8-bit BGRA: B, G, R, A bytes in memory are 0xAARRGGBB words on a little-endian machine.
    // Samples are kept as stored: no gamma conversion, whatever the depth.
    png_set_expand(png);
    png_set_scale_16(png);
    png_set_gray_to_rgb(png);
    png_set_bgr(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    h->decodedRowBytes = png_get_rowbytes(png, info);
    return true;
}

bool readPixels(png_structp png, png_bytepp rows) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_image(png, rows);
    png_read_end(png, nullptr);
    return true;
}

void onWrite(png_structp png, png_bytep data, size_t n) {
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), n);
}

void onFlush(png_structp) {}

bool writeImage(png_structp png, png_infop info, uint32_t width, uint32_t height, png_bytepp rows) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_set_bgr(png);  // 0xAARRGGBB words are B, G, R, A bytes in memory
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    return true;
}

struct WriteStruct {
    png_structp png = nullptr;
    png_infop info = nullptr;
    ~WriteStruct() { png_destroy_write_struct(&png, info ? &info : nullptr); }
};

struct ReadStruct {
    png_structp png = nullptr;
    png_infop info = nullptr;
    ~ReadStruct() { png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); }
};

}  // namespace

PngImage PngImage::decode(std::string_view bytes, const std::string& name) {
    static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "pixel layout assumes little endian");
    if (bytes.size() < 8 || png_sig_cmp(reinterpret_cast<png_const_bytep>(bytes.data()), 0, 8) != 0)
        throw core::ScriptError(name + ": not a PNG image");
    ChunkScan scan = scanChunks(bytes);
    if (scan.fault) throw core::ScriptError(name + ": truncated PNG image (" + scan.fault + ")");

    Source src{reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), 0, {}};
    ReadStruct rs;
    rs.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &src, onError, onWarning);
    if (!rs.png) throw core::ScriptError(name + ": out of memory");
    rs.info = png_create_info_struct(rs.png);
    if (!rs.info) throw core::ScriptError(name + ": out of memory");
    png_set_read_fn(rs.png, &src, onRead);
    png_set_user_limits(rs.png, kMaxSide, kMaxSide);
    png_set_chunk_malloc_max(rs.png, kMaxChunkBytes);
    // Only the critical chunks and transparency shape the pixels; the rest are skipped unread.
    png_set_keep_unknown_chunks(rs.png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
    static const png_byte kTrns[] = "tRNS";
    png_set_keep_unknown_chunks(rs.png, PNG_HANDLE_CHUNK_AS_DEFAULT, kTrns, 1);

    Header h{};
    if (!readHeader(rs.png, rs.info, &h))
        throw core::ScriptError(name + ": damaged PNG image (" + src.message + ")");
    if (h.width == 0 || h.height == 0 || uint64_t(h.width) * h.height > kMaxPixels)
        throw core::ScriptError(name + ": image size out of range");
    if (scan.imageDataBytes * kMaxDeflateRatio < uint64_t(h.height) * h.encodedRowBytes)
        throw core::ScriptError(name + ": truncated PNG image (too little image data for " +
                                std::to_string(h.width) + " x " + std::to_string(h.height) + ")");
    if (h.decodedRowBytes != size_t(h.width) * 4)
        throw core::ScriptError(name + ": unsupported PNG pixel format");

    PngImage out;
    out.width = int(h.width);
    out.height = int(h.height);
    out.pixels.resize(size_t(h.width) * h.height);
    std::vector<png_bytep> rows(h.height);
    for (uint32_t y = 0; y < h.height; ++y)
        rows[y] = reinterpret_cast<png_bytep>(out.pixels.data() + size_t(y) * h.width);
    if (!readPixels(rs.png, rows.data()))
        throw core::ScriptError(name + ": damaged PNG image (" + src.message + ")");
    return out;
}

std::string PngImage::encode(int width, int height, const uint32_t* pixels) {
    if (width <= 0 || height <= 0 || uint32_t(width) > kMaxSide || uint32_t(height) > kMaxSide)
        throw core::ScriptError("PNG image size out of range: " + std::to_string(width) + " x " +
                                std::to_string(height));
    std::string out;
    Source errors{nullptr, 0, 0, {}};
    WriteStruct ws;
    ws.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &errors, onError, onWarning);
    if (!ws.png) throw core::ScriptError("PNG image: out of memory");
    ws.info = png_create_info_struct(ws.png);
    if (!ws.info) throw core::ScriptError("PNG image: out of memory");
    png_set_write_fn(ws.png, &out, onWrite, onFlush);
    std::vector<png_bytep> rows(static_cast<size_t>(height));
    for (int y = 0; y < height; ++y)
        rows[size_t(y)] =
            reinterpret_cast<png_bytep>(const_cast<uint32_t*>(pixels + size_t(y) * size_t(width)));
    if (!writeImage(ws.png, ws.info, uint32_t(width), uint32_t(height), rows.data()))
        throw core::ScriptError(std::string("PNG image could not be written (") + errors.message + ")");
    return out;
}

}  // namespace platform

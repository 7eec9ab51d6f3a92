#include "platform/assets/PngImage.h"

#include <png.h>

#include <cstring>

#include "core/ScriptError.h"

namespace platform {

namespace {

// Larger images are not ours; refuse rather than allocate gigabytes.
constexpr uint64_t kMaxPixels = uint64_t(16384) * 16384;

}  // namespace

PngImage PngImage::decode(std::string_view bytes, const std::string& name) {
    png_image img;
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&img, bytes.data(), bytes.size())) {
        throw core::ScriptError(name + ": not a PNG image (" + img.message + ")");
    }
    if (img.width == 0 || img.height == 0 || uint64_t(img.width) * img.height > kMaxPixels) {
        png_image_free(&img);
        throw core::ScriptError(name + ": image size out of range");
    }
    // BGRA bytes in memory are 0xAARRGGBB words on a little-endian machine.
    img.format = PNG_FORMAT_BGRA;
    PngImage out;
    out.width = int(img.width);
    out.height = int(img.height);
    out.pixels.resize(size_t(img.width) * img.height);
    static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "pixel layout assumes little endian");
    if (!png_image_finish_read(&img, nullptr, out.pixels.data(), int(img.width * 4), nullptr)) {
        std::string why = img.message;
        png_image_free(&img);
        throw core::ScriptError(name + ": damaged PNG image (" + why + ")");
    }
    return out;
}

}  // namespace platform

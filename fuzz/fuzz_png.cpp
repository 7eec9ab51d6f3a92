// Fuzz target: the PNG decoder. Any input must either be rejected with a thrown text or decode to
// an image of a size in range with exactly one pixel per place.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/ScriptError.h"
#include "platform/assets/PngImage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view in(reinterpret_cast<const char*>(data), size);
    try {
        platform::PngImage img = platform::PngImage::decode(in, "fuzz.png");
        if (img.width <= 0 || img.height <= 0 || img.width > 16384 || img.height > 16384) __builtin_trap();
        if (img.pixels.size() != size_t(img.width) * size_t(img.height)) __builtin_trap();
    } catch (const core::ScriptError&) {
    }
    return 0;
}

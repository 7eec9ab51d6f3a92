#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

/// A decoded image: 0xAARRGGBB pixels (not premultiplied), row by row from the top.
struct PngImage {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;

    /// Decodes PNG bytes; throws core::ScriptError naming `name` on bad or oversized data.
    static PngImage decode(std::string_view bytes, const std::string& name);
    /// Encodes `width` x `height` 0xAARRGGBB pixels (row by row from the top) as an 8-bit RGBA
    /// PNG; throws core::ScriptError when the size is out of range or libpng fails.
    static std::string encode(int width, int height, const uint32_t* pixels);
};

}  // namespace platform

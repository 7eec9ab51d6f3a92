// Script statics: filter descriptions, base 64 and image text.
#include <array>
#include <cstdint>

#include "core/Array.h"
#include "core/ScriptError.h"
#include "engine/behavior/Script.h"
#include "engine/core/LayerStack.h"
#include "engine/utils/ColorMatrix.h"
#include "platform/display/BitmapData.h"
#include "platform/geom/Rectangle.h"

namespace plindex {

namespace {
// The name is entry 0 and the numbers follow as separate entries, not as a nested array: a tint
// gives five entries, the name and four numbers.
core::Ref<core::Array> description(const char* name, std::initializer_list<double> numbers = {}) {
    auto a = core::Array::make();
    a->push(core::Value(name));
    for (double n : numbers) a->push(core::Value(n));
    return a;
}

/// The name followed by the matrix's twenty coefficients m11 .. m45.
core::Ref<core::Array> matrixDescription(const char* name, const ColorMatrix& m) {
    auto a = description(name);
    for (double c : m.m) a->push(core::Value(c));
    return a;
}

constexpr int8_t NOT_BASE64 = -1;

// The inverse of BASE_64_ENCODINGS, built at compile time. With 256 entries, any byte of a text
// can be used as an index without a range check; bytes outside the alphabet hold NOT_BASE64.
constexpr std::array<int8_t, 256> base64Values() {
    std::array<int8_t, 256> v{};
    for (auto& x : v) x = NOT_BASE64;
    for (int i = 0; i < 64; ++i) v[uint8_t(Script::BASE_64_ENCODINGS[i])] = int8_t(i);
    return v;
}
constexpr std::array<int8_t, 256> BASE64_VALUES = base64Values();
}  // namespace

core::Ref<core::Array> Script::createGrayscaleFilter() {
    return description("GrayscaleFilter");
}

core::Ref<core::Array> Script::createSepiaFilter() {
    // Twenty numbers in the same order as matrixDescription gives them, four rows of five.
    return description("SepiaFilter", {0.34, 0.33, 0.33, 0, 30, 0.33, 0.34, 0.33, 0, 20,
                                       0.33, 0.33, 0.34, 0, 0, 0, 0, 0, 1, 0});
}

core::Ref<core::Array> Script::createNegativeFilter() {
    return description("NegativeFilter");
}

core::Ref<core::Array> Script::createTintFilter(int color, double amount) {
    // Each colour byte becomes a share from 0 to 1: 0xFF8000 gives 1, about 0.502 and 0. Bits
    // above the lower 24 are ignored, and the amount is passed on unchanged.
    return description("TintFilter", {((color >> 16) & 0xFF) / 255.0, ((color >> 8) & 0xFF) / 255.0,
                                      (color & 0xFF) / 255.0, amount});
}

core::Ref<core::Array> Script::createHueFilter(double h) {
    ColorMatrix m;
    m.adjustHue(h);
    // The 1 equals what createSaturationFilter passes for 100 percent.
    m.adjustSaturation(1);
    return matrixDescription("HueFilter", m);
}

core::Ref<core::Array> Script::createSaturationFilter(double s) {
    ColorMatrix m;
    // Scripts give percent and the matrix takes a fraction, so 50 becomes 0.5.
    // createBrightnessFilter converts in the same way.
    m.adjustSaturation(s / 100);
    return matrixDescription("SaturationFilter", m);
}

core::Ref<core::Array> Script::createBrightnessFilter(double b) {
    ColorMatrix m;
    m.adjustBrightness(b / 100);
    return matrixDescription("BrightnessFilter", m);
}

std::string Script::toBase64(const std::string& bytes) {
    std::string out;
    // Room for the padded length: 4 bytes give (4 + 2) / 3 * 4 = 8 characters.
    out.reserve((bytes.size() + 2) / 3 * 4);
    uint32_t bits = 0;
    int count = 0;
    for (char c : bytes) {
        // At most 5 bits wait from earlier bytes, so 13 matter at a time. Older bits are shifted
        // out at the top of the 32-bit value and the 0x3F mask hides the rest.
        bits = (bits << 8) | uint8_t(c);
        count += 8;
        while (count >= 6) {
            count -= 6;
            out += BASE_64_ENCODINGS[(bits >> count) & 0x3F];
        }
    }
    // The remaining bits are filled up with zeros on the right. For the single byte 0x41 the loop
    // emits value 16 and leaves the bits 01; shifted by 4 they give 16 again, and "==" completes
    // the group.
    if (count > 0) out += BASE_64_ENCODINGS[(bits << (6 - count)) & 0x3F];
    // One byte left over gives a remainder of 2 and two bytes give 3. A remainder of 1 cannot
    // occur.
    if (out.size() % 4 == 2) out += "==";
    else if (out.size() % 4 == 3) out += BASE_64_PADDING;
    return out;
}

std::string Script::fromBase64(const std::string& text) {
    size_t n = text.size();
    // Padding is cut off before decoding and is not required, so text without it decodes to the
    // same bytes.
    if (n >= 2 && text[n - 2] == '=') n -= 2;
    else if (n >= 1 && text[n - 1] == '=') n -= 1;
    std::string out;
    out.reserve(n * 6 / 8);
    uint32_t bits = 0;
    int count = 0;
    for (size_t i = 0; i < n; ++i) {
        const int8_t v = BASE64_VALUES[uint8_t(text[i])];
        // Nothing is skipped: the first character outside the alphabet ends the decoding, and the
        // message gives its position counted from 0.
        if (v == NOT_BASE64)
            throw core::ScriptError("fromBase64: character " + std::to_string(i) + " is not base 64");
        bits = (bits << 6) | uint32_t(v);
        count += 6;
        if (count >= 8) {
            count -= 8;
            out += char((bits >> count) & 0xFF);
        }
    }
    // Fewer than 8 leftover bits are dropped. Two characters carry 12 bits, which give one byte
    // and 4 bits of filling.
    return out;
}

std::string Script::imageToText(core::Ref<platform::BitmapData> img) {
    if (!img) return std::string();
    const int w = img->width(), h = img->height();
    keepScratch();
    *dummyRect = platform::Rectangle(0, 0, w, h);
    std::string bytes;
    bytes.reserve(size_t(w) * size_t(h) * 4);
    const uint32_t* px = img->pixels();
    // The highest byte of each pixel goes first, whatever the machine's byte order, and
    // imageFromText rebuilds pixels in that order. An image of 2 x 1 gives 8 bytes, so the text is
    // "2;1;" and 12 characters.
    for (size_t i = 0, n = size_t(w) * size_t(h); i < n; ++i)
        for (int shift = 24; shift >= 0; shift -= 8) bytes += char((px[i] >> shift) & 0xFF);
    return std::to_string(w) + ";" + std::to_string(h) + ";" + toBase64(bytes);
}

core::Ref<platform::BitmapData> Script::imageFromText(const std::string& text) {
    std::string_view parts[3];
    std::string_view rest = text;
    // A default string_view has null data, which marks that no separator was left and ends the
    // loop. A text that ends in ";" still yields an empty part. Whatever follows a third ";" is
    // ignored.
    for (int i = 0; i < 3 && rest.data() != nullptr; ++i) {
        const size_t cut = rest.find(';');
        parts[i] = rest.substr(0, cut);
        rest = cut == std::string_view::npos ? std::string_view() : rest.substr(cut + 1);
    }
    // Each side is read as a layer ID is; a missing or unreadable one is 0.
    const int64_t w = LayerStack::readID(std::string(parts[0])), h = LayerStack::readID(std::string(parts[1]));
    // The size comes from outside: it must be one the display layer can make (checked side by
    // side before the pixel count is formed), and the pixel bytes must fill it, so neither the new
    // image nor the read of its pixels can go past what the text holds (two negative sides would
    // otherwise ask for a positive count of pixels).
    if (w < 0 || h < 0)
        throw core::ScriptError("imageFromText: no image can have the size " + std::string(parts[0]) + " x " +
                                std::string(parts[1]) + " (a side is negative)");
    // The error is thrown again with this function's name in front, so the script's author sees
    // which call refused the size.
    try {
        platform::BitmapData::checkSize(w, h);
    } catch (const core::ScriptError& e) {
        throw core::ScriptError(std::string("imageFromText: ") + e.text());
    }
    const std::string bytes = fromBase64(std::string(parts[2]));
    // Four bytes make a pixel and the division rounds down: 2 x 1 needs 8 bytes, and 7 bytes count
    // as one pixel and are refused. Surplus bytes are accepted and ignored.
    if (w * h > int64_t(bytes.size() / 4))
        throw core::ScriptError("imageFromText: the text holds " + std::to_string(bytes.size()) +
                                " pixel bytes, too few for " + std::to_string(w) + " x " + std::to_string(h));
    auto img = std::make_shared<platform::BitmapData>(int(w), int(h), true, 0);
    keepScratch();
    *dummyRect = platform::Rectangle(0, 0, double(w), double(h));
    uint32_t* px = img->mutablePixels();
    for (size_t i = 0, n = size_t(w * h); i < n; ++i) {
        const auto* b = reinterpret_cast<const uint8_t*>(bytes.data() + 4 * i);
        px[i] = uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | b[3];
    }
    img->changed();
    return img;
}

}  // namespace plindex

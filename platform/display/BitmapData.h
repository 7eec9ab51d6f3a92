#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/Class.h"
#include "platform/display/BlendMode.h"

namespace platform {

class DisplayObject;
class Matrix;
class Point;
class Rectangle;

/// A 32-bit ARGB image kept on the CPU (pixels 0xAARRGGBB, not premultiplied, row by row from
/// the top). A back end uploads it to a texture when it is drawn, again after each change.
class BitmapData : public core::Object {
    VOSTRIK_CLASS(BitmapData)
    /// A new image; with `transparent` false every pixel stays opaque. Opaque white by default.
    /// Negative sizes read as 0; a size over the limits below throws a `core::ScriptError`.
    BitmapData(int width, int height, bool transparent = true, uint32_t fillColor = 0xFFFFFFFF);

    /// The largest image: a side of at most MAX_SIDE pixels, at most MAX_PIXELS pixels in all.
    static constexpr int64_t MAX_SIDE = 65536;
    static constexpr int64_t MAX_PIXELS = int64_t(1) << 26;
    /// Throws a `core::ScriptError` when an image of this size (negative sides read as 0) would
    /// be over the limits.
    static void checkSize(int64_t width, int64_t height);
    ~BitmapData() override;

    /// Reads a PNG file; throws a `core::ScriptError` naming the file when it is missing,
    /// unreadable or not a valid PNG.
    static std::shared_ptr<BitmapData> fromFile(const std::string& path);
    /// Decodes PNG bytes; errors name `name`.
    static std::shared_ptr<BitmapData> fromPngBytes(std::string_view bytes, const std::string& name);

    /// Channel bits for `copyChannel`.
    static constexpr int RED = 1, GREEN = 2, BLUE = 4, ALPHA = 8;

    int width() const { return width_; }
    int height() const { return height_; }
    bool transparent() const { return transparent_; }
    /// Counts changes; a back end re-uploads its texture when it differs from what it saw.
    uint64_t version() const { return version_; }
    /// A number no other live image shares (texture caches key on it).
    uint64_t id() const { return id_; }
    const uint32_t* pixels() const { return pixels_.data(); }
    /// Writable pixels; call `changed` after writing.
    uint32_t* mutablePixels() { return pixels_.data(); }
    void changed() { ++version_; }

    /// 0xRRGGBB of a pixel; 0 outside the image.
    uint32_t getPixel(int x, int y) const;
    /// 0xAARRGGBB of a pixel; 0 outside the image.
    uint32_t getPixel32(int x, int y) const;
    /// Sets the colour of a pixel, keeping its alpha; nothing outside the image.
    void setPixel(int x, int y, uint32_t rgb);
    /// Sets a pixel's colour and alpha (alpha forced opaque in an opaque image).
    void setPixel32(int x, int y, uint32_t argb);
    void fillRect(const Rectangle& r, uint32_t argb);
    /// Copies a rectangle of `src` to `dest`; with `mergeAlpha` the source is laid over the
    /// image by its alpha, otherwise its pixels replace these (alpha included).
    void copyPixels(const BitmapData& src, const Rectangle& srcRect, const Point& dest,
                    bool mergeAlpha = false);
    /// Copies one channel (RED, GREEN, BLUE or ALPHA) of `src` into one channel of this image.
    void copyChannel(const BitmapData& src, const Rectangle& srcRect, const Point& dest, int srcChannel,
                     int destChannel);
    /// Tests each source pixel `(pixel & mask) op (threshold & mask)` with op one of "<", "<=",
    /// ">", ">=", "==", "!="; passing pixels become `color`, others are copied from the source
    /// when `copySource` is set. Returns the number of passing pixels; an unknown op changes nothing.
    int threshold(const BitmapData& src, const Rectangle& srcRect, const Point& dest, const std::string& op,
                  uint32_t threshold, uint32_t color = 0, uint32_t mask = 0xFFFFFFFF,
                  bool copySource = false);
    /// Draws a display object (with its children, in its own coordinates: its own position,
    /// scale and alpha not applied) over the image, through `matrix` when given.
    void draw(DisplayObject& source, const Matrix* matrix = nullptr, BlendMode blend = BlendMode::Normal,
              const Rectangle* clip = nullptr, bool smoothing = false);
    /// Draws another image over this one, through `matrix` when given.
    void draw(const std::shared_ptr<BitmapData>& source, const Matrix* matrix = nullptr,
              BlendMode blend = BlendMode::Normal, const Rectangle* clip = nullptr, bool smoothing = false);
    std::shared_ptr<BitmapData> clone() const;
    /// Frees the pixels; the image becomes 0 x 0.
    void dispose();

private:
    int width_, height_;
    bool transparent_;
    std::vector<uint32_t> pixels_;
    uint64_t version_ = 1;
    uint64_t id_;
};

}  // namespace platform

#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/display/BlendMode.h"

namespace platform {

class BitmapData;
class DisplayObject;
class GLView;
class Matrix;

/// One corner of a drawn triangle: position in target pixels, texture coordinates (0 to 1) and
/// a colour multiplier packed as bytes r, g, b, a (r in the low byte; not premultiplied).
struct Vertex {
    // Left uninitialised on purpose: frames grow by hundreds of thousands of vertices that are
    // written right away.
    Vertex() {}
    Vertex(float x, float y, float u, float v, uint32_t rgba) : x(x), y(y), u(u), v(v), rgba(rgba) {}
    float x, y, u, v;
    uint32_t rgba;
};

/// Packs colour factors (0 to 1 each) into a vertex colour.
uint32_t packRgba(double r, double g, double b, double a);
/// A vertex colour from 0xRRGGBB and an alpha fraction.
uint32_t rgbaFromColor(uint32_t rgb, double alpha);

/// A clip rectangle in whole target pixels, x1 and y1 exclusive.
struct ClipRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
};

/// A run of triangles that share texture, blend mode, sampling and clip, or a GL view's place,
/// or the start or end of a section drawn into an image instead of the list's own target.
struct DrawBatch {
    /// `Target` (image in `texture`) up to the matching `EndTarget`: the batches between are in
    /// that image's pixels and are drawn over what it holds, before anything after them.
    enum class Kind : unsigned char { Triangles, View, Target, EndTarget };
    Kind kind = Kind::Triangles;
    std::shared_ptr<BitmapData> texture;  ///< null: colour only
    BlendMode blend = BlendMode::Normal;
    bool smooth = false;
    bool repeat = false;
    bool clipped = false;
    ClipRect clip;
    uint32_t first = 0;  ///< first vertex
    uint32_t count = 0;  ///< number of vertices (three per triangle)
    std::shared_ptr<GLView> view;
};

/// What one frame (or one draw into a bitmap) draws, in order: the draw list both back ends
/// consume. The headless back end keeps it for tests.
class RenderList {
public:
    int width = 0;
    int height = 0;
    uint32_t background = 0;  ///< 0xRRGGBB cleared before drawing
    bool clearBackground = true;
    std::vector<Vertex> vertices;
    std::vector<DrawBatch> batches;

    void reset(int w, int h, uint32_t bg);
    size_t triangleCount() const { return vertices.size() / 3; }
};

/// Walks a display tree and appends its drawing to a render list, merging neighbouring
/// triangles with the same state into one batch.
class RenderBuilder {
public:
    explicit RenderBuilder(RenderList& list) : list_(list) {}

    /// Draws `obj` and its children under the parent's transform and alpha. With
    /// `ownTransform` false the object's own position, scale, alpha and visibility are ignored.
    void drawObject(DisplayObject& obj, const Matrix& parentWorld, double parentAlpha,
                    bool ownTransform = true);

    /// Reserves `n` vertices (a multiple of 3) drawn with this state; returns where to write them.
    Vertex* triangles(size_t n, const std::shared_ptr<BitmapData>& texture, BlendMode blend, bool smooth,
                      bool repeat);
    void view(const std::shared_ptr<GLView>& v);
    /// Adds a section that draws `source` (its own position, scale, alpha and visibility
    /// ignored) through `m` over `image`, with no clip or inherited blend mode of the list.
    void drawInto(const std::shared_ptr<BitmapData>& image, DisplayObject& source, const Matrix& m);

    /// Clip handling: the clip in effect is the intersection of every pushed rectangle.
    void pushClip(const ClipRect& r);
    void popClip();
    /// The blend mode an inherited non-normal container mode imposes (Normal when none).
    BlendMode inheritedBlend() const { return inherited_; }
    void setInheritedBlend(BlendMode b) { inherited_ = b; }

    RenderList& list() { return list_; }

private:
    RenderList& list_;
    std::vector<ClipRect> clips_;
    BlendMode inherited_ = BlendMode::Normal;
};

}  // namespace platform

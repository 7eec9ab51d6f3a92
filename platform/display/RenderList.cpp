/*
 * Flattens a display tree into one vertex array and an ordered batch list. drawObject works out an
 * object's transform, alpha, clip and blend mode, then calls its render, which is handed the
 * builder to draw through. The clip stack and the inherited blend mode are shared by nested calls,
 * so code that changes them puts them back afterwards. Batch order is paint order, so new
 * triangles may join only the last batch.
 */
#include "platform/display/RenderList.h"

#include <algorithm>
#include <cmath>

#include "platform/display/BitmapData.h"
#include "platform/display/DisplayObject.h"
#include "platform/display/GLView.h"

namespace platform {

namespace {
// The negated test sends NaN to 0 along with zero and negative values. Adding 0.5 rounds to
// nearest, so 0.5 gives 128.
uint32_t toByte(double f) {
    if (!(f > 0)) return 0;
    if (f >= 1) return 255;
    return uint32_t(f * 255.0 + 0.5);
}
}  // namespace

// For example, factors 1, 0.5, 0, 1 give 0xFF0080FF.
uint32_t packRgba(double r, double g, double b, double a) {
    return toByte(r) | (toByte(g) << 8) | (toByte(b) << 16) | (toByte(a) << 24);
}

// Red and blue trade places while green stays put: 0x112233 with alpha 1 becomes 0xFF332211.
uint32_t rgbaFromColor(uint32_t rgb, double alpha) {
    return ((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16) | (toByte(alpha) << 24);
}

// Leaves clearBackground as it was. Pointers handed out by RenderBuilder::triangles must not be
// used after this.
void RenderList::reset(int w, int h, uint32_t bg) {
    width = w;
    height = h;
    background = bg;
    vertices.clear();
    batches.clear();
}

void RenderBuilder::drawObject(DisplayObject& obj, const Matrix& parentWorld, double parentAlpha, bool own) {
    if (own && !obj.visible) return;
    double alpha = own ? parentAlpha * obj.alpha : parentAlpha;
    if (!(alpha > 0)) return;  // also an alpha that is no number
    Matrix world = parentWorld;
    if (own) {
        // Concatenating the parent onto the local matrix applies the object's own transform first,
        // then the parent's.
        world = obj.localMatrix();
        world.concat(parentWorld);
    }
    bool clipped = false;
    if (obj.scrollRect) {
        const Rectangle& r = *obj.scrollRect;
        // The clip is the screen box of the scroll rectangle (exact for unrotated objects).
        double xs[4] = {0, r.width, r.width, 0}, ys[4] = {0, 0, r.height, r.height};
        // Starting from inverted extremes lets the first usable corner set both ends. All four
        // corners are needed because rotation can make any of them the outermost.
        double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
        for (int i = 0; i < 4; ++i) {
            double px = world.transformX(xs[i], ys[i]), py = world.transformY(xs[i], ys[i]);
            x0 = std::min(x0, px), x1 = std::max(x1, px);
            y0 = std::min(y0, py), y1 = std::max(y1, py);
        }
        // The clamp keeps the value within int range before rounding; NaN is caught first and
        // becomes 0.
        auto px = [](double v) { return v == v ? int(std::lround(std::clamp(v, -1e8, 1e8))) : 0; };
        ClipRect c{px(x0), px(y0), px(x1), px(y1)};
        // The clip comes from the unshifted matrix, because the window stays in place while the
        // content scrolls beneath it.
        pushClip(c);
        clipped = true;
        // Moves the content so that its point (r.x, r.y) lands on the object's origin: with r.x =
        // 10, content at x = 10 is drawn at 0.
        Matrix shifted(1, 0, 0, 1, -r.x, -r.y);
        shifted.concat(world);
        world = shifted;
    }
    BlendMode saved = inherited_;
    // Stays set during render, so nested objects whose own mode is Normal or Layer draw with it
    // too.
    if (obj.blendMode != BlendMode::Normal && obj.blendMode != BlendMode::Layer) inherited_ = obj.blendMode;
    // An empty clip skips only the render call; the restore and the pop below still have to run.
    bool skip = clipped && clips_.back().empty();
    if (!skip) obj.render(*this, world, alpha);
    inherited_ = saved;
    if (clipped) popClip();
}

// The returned pointer is good only until the vertex array grows again, so fill all n vertices
// before asking for more. They start uninitialised. Two calls of 6 vertices with equal state give
// one batch with a count of 12.
Vertex* RenderBuilder::triangles(size_t n, const std::shared_ptr<BitmapData>& texture, BlendMode blend,
                                 bool smooth, bool repeat) {
    if (blend == BlendMode::Normal || blend == BlendMode::Layer) blend = inherited_;
    // The inherited mode can itself be Layer when set through setInheritedBlend, so it is mapped
    // to Normal here.
    if (blend == BlendMode::Layer) blend = BlendMode::Normal;
    bool clipped = !clips_.empty();
    ClipRect clip = clipped ? clips_.back() : ClipRect{};
    auto& bs = list_.batches;
    bool merge = false;
    if (!bs.empty()) {
        const DrawBatch& b = bs.back();
        // Sampling flags matter only with a texture, and clip edges only when clipped, so
        // differences there don't split a colour-only or unclipped run.
        merge = b.kind == DrawBatch::Kind::Triangles && b.texture == texture && b.blend == blend &&
                (!texture || (b.smooth == smooth && b.repeat == repeat)) && b.clipped == clipped &&
                (!clipped || (b.clip.x0 == clip.x0 && b.clip.y0 == clip.y0 && b.clip.x1 == clip.x1 &&
                              b.clip.y1 == clip.y1));
    }
    if (!merge) {
        DrawBatch b;
        b.texture = texture;
        b.blend = blend;
        b.smooth = smooth;
        b.repeat = repeat;
        b.clipped = clipped;
        b.clip = clip;
        b.first = uint32_t(list_.vertices.size());
        bs.push_back(std::move(b));
    }
    bs.back().count += uint32_t(n);
    size_t at = list_.vertices.size();
    list_.vertices.resize(at + n);
    return list_.vertices.data() + at;
}

// The view is a batch of its own with no vertices, which fixes its place between the triangles
// before and after it.
void RenderBuilder::view(const std::shared_ptr<GLView>& v) {
    DrawBatch b;
    b.kind = DrawBatch::Kind::View;
    b.view = v;
    b.first = uint32_t(list_.vertices.size());
    if (!clips_.empty()) {
        b.clipped = true;
        b.clip = clips_.back();
    }
    list_.batches.push_back(std::move(b));
}

void RenderBuilder::drawInto(const std::shared_ptr<BitmapData>& image, DisplayObject& source, const Matrix& m) {
    if (!image) return;
    auto mark = [&](DrawBatch::Kind k) {
        DrawBatch b;
        b.kind = k;
        b.texture = k == DrawBatch::Kind::Target ? image : nullptr;
        b.first = uint32_t(list_.vertices.size());
        list_.batches.push_back(std::move(b));
    };
    std::vector<ClipRect> clips;
    // The clips are in the outer target's pixels and mean nothing inside the image, so the section
    // starts with an empty stack and gets the old one back at the end.
    clips.swap(clips_);
    const BlendMode inherited = inherited_;
    inherited_ = BlendMode::Normal;
    mark(DrawBatch::Kind::Target);
    drawObject(source, m, 1.0, false);
    mark(DrawBatch::Kind::EndTarget);
    clips_.swap(clips);
    inherited_ = inherited;
}

// Each entry is stored already intersected with the one below, so the top alone is the whole clip:
// 0 to 100 then 50 to 150 leaves 50 to 100. Rectangles that don't overlap give crossed edges,
// which empty() reports.
void RenderBuilder::pushClip(const ClipRect& r) {
    ClipRect c = r;
    if (!clips_.empty()) {
        const ClipRect& p = clips_.back();
        c.x0 = std::max(c.x0, p.x0), c.y0 = std::max(c.y0, p.y0);
        c.x1 = std::min(c.x1, p.x1), c.y1 = std::min(c.y1, p.y1);
    }
    clips_.push_back(c);
}

void RenderBuilder::popClip() {
    if (!clips_.empty()) clips_.pop_back();
}

}  // namespace platform

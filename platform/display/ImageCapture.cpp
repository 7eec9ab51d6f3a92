/*
 * Keeps a list of drawings into images and replays it at each render; add drops a step without an
 * image or source, so render dereferences the source unchecked.
 */
#include "platform/display/ImageCapture.h"

#include "platform/display/RenderList.h"
#include "platform/geom/Matrix.h"

namespace platform {

ImageCapture::~ImageCapture() = default;

void ImageCapture::add(std::shared_ptr<BitmapData> into, std::shared_ptr<DisplayObject> source,
                       std::shared_ptr<Matrix> matrix) {
    if (into && source) steps_.push_back({std::move(into), std::move(source), std::move(matrix)});
}

void ImageCapture::render(RenderBuilder& out, const Matrix&, double) {
    if (drawing_) return;
    // Clears the flag even when drawInto throws, or every later render would return early.
    struct Drawing {
        bool& on;
        ~Drawing() { on = false; }
    } drawing{drawing_ = true};
    const std::vector<Step> steps = steps_;  // a source's drawing cannot change the steps under it
    for (const Step& s : steps) out.drawInto(s.into, *s.source, s.matrix ? *s.matrix : Matrix());
}

}  // namespace platform

#pragma once
#include <memory>
#include <vector>

#include "platform/display/DisplayObject.h"

namespace platform {

class BitmapData;

/// Shows nothing itself: wherever it stands in the display list, drawing the list first draws
/// its steps, each a source object (its own position, scale and alpha ignored, as in
/// `BitmapData::draw`) through a matrix over an image, in order. What is drawn after it in the
/// same list shows those images as the sources are at that moment. The GL back end draws into
/// the images' textures and leaves their pixels in memory as they were; the CPU rasterizer
/// draws into the pixels.
class ImageCapture : public DisplayObject {
public:
    ImageCapture() = default;
    ~ImageCapture() override;

    /// Adds a step; a null matrix is the identity. The matrix is read at each draw.
    void add(std::shared_ptr<BitmapData> into, std::shared_ptr<DisplayObject> source,
             std::shared_ptr<Matrix> matrix = nullptr);
    void clearSteps() { steps_.clear(); }

    void render(RenderBuilder& out, const Matrix& world, double alpha) override;

private:
    struct Step {
        std::shared_ptr<BitmapData> into;
        std::shared_ptr<DisplayObject> source;
        std::shared_ptr<Matrix> matrix;
    };
    std::vector<Step> steps_;
    bool drawing_ = false;  ///< its steps are being drawn: a source holding it draws it as nothing
};

}  // namespace platform

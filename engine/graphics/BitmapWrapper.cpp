/*
 * Places an image inside a sprite so that the sprite's own position is the origin while scripts
 * speak of the image's corner. Two relations hold this together: the sprite sits at offset plus
 * `imgX`/`imgY`, and the image sits at minus the offset inside it. Writing the sprite's x or y
 * directly leaves `imgX` and `imgY` at their last set values.
 */
#include "engine/graphics/BitmapWrapper.h"

#include "core/Registry.h"
#include "platform/display/Bitmap.h"

namespace plindex {

// A null image is accepted and leaves the sprite empty; the methods that touch the image check for
// it.
BitmapWrapper::BitmapWrapper(core::Ref<platform::Bitmap> image) : img(std::move(image)) {
    if (img) addChild(img);
}

double BitmapWrapper::set_imgX(double value) {
    x = offsetX + value;
    imgX = value;
    return value;
}

double BitmapWrapper::set_imgY(double value) {
    y = offsetY + value;
    imgY = value;
    return value;
}

// Returns the state actually in effect, so without an image the answer is false even after setting
// true.
bool BitmapWrapper::set_smoothing(bool value) {
    if (img) img->smoothing = value;
    return get_smoothing();
}

bool BitmapWrapper::get_smoothing() const {
    return img && img->smoothing;
}

// The sprite moves by the change in origin and the image moves back by as much. Going from 0 to 10
// with x = 100 gives x = 110 and image x = -10, so the corner stays at 100 while the sprite is
// neither scaled nor turned. The shift must be taken before the old offsets are overwritten.
void BitmapWrapper::setOrigin(double ox, double oy) {
    x += ox - offsetX;
    y += oy - offsetY;
    offsetX = ox;
    offsetY = oy;
    if (img) {
        img->x = -ox;
        img->y = -oy;
    }
}

VOSTRIK_REGISTER(BitmapWrapper, "com.plindex.graphics.BitmapWrapper", "platform.display.Sprite") {
    c.constructor<core::Ref<platform::Bitmap>>()
        .field("img", &BitmapWrapper::img)
        .field("offsetX", &BitmapWrapper::offsetX)
        .field("offsetY", &BitmapWrapper::offsetY)
        .field("imgX", &BitmapWrapper::imgX)
        .field("imgY", &BitmapWrapper::imgY)
        .field("smoothing", &BitmapWrapper::smoothing)
        .field("filters", &BitmapWrapper::filters)
        .method<&BitmapWrapper::set_imgX>("set_imgX")
        .method<&BitmapWrapper::get_imgX>("get_imgX")
        .method<&BitmapWrapper::set_imgY>("set_imgY")
        .method<&BitmapWrapper::get_imgY>("get_imgY")
        .method<&BitmapWrapper::set_smoothing>("set_smoothing")
        .method<&BitmapWrapper::get_smoothing>("get_smoothing")
        .method<&BitmapWrapper::setOrigin>("setOrigin")
        .property(
            "imgX", [](BitmapWrapper& w) { return core::Value(w.imgX); },
            [](BitmapWrapper& w, const core::Value& v) { w.set_imgX(v.toFloat()); })
        .property(
            "imgY", [](BitmapWrapper& w) { return core::Value(w.imgY); },
            [](BitmapWrapper& w, const core::Value& v) { w.set_imgY(v.toFloat()); })
        .property(
            "smoothing", [](BitmapWrapper& w) { return core::Value(w.get_smoothing()); },
            [](BitmapWrapper& w, const core::Value& v) { w.set_smoothing(v.toBool()); });
}

}  // namespace plindex

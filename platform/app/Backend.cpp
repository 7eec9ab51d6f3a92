/*
 * Gives back ends their default behaviour: injected input is handed over once, in order, and
 * bitmap rendering goes to BitmapData::draw.
 */
#include "platform/app/Backend.h"

#include "platform/display/BitmapData.h"

namespace platform {

Backend::~Backend() = default;

void Backend::pollEvents(std::vector<InputEvent>& out) {
    out.insert(out.end(), injected_.begin(), injected_.end());
    injected_.clear();
}

void Backend::renderToBitmap(DisplayObject& obj, BitmapData& target, const Matrix* matrix) {
    target.draw(obj, matrix);
}

}  // namespace platform

/*
 * Gives the four corner points a readable text form and exposes them by name, in the order left to
 * right, top before bottom.
 */
#include "engine/models/scene/Corners.h"
#include "core/Registry.h"

namespace plindex {

std::string Corners::toString() const {
    // A missing point prints as "null", so a partly filled variant can still be printed.
    auto t = [](const core::Ref<platform::Point>& p) { return p ? p->toString() : std::string("null"); };
    return "TL: " + t(tl) + ", TR: " + t(tr) + ", BL: " + t(bl) + ", BR: " + t(br);
}

VOSTRIK_REGISTER(Corners, "com.plindex.models.scene.Corners", "") {
    c.constructor<core::Ref<platform::Point>, core::Ref<platform::Point>, core::Ref<platform::Point>,
                  core::Ref<platform::Point>>()
        .field("tl", &Corners::tl)
        .field("tr", &Corners::tr)
        .field("bl", &Corners::bl)
        .field("br", &Corners::br)
        .method<&Corners::toString>("toString");
}

}  // namespace plindex

/*
 * Records the view's place in the render list and keeps one process-wide flag saying whether such
 * views are supported.
 */
#include "platform/display/GLView.h"

#include "core/Registry.h"
#include "platform/display/RenderList.h"

namespace platform {

namespace {
bool glSupported = false;
}

GLView::~GLView() = default;

bool GLView::isSupported() {
    return glSupported;
}

void GLView::setSupported(bool on) {
    glSupported = on;
}

void GLView::render(RenderBuilder& out, const Matrix&, double) {
    // An object that no shared_ptr owns locks to null and is skipped.
    if (auto self = weak_from_this().lock()) out.view(std::static_pointer_cast<GLView>(self));
}

VOSTRIK_REGISTER(GLView, "platform.display.OpenGLView", "platform.display.DisplayObject") {
    c.factory([](std::span<const core::Value>) { return std::make_shared<GLView>(); });
}

}  // namespace platform

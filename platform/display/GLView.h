#pragma once
#include <functional>

#include "platform/display/DisplayObject.h"

namespace platform {

/// A display object whose callback draws with OpenGL at its place in the display list, into
/// whichever framebuffer is bound (used for full-screen post-processing). The headless back
/// end records its place but calls nothing.
class GLView : public DisplayObject {
    VOSTRIK_CLASS(GLView)
    GLView() = default;
    ~GLView() override;

    /// Called while the frame is drawn, GL context current; gets the stage rectangle
    /// (0, 0, width, height).
    std::function<void(const Rectangle&)> renderCallback;
    /// True when GL views can draw (a GL back end is running).
    static bool isSupported();
    /// Set by the GL back end while it runs.
    static void setSupported(bool on);

    void render(RenderBuilder& out, const Matrix& world, double alpha) override;
};

}  // namespace platform

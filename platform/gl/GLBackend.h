#pragma once
#include <memory>
#include <string>

#include "platform/app/Backend.h"

namespace platform {

class GLRenderer;

/// The windowed back end: an SDL2 window with an OpenGL 3.3 core context, SDL game
/// controllers, and one batched renderer.
class GLBackend : public Backend {
public:
    GLBackend();
    ~GLBackend() override;

    /// Opens the window; false (with SDL's or GL's message) when video, the window or the
    /// context cannot be had, e.g. without a display.
    bool open(const WindowSettings& settings, std::string& error) override;
    void pollEvents(std::vector<InputEvent>& out) override;
    void present(const RenderList& frame) override;
    double nowMs() override;
    void sleepUntil(double ms) override;
    void setFullScreen(bool on, int& w, int& h) override;
    void screenResolution(int& w, int& h) override;
    double screenDPI() override;
    std::shared_ptr<BitmapData> screenshot() override;
    void renderToBitmap(DisplayObject& obj, BitmapData& target, const Matrix* matrix) override;
    void showCursor(bool on) override;
    const char* name() const override { return "gl"; }

    /// With capture on, every frame is read back before it is shown, and `screenshot` returns
    /// exactly what was shown (GL views included); otherwise `screenshot` draws the last frame
    /// again off screen, without its GL views.
    void setCaptureFrames(bool on);
    /// The renderer (valid after `open`).
    GLRenderer& renderer() { return *renderer_; }
    /// True when a window could be opened here (video driver and display present).
    static bool displayAvailable();
    /// True once a window has opened in this process: SDL's video is up on a window system, so a
    /// message box can be asked of it. Until then (no display, a display that refuses the
    /// connection, a video driver that fails) SDL is not asked.
    static bool windowHasOpened();

private:
    void close();
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::unique_ptr<GLRenderer> renderer_;
};

}  // namespace platform

#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/display/InputEvent.h"

namespace platform {

class BitmapData;
class DisplayObject;
class Matrix;
class RenderList;
struct WindowSettings;

/// What the frame loop needs of a window system: open, read input, show a frame, keep time.
/// Input is queued with `inject` too, so tests can drive any back end.
class Backend {
public:
    virtual ~Backend();
    /// Opens the window (or its stand-in); returns false and sets `error` on failure.
    virtual bool open(const WindowSettings& settings, std::string& error) = 0;
    /// Appends the input that arrived since the last call (injected events first).
    virtual void pollEvents(std::vector<InputEvent>& out);
    /// Shows one frame.
    virtual void present(const RenderList& frame) = 0;
    /// Milliseconds on the back end's clock (monotonic, any origin).
    virtual double nowMs() = 0;
    /// Waits until the clock reads at least `ms`.
    virtual void sleepUntil(double ms) = 0;
    /// Enters or leaves full screen; returns the new drawing size through w and h.
    virtual void setFullScreen(bool on, int& w, int& h) = 0;
    /// The screen resolution in pixels.
    virtual void screenResolution(int& w, int& h) = 0;
    virtual double screenDPI() { return 96; }
    /// The last presented frame as an opaque image of the drawing size.
    virtual std::shared_ptr<BitmapData> screenshot() = 0;
    /// Draws a display object (its own transform ignored, `matrix` applied when given) over an image.
    virtual void renderToBitmap(DisplayObject& obj, BitmapData& target, const Matrix* matrix);
    virtual void showCursor(bool) {}
    /// A short name: "gl" or "headless".
    virtual const char* name() const = 0;

    /// Queues an input event for the next `pollEvents`.
    void inject(const InputEvent& e) { injected_.push_back(e); }

protected:
    std::vector<InputEvent> injected_;
};

}  // namespace platform

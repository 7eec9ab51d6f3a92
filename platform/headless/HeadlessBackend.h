#pragma once
#include <memory>

#include "platform/app/Backend.h"
#include "platform/display/RenderList.h"

namespace platform {

/// A back end without a window: it keeps each frame's draw list, draws on the CPU only when
/// asked for pixels, and runs on a clock that moves only when told to (or when the frame loop
/// waits for its next frame).
class HeadlessBackend : public Backend {
public:
    HeadlessBackend();
    ~HeadlessBackend() override;

    bool open(const WindowSettings& settings, std::string& error) override;
    void present(const RenderList& frame) override;
    double nowMs() override { return clock_; }
    /// Moves the clock to `ms` (never backwards); no real waiting.
    void sleepUntil(double ms) override;
    void setFullScreen(bool on, int& w, int& h) override;
    void screenResolution(int& w, int& h) override;
    std::shared_ptr<BitmapData> screenshot() override;
    const char* name() const override { return "headless"; }

    /// Advances the manual clock by `ms` milliseconds.
    void advance(double ms) { clock_ += ms; }
    void setScreenResolution(int w, int h) { screenW_ = w, screenH_ = h; }
    bool fullScreen() const { return fullScreen_; }
    /// The draw list of the last presented frame (the caller's list, which lives as long as the
    /// application; empty before the first frame) and the number of frames presented.
    const RenderList& lastFrame() const { return last_ ? *last_ : empty_; }
    long framesPresented() const { return presented_; }

private:
    double clock_ = 0;
    const RenderList* last_ = nullptr;
    RenderList empty_;
    long presented_ = 0;
    int windowW_ = 0, windowH_ = 0;
    int screenW_ = 1920, screenH_ = 1080;
    bool fullScreen_ = false;
};

}  // namespace platform

#pragma once
#include <string>

#include "platform/display/DisplayObjectContainer.h"

namespace platform {

struct InputEvent;
class Backend;

/// The root of the display list: the window's drawing area, its settings and its events.
class Stage : public DisplayObjectContainer {
    VOSTRIK_CLASS(Stage)
    Stage(int width, int height, uint32_t color = 0);
    ~Stage() override;

    static constexpr const char* ALIGN_TOP_LEFT = "topLeft";
    static constexpr const char* SCALE_NO_SCALE = "noScale";
    static constexpr const char* SCALE_SHOW_ALL = "showAll";
    static constexpr const char* STATE_NORMAL = "normal";
    static constexpr const char* STATE_FULL_SCREEN = "fullScreen";
    static constexpr const char* STATE_FULL_SCREEN_INTERACTIVE = "fullScreenInteractive";

    std::string align;  ///< "" (centred) or e.g. "topLeft"
    std::string scaleMode = SCALE_SHOW_ALL;
    uint32_t color = 0;             ///< background 0xRRGGBB
    double frameRate = 60;          ///< frames per second the frame loop aims at
    double mouseX = 0, mouseY = 0;  ///< last pointer position in stage pixels

    /// Current drawing-area size in window pixels.
    int stageWidth() const { return width_; }
    int stageHeight() const { return height_; }
    /// "normal", "fullScreen" or "fullScreenInteractive".
    const std::string& displayState() const { return displayState_; }
    /// Asks the back end to enter or leave full screen; the size follows.
    void setDisplayState(const std::string& state);

    /// The back end that shows this stage (nullptr for a free-standing stage).
    Backend* backend() const { return backend_; }
    void setBackend(Backend* b) { backend_ = b; }
    /// The screen's resolution in pixels (the stage size without a back end) and its DPI.
    void screenResolution(int& w, int& h) const;
    double screenDPI() const;
    /// Changes the size (the back end calls this when the window changes) and sends "resize".
    void resize(int w, int h);
    /// Turns one input event into the display events: keys and game controllers to the
    /// stage, mouse and touch to the object under the pointer (bubbling up to the stage).
    void deliver(const InputEvent& e);
    /// Sends enter-frame to every object that listens for it.
    void broadcastEnterFrame();

private:
    void bubble(const core::Ref<Event>& e, DisplayObject* target);
    int width_, height_;
    std::string displayState_ = STATE_NORMAL;
    Backend* backend_ = nullptr;
    bool buttons_[3] = {false, false, false};
};

}  // namespace platform

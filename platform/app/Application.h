#pragma once
#include <functional>
#include <memory>
#include <string>

#include "core/Object.h"
#include "platform/app/WindowSettings.h"

namespace platform {

class Backend;
class Sprite;
class Stage;
class RenderList;

/// The running program's window, stage and frame loop. Each frame: input becomes stage events,
/// the sound device is told the time that passed and finished sounds report, every enter-frame
/// listener runs, the display list is drawn and shown; `run` paces frames at the stage's frame rate.
class Application {
public:
    explicit Application(std::unique_ptr<Backend> backend);
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    /// The application whose clock `getTimer` reads (the most recently created one).
    static Application* current();

    /// Opens the window and creates the stage, then calls `onReady`. Throws a
    /// `core::ScriptError` naming the back end's error when the window cannot be opened.
    void create(const WindowSettings& settings, const std::function<void()>& onReady = nullptr);
    Stage& stage() const { return *stage_; }
    /// The display root: the first child of the stage, which holds the program's own display
    /// tree (it can be moved and scaled, unlike the stage).
    const core::Ref<Sprite>& root() const { return root_; }
    const core::Ref<Stage>& stageRef() const { return stage_; }
    Backend& backend() const { return *backend_; }
    const WindowSettings& settings() const { return settings_; }

    /// Runs one frame: input, sound completions, enter-frame, draw, present.
    void frame();
    /// Runs frames until `quit` (or the window closes), one every 1000 / frame rate ms.
    void run();
    void quit() { running_ = false; }
    bool running() const { return running_; }
    /// Whole milliseconds since `create`.
    int getTimer() const;
    /// Milliseconds since `create`, with a fraction.
    double elapsedMs() const;
    bool opened() const { return stage_ != nullptr; }
    /// The draw list of the last frame.
    const RenderList& lastFrame() const { return *frameList_; }
    /// Frames run since `create`.
    long frameCount() const { return frames_; }

private:
    std::unique_ptr<Backend> backend_;
    core::Ref<Stage> stage_;
    core::Ref<Sprite> root_;
    WindowSettings settings_;
    std::unique_ptr<RenderList> frameList_;
    double startMs_ = 0;
    double soundClockMs_ = 0;  ///< the clock when the sound device was last told the time
    bool running_ = false;
    long frames_ = 0;
};

/// Whole milliseconds since the program (the current application) started.
int getTimer();
/// Seconds since the program started, with a fraction, from the same clock.
double timeStamp();

}  // namespace platform

#pragma once
#include <functional>
#include <memory>
#include <string>

#include "core/Class.h"

namespace platform {
class Application;
class AudioDevice;
class Backend;
}  // namespace platform

/// The program's start: opens the game window and, once it is ready, prepares the stage and
/// starts the root display object.
class ApplicationMain : public core::Object {
    VOSTRIK_CLASS(ApplicationMain)

    /// Opens the window, starts the game in it and runs frames until the window closes.
    static void main();
    /// Opens the window and starts the game in it without running frames (tests run them).
    static void start();

    /// The window system the program runs on (the screen's by default; tests use a headless one).
    static inline std::function<std::unique_ptr<platform::Backend>()> makeBackend;
    /// The sound output the program plays through (SDL's by default). A factory that opens none
    /// returns null, having logged why; the program then plays silently.
    static inline std::function<std::shared_ptr<platform::AudioDevice>()> makeAudioDevice;
    /// The folder whose content the program runs on; empty means the executable's folder.
    static inline std::string contentFolder;
    /// The running application.
    static platform::Application& app();
    /// Whether an application runs (start-up made one and it was not reset).
    static bool running();
    /// Closes the running application and forgets the back end and content folder (between
    /// test runs; the game's and engine's statics have their own resets).
    static void reset();

private:
    static void onWindowReady();
};

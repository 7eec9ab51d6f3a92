#pragma once
// The game as it is played, headless or in the GL window: the program's own start-up on the
// compiled content, keys and gamepad buttons fed step by step, and what the game shows and plays
// read back.
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/Log.h"
#include "core/Value.h"

namespace core {
class StrMap;
}
namespace platform {
class Backend;
class BitmapData;
class HeadlessBackend;
class NullAudioDevice;
}  // namespace platform
namespace plindex {
class Actor;
class Engine;
class Script;
}  // namespace plindex
namespace testsupport {
class ManualClockGL;
}

namespace play {

/// Where the game is shown: nowhere (a headless back end) or in the GL window, as the program
/// shows it.
enum class Screen { Headless, Window };

/// A sound one of the engine's channels started.
struct PlayedSound {
    int soundID;
    std::string name;
    int channel;
    bool loop;
    long step;  ///< harness step during which it started (0: during start-up)
};

/// A text drawn through the drawing context.
struct DrawnString {
    std::string text;
    double x, y;  ///< the call's arguments, game pixels from the drawing origin
    int fontID;   ///< the font resource drawn with; -1 for none
    std::string font;
    long step;  ///< harness step whose frame drew it
};

/// Runs the program in this process on a headless window (or the GL window), no sound card (the
/// program falls back to its silent device, which keeps time with the frames), a save folder of
/// its own and a seeded random source. One harness step is one frame of 10 ms on the manual clock,
/// which runs exactly one game step, in either. Input is queued into the window as the player's
/// would be and reaches the game at the start of the next step. The destructor
/// closes the program, puts every static back to a fresh program's (the log sink excepted) and
/// deletes the save folder, so a test may run the game twice.
class GameHarness {
public:
    /// `seed` feeds the engine's random source (screen shake, transitions, script random numbers);
    /// `screen` says whether `start` opens the GL window.
    explicit GameHarness(uint64_t seed = 1, Screen screen = Screen::Headless);
    ~GameHarness();
    GameHarness(const GameHarness&) = delete;
    GameHarness& operator=(const GameHarness&) = delete;

    /// Runs the program's start-up; the engine is then at its first scene. Fails the test without
    /// the compiled content. In the window, sets `windowFailed` instead of starting when no
    /// window can be had.
    void start();

    // ---- the window ----
    /// True when a window can be opened here (a display is available); a Window harness whose
    /// start could not open one reports it through `windowFailed` and the test skips.
    static bool windowAvailable();
    /// Set by `start` when the window was asked for but no usable GL window could be made (no
    /// display, or a display without a usable GL context; the reason is in the log): the test
    /// should skip then.
    bool windowFailed() const { return windowFailed_; }
    /// Started in the GL window.
    bool inWindow() const { return window_ != nullptr; }
    /// A screen of this size in pixels, set before `start`: the GL window opens at that size and
    /// stands for the whole screen, and the game starts full screen on it (the view widens to the
    /// screen's shape). Unset, the game starts in its own 960 x 640 window. The display must be
    /// at least as large for the picture to be read back whole.
    void setScreenSize(int width, int height) {
        screenWidth_ = width;
        screenHeight_ = height;
    }
    /// The frame the window shows now (the last one drawn, read back as it is shown); null headless.
    std::shared_ptr<platform::BitmapData> shownFrame();
    /// The frame the window shows now (the last one drawn, read back as it is shown); null headless.
    /// The frame the window shows now (the last one drawn, read back as it is shown) written as a
    /// PNG file at `path`; false, with nothing written, headless or when writing fails.
    bool saveScreenshot(const std::string& path);
    /// The number of distinct colours in the frame the window shows, sampled every 8 pixels across
    /// and down (0 headless): whether the window shows a picture, without anyone looking.
    int screenshotColours();

    // ---- time ----
    /// Runs n steps (frames of one game step each).
    void step(int n = 1);
    /// Steps until `done` holds, at most `maxSteps` steps; whether it came to hold.
    bool stepUntil(const std::function<bool()>& done, int maxSteps);
    /// Steps until the scene is the running one and no transition is left; whether it came to.
    bool waitForScene(int sceneID, int maxSteps = 1000);
    /// Goes to a scene as a script would (no transitions) once the running transition is over,
    /// then waits for it; whether it got there.
    bool enterScene(int sceneID, int maxSteps = 1000);
    /// Steps run since start.
    long steps() const { return steps_; }
    /// Runs `probe` in every game step of the running scene (a when-updated listener: it goes
    /// with the scene), where it sees what the scene's scripts see.
    void addStepListener(std::function<void()> probe);

    // ---- keys and buttons (seen by the game from the next step on) ----
    void press(int keyCode);
    void release(int keyCode);
    /// Presses, runs `steps` steps and releases.
    void hold(int keyCode, int steps);
    /// The first key bound to a named control; fails the test and gives -1 when none is.
    static int keyOf(const std::string& control);
    void pressControl(const std::string& control) { press(keyOf(control)); }
    void releaseControl(const std::string& control) { release(keyOf(control)); }
    void holdControl(const std::string& control, int steps) { hold(keyOf(control), steps); }
    void buttonDown(int button, int device = 0);
    void buttonUp(int button, int device = 0);
    /// The left mouse button at (x, y) game pixels on the screen (the view, not the scene), turned
    /// into window pixels as the screen set-up fits the game.
    void mouseMove(double x, double y);
    void mouseDown(double x, double y);
    void mouseUp(double x, double y);
    /// Down, one step, up.
    void click(double x, double y);

    // ---- what the game is in ----
    plindex::Engine& engine() const;
    /// The window (headless or GL) the program runs on.
    platform::Backend& backend() const { return *backend_; }
    /// The silent device the program plays on; it keeps a record once `setRecording` is on.
    platform::NullAudioDevice& audio() const { return *audio_; }
    /// The running scene's ID and name (-1 and empty before any).
    int sceneID() const;
    std::string sceneName() const;
    /// The scene is the running one and no transition is left.
    bool inScene(int sceneID) const;
    /// The live actors of a type (neither dead, dying nor recycled), in the type's order.
    std::vector<std::shared_ptr<plindex::Actor>> actorsOfType(int typeID) const;
    /// The first live actor of a type, or null.
    std::shared_ptr<plindex::Actor> actorOfType(int typeID) const;
    core::Value attribute(const std::string& name) const;
    void setAttribute(const std::string& name, const core::Value& value);
    /// The save slot "mySave" as it is on disk now (null when there is no file). The harness's save
    /// folder is the game's from the harness's construction on.
    std::shared_ptr<core::StrMap> saveSlot() const;
    const std::string& saveFolder() const { return saveFolder_; }
    /// Attaches a scene behaviour of a registered script class under `name` to the running scene
    /// and starts it (for scripts the content does not attach yet); null, with nothing attached,
    /// when no script class has that name.
    std::shared_ptr<plindex::Script> attachSceneBehavior(const std::string& name,
                                                         const std::string& className);
    /// Sounds heard in the running scene: a "Sound Manager" attached when the scene has none,
    /// "Mute" false and "Volume" 100. False when the manager could not be attached.
    bool soundsOn();
    /// The running room without its player (which would take the view along), the view back at
    /// the room's top-left corner.
    void withoutRoomPlayer();

    // ---- recorders ----
    const std::vector<PlayedSound>& sounds() const { return sounds_; }
    /// Every drawn text since the last clear, in drawing order.
    const std::vector<DrawnString>& strings() const { return strings_; }
    /// The texts of the last frame that drew any.
    std::vector<DrawnString> lastFrameStrings() const;
    void clearRecorders();
    /// The run's log lines so far (they go on to the test's log as well, shown if the test fails).
    const std::vector<core::LogLine>& log() const { return log_.lines; }
    /// The same in their "Source:line: message" form.
    std::vector<std::string> logTexts() const;

    /// A hash of the game's state: step count, scene, camera (in game pixels), every live actor
    /// (type, position, velocity, angle, animation), the game attributes and the recorders.
    uint64_t stateHash() const;

private:
    void stop();
    /// Runs one frame `ms` after the previous one.
    void frame(double ms);
    void inject(int kind, int code, int device, double x = 0, double y = 0);
    void injectMouse(int kind, double x, double y);

    /// Keeps the log lines and passes them on to the sink that was there before.
    struct KeptLog {
        KeptLog();
        ~KeptLog();
        std::vector<core::LogLine> lines;
        core::LogSink previous;
    };
    KeptLog log_;
    std::mt19937_64 random_;
    std::string saveFolder_;
    Screen screen_;
    uint64_t containersMark_;  ///< the arrays and maps made from here on are the run's
    platform::Backend* backend_ = nullptr;  // owned by the application, as are the two below
    platform::HeadlessBackend* headless_ = nullptr;
    testsupport::ManualClockGL* window_ = nullptr;
    bool windowFailed_ = false;
    int screenWidth_ = 0, screenHeight_ = 0;
    std::shared_ptr<platform::NullAudioDevice> audio_;
    std::vector<PlayedSound> sounds_;
    std::vector<DrawnString> strings_;
    long steps_ = 0;
    bool started_ = false;
};

}  // namespace play

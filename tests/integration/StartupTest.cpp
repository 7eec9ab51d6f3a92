// The program's start on the compiled content, headless: window, screen fitting, sound, the
// engine at the first scene, the fixed-step loop and a switch between two scenes; and the built
// program started where there is no display.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <utility>

#include "app/ApplicationMain.h"
#include "core/Array.h"
#include "core/Closure.h"
#include "core/Log.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/io/Data.h"
#include "engine/models/Scene.h"
#include "engine/models/Sound.h"
#include "game/MyAssets.h"
#include "platform/app/Application.h"
#include "platform/audio/AudioChannel.h"
#include "platform/audio/AudioDevice.h"
#include "platform/display/Stage.h"
#include "platform/headless/HeadlessBackend.h"
#include "tests/integration/ProgramFixture.h"

using plindex::Engine;

namespace {

/// Sets an environment variable for one scope and puts the old value back after it.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        setenv(name, value, 1);
    }
    ~ScopedEnv() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

/// Runs the program's start-up on a headless window over the compiled content.
using Startup = ProgramTest;

}  // namespace

TEST_F(Startup, OpensTheGameAndSwitchesScenes) {
    core::LogCapture log;
    platform::HeadlessBackend* headless = start();
    platform::Application& app = ApplicationMain::app();
    EXPECT_EQ(app.settings().title, "Vostrik");
    EXPECT_EQ(app.settings().width, 960);
    EXPECT_EQ(app.settings().height, 640);
    EXPECT_DOUBLE_EQ(app.stage().frameRate, 65.0);

    std::vector<std::string> screen;
    for (const auto& l : log.lines())
        if (l.source == "Universal") screen.push_back(l.message);
    ASSERT_GE(screen.size(), 5u);
    EXPECT_EQ(screen[0], "Stage Width: 480");
    EXPECT_EQ(screen[2], "Screen Width: 1920");
    EXPECT_EQ(screen.back(), "Scale Y: 1.125");
    EXPECT_EQ(app.stage().displayState(), platform::Stage::STATE_FULL_SCREEN_INTERACTIVE);

    ASSERT_TRUE(Engine::engine);
    Engine& e = *Engine::engine;
    EXPECT_EQ(Engine::SCALE, 3) << "a 1920 x 1080 screen draws the 3x image set";
    EXPECT_EQ(Engine::screenWidth, 568) << "the logical stage widens to the screen's shape";
    EXPECT_EQ(Engine::screenHeight, 320);
    ASSERT_TRUE(e.scene);
    EXPECT_EQ(e.scene->ID, 7);
    // The loading scene opens the main menu once the start-up fade-in is over.
    for (int i = 0; i < 200 && (e.scene->ID != 21 || e.isTransitioning()); ++i) {
        headless->advance(10);
        app.frame();
    }
    ASSERT_EQ(e.scene->ID, 21);

    int steps = 0;
    e.whenUpdatedListeners->push(core::Value(core::Closure::make([&steps](std::span<const core::Value>) {
        ++steps;
        return core::Value();
    })));
    for (int i = 0; i < 65; ++i) {
        headless->advance(1000.0 / 65);
        app.frame();
    }
    EXPECT_NEAR(steps, 100, 2) << "one second of frames runs 100 game steps";

    log.clear();
    e.switchScene(21, nullptr, nullptr);
    headless->advance(16);
    app.frame();
    EXPECT_EQ(e.scene->ID, 21);
    EXPECT_EQ(log.texts().front(), "Engine:1714: Switching to scene 21");
    e.switchScene(7, nullptr, nullptr);
    headless->advance(16);
    app.frame();
    EXPECT_EQ(e.scene->ID, 7);
}

TEST_F(Startup, PlaysSoundThroughTheSoundCard) {
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");  // SDL's output that needs no sound card
    core::LogCapture log;
    start(kFixtureFolder);
    EXPECT_EQ(platform::AudioDevice::current().name(), "sdl:dummy");
    for (const auto& l : log.lines()) EXPECT_NE(l.source, "Audio") << l.message;

    // A sound of the content moves on in SDL's own time, with no frame run to advance it.
    auto sound = plindex::Data::get()->resource<plindex::Sound>(12);
    ASSERT_TRUE(sound);
    auto channel = sound->play(0);
    ASSERT_TRUE(channel);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (channel->position() == 0 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_GT(channel->position(), 0);
}

TEST_F(Startup, WithoutASoundCardPlaysSilentlyAndSaysSoOnce) {
    ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
    core::LogCapture log;
    start();
    EXPECT_EQ(platform::AudioDevice::current().name(), "null");
    int lines = 0;
    for (const auto& l : log.lines())
        if (l.source == "Audio") {
            ++lines;
            EXPECT_EQ(l.message.rfind("No audio output, sound is off: ", 0), 0u) << l.message;
        }
    EXPECT_EQ(lines, 1);
    ASSERT_TRUE(Engine::engine) << "the game starts all the same";
}

TEST_F(Startup, AContentFolderThatCannotBeEnteredIsPassedOverSilently) {
    const std::filesystem::path before = std::filesystem::current_path();
    core::LogCapture log;
    start((before / "no-such-folder").string());
    EXPECT_EQ(std::filesystem::current_path(), before) << "start-up goes on in the old working directory";
    for (const auto& l : log.lines()) EXPECT_NE(l.source, "ApplicationMain") << l.message;
    ASSERT_TRUE(Engine::engine) << "the game starts from there";
}

TEST_F(Startup, WithoutTheGameFileSaysWhichFileIsMissing) {
    // A copy of the fixture content without its game file.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("vostrik-nogame-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::copy(kFixtureFolder, folder, std::filesystem::copy_options::recursive);
    std::filesystem::remove(folder / "assets/data/game.xml");
    core::LogCapture log;
    std::string thrown;
    try {
        start(folder.string());
    } catch (const std::exception& e) {
        thrown = e.what();
    }
    std::filesystem::remove_all(folder);
    EXPECT_EQ(thrown, "Data - Could not load game. Check your logs for a possible cause (likely a bad MP3 file).");
    const std::vector<std::string> said = log.texts();
    EXPECT_NE(std::find(said.begin(), said.end(), "Assets:1: Could not find asset: assets/data/game.xml"), said.end());
    EXPECT_NE(std::find(said.begin(), said.end(),
                        "Data:1: assets/data/game.xml is missing or empty: the game cannot start without it"),
              said.end());
}

namespace {
/// Runs a shell command; its output (standard error included) and its wait status.
std::pair<std::string, int> shell(const std::string& command) {
    std::string out;
    FILE* run = popen((command + " 2>&1").c_str(), "r");
    if (!run) return {"could not start the shell", -1};
    char buffer[512];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, run)) > 0;) out.append(buffer, n);
    return {out, pclose(run)};
}
}  // namespace

// The built program, started with no display to open its window on, stops at once and says why.
TEST(Program, StopsAndSaysSoWithoutADisplay) {
    ASSERT_TRUE(std::filesystem::exists("vostrik")) << "the program is built beside its content";
    // `timeout` ends a program that would run on unseen; that counts as a failure below.
    const auto [out, status] =
        shell("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER timeout 60 ./vostrik");
    ASSERT_TRUE(WIFEXITED(status)) << out;
    EXPECT_EQ(WEXITSTATUS(status), 255) << "exit code -1\n" << out;
    EXPECT_NE(out.find("Error: Could not open the window (gl): the program needs a display"),
              std::string::npos)
        << out;
}

// A window that cannot open, for any reason, ends the program with its error status: the error
// is logged, written to standard error, and no box is asked of SDL's video that did not come up
// (on a display that is served the box would wait for a click there; elsewhere SDL was seen to
// crash in it). Under the sanitizers the exit is checked too.
TEST(Program, StopsAndSaysSoWhenItsWindowCannotOpen) {
    ASSERT_TRUE(std::filesystem::exists("vostrik")) << "the program is built beside its content";
    const bool haveXvfb = shell("command -v Xvfb").second == 0;
    struct Case {
        const char* why;
        const char* env;  ///< shell assignments; $free is a display number nobody serves
        bool served;      ///< run on a display of its own that is served
        const char* reason;
    };
    const Case cases[] = {
        {"a display nobody serves", "DISPLAY=:$free", false, "the program needs a display"},
        {"the X11 driver asked for, on a display nobody serves", "DISPLAY=:$free SDL_VIDEODRIVER=x11", false,
         "SDL video could not start: x11 not available"},
        {"a video driver that does not exist, on a display that is served", "SDL_VIDEODRIVER=nosuch", true,
         "SDL video could not start: nosuch not available"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        if (c.served && !haveXvfb) continue;
        // `timeout` ends a program that waits on; that counts as a failure below.
        const auto [out, status] = shell(std::string(R"(
            dir=$(mktemp -d)
            free=900
            while [ -e /tmp/.X$free-lock ] || [ -e /tmp/.X11-unix/X$free ]; do free=$((free + 1)); done
            x=
            if [ )") + (c.served ? "1" : "0") + R"( = 1 ]; then
              Xvfb -displayfd 3 -nolisten tcp -screen 0 640x480x24 3>"$dir/display" 2>/dev/null & x=$!
              for i in $(seq 600); do [ -s "$dir/display" ] && break; sleep 0.1; done
              export DISPLAY=:$(cat "$dir/display")
            fi
            env -u WAYLAND_DISPLAY )" + c.env + R"( XDG_DATA_HOME="$dir/data" SDL_AUDIODRIVER=dummy               timeout 60 ./vostrik >"$dir/out" 2>"$dir/err"
            echo "exit code $?"
            [ -n "$x" ] && kill $x
            echo "--- log"; cat "$dir/out"; echo "--- standard error"; cat "$dir/err"
            rm -rf "$dir")");
        const size_t log = out.find("--- log\n"), err = out.find("--- standard error\n");
        ASSERT_TRUE(log != std::string::npos && err != std::string::npos) << out;
        EXPECT_EQ(out.substr(0, log), "exit code 255\n") << "exit code -1, not a crash nor a wait\n" << out;
        const std::string said = "Could not open the window (gl): " + std::string(c.reason);
        EXPECT_NE(out.find("Error:1: " + said, log), std::string::npos) << "logged\n" << out;
        EXPECT_NE(out.find("Error: " + said, err), std::string::npos) << "on standard error\n" << out;
        EXPECT_EQ(out.find("Sanitizer"), std::string::npos) << out;
        EXPECT_EQ(out.find("runtime error"), std::string::npos) << out;
    }
}

// The program ends when its display goes away under it, instead of waiting on the dead
// connection for ever.
TEST(Program, EndsWhenItsDisplayGoesAway) {
    ASSERT_TRUE(std::filesystem::exists("vostrik")) << "the program is built beside its content";
    if (shell("command -v Xvfb").second != 0) GTEST_SKIP() << "no Xvfb";
    // A display of its own; the program is known to have its window once it logs the stage size.
    const auto [out, status] = shell(R"(
        dir=$(mktemp -d)
        Xvfb -displayfd 3 -nolisten tcp -screen 0 1280x800x24 3>"$dir/display" 2>/dev/null & x=$!
        for i in $(seq 600); do [ -s "$dir/display" ] && break; sleep 0.1; done
        SDL_AUDIODRIVER=dummy DISPLAY=:$(cat "$dir/display") ./vostrik >"$dir/out" 2>&1 & p=$!
        for i in $(seq 600); do grep -q "Stage Width" "$dir/out" && break; sleep 0.1; done
        kill $x
        for i in $(seq 600); do kill -0 $p 2>/dev/null || break; sleep 0.1; done
        kill -0 $p 2>/dev/null && { kill -9 $p; echo "still running a minute after its display went"; }
        cat "$dir/out"
        rm -rf "$dir")");
    EXPECT_NE(out.find("Stage Width"), std::string::npos) << "the program never had its window\n" << out;
    EXPECT_EQ(out.find("still running"), std::string::npos) << out;
}

// On an X display where no window manager answers the full-screen request (a kiosk, a bare X
// session), the window covers the screen itself: it has the size the game lays itself out for.
TEST(Program, CoversTheScreenWhereNoWindowManagerAnswersFullScreen) {
    ASSERT_TRUE(std::filesystem::exists("vostrik")) << "the program is built beside its content";
    if (shell("command -v Xvfb").second != 0) GTEST_SKIP() << "no Xvfb";
    if (shell("command -v xdotool").second != 0) GTEST_SKIP() << "no xdotool";
    for (const std::string size : {"1280x800", "1920x1080"}) {
        SCOPED_TRACE(size);
        // A display of its own with nothing else on it; the window's place and size are read once
        // the game has laid itself out, until they are the screen's (or a minute has gone).
        const auto [out, status] = shell(R"(
            dir=$(mktemp -d)
            Xvfb -displayfd 3 -nolisten tcp -screen 0 )" + size + R"(x24 3>"$dir/display" 2>/dev/null & x=$!
            for i in $(seq 600); do [ -s "$dir/display" ] && break; sleep 0.1; done
            export DISPLAY=:$(cat "$dir/display")
            ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" XDG_DATA_HOME="$dir/data" SDL_AUDIODRIVER=dummy               ./vostrik >"$dir/out" 2>&1 & p=$!
            for i in $(seq 600); do grep -q "Screen Height" "$dir/out" && break; sleep 0.1; done
            for i in $(seq 60); do
              timeout 10 xdotool search --name '^Vostrik$' getwindowgeometry >"$dir/window" 2>&1
              grep -q "Geometry: )" + size + R"(" "$dir/window" && break
              sleep 1
            done
            kill -TERM $p
            for i in $(seq 600); do kill -0 $p 2>/dev/null || break; sleep 0.1; done
            kill -0 $p 2>/dev/null && kill -9 $p
            kill $x
            cat "$dir/out" "$dir/window"
            rm -rf "$dir")");
        const std::string width = size.substr(0, size.find('x')), height = size.substr(size.find('x') + 1);
        EXPECT_NE(out.find("Screen Width: " + width + "\n"), std::string::npos) << out;
        EXPECT_NE(out.find("Screen Height: " + height + "\n"), std::string::npos) << out;
        EXPECT_NE(out.find("Position: 0,0"), std::string::npos) << "the window at the screen's corner\n" << out;
        EXPECT_NE(out.find("Geometry: " + size), std::string::npos) << "the window as large as the screen\n" << out;
    }
}

// Closing the window while a room runs ends the program cleanly: the scene and the engine go
// before the program's statics (under the sanitizers, a use of freed memory fails the exit).
TEST(Program, EndsCleanlyWhenClosedInARoom) {
    ASSERT_TRUE(std::filesystem::exists("vostrik")) << "the program is built beside its content";
    if (shell("command -v Xvfb").second != 0) GTEST_SKIP() << "no Xvfb";
    if (shell("command -v xdotool").second != 0) GTEST_SKIP() << "no xdotool";
    // A display and a save folder of its own; Enter on the main menu (New Game, without a save)
    // until the first room is switched to, then the room runs a while before the window's close.
    // The exit's use of freed memory is what is checked, without the leak check: its tracer
    // thread, stopping a GL program's threads as they end, was seen to crash on a loaded machine.
    const auto [out, status] = shell(R"(
        dir=$(mktemp -d)
        Xvfb -displayfd 3 -nolisten tcp -screen 0 1280x800x24 3>"$dir/display" 2>/dev/null & x=$!
        for i in $(seq 600); do [ -s "$dir/display" ] && break; sleep 0.1; done
        export DISPLAY=:$(cat "$dir/display")
        ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" XDG_DATA_HOME="$dir/data" SDL_AUDIODRIVER=dummy \
          ./vostrik >"$dir/out" 2>&1 & p=$!
        for i in $(seq 600); do grep -q "Switching to scene 21" "$dir/out" && break; sleep 0.1; done
        for i in $(seq 120); do
          grep -q "Switching to scene 23" "$dir/out" && break
          timeout 10 xdotool search --sync --name '^Vostrik$' windowfocus --sync key Return >/dev/null 2>&1
          sleep 0.5
        done
        sleep 3
        kill -TERM $p
        for i in $(seq 600); do kill -0 $p 2>/dev/null || break; sleep 0.1; done
        kill -0 $p 2>/dev/null && { kill -9 $p; echo "still running a minute after it was told to end"; }
        wait $p; echo "exit code $?"
        kill $x
        cat "$dir/out"
        rm -rf "$dir")");
    ASSERT_NE(out.find("Switching to scene 23"), std::string::npos) << "the first room never started\n"
                                                                    << out;
    EXPECT_NE(out.find("exit code 0"), std::string::npos) << out;
    EXPECT_EQ(out.find("Sanitizer"), std::string::npos) << out;
    EXPECT_EQ(out.find("runtime error"), std::string::npos) << out;
}

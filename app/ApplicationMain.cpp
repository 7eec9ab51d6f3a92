#include "app/ApplicationMain.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "core/Registry.h"
#include "core/ScriptError.h"
#include "engine/core/Engine.h"
#include "platform/app/Application.h"
#include "platform/app/Backend.h"
#include "platform/app/WindowSettings.h"
#include "platform/assets/AssetLibrary.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/SdlAudioDevice.h"
#include "platform/display/Stage.h"
#include "platform/gl/GLBackend.h"
#include "platform/tween/Tweener.h"

namespace {
std::unique_ptr<platform::Application>& current() {
    // Never destroyed by an exit handler: when the display connection is lost, the display library
    // ends the process from inside, and closing the window then would wait on the dead connection
    // for ever.
    static auto* a = new std::unique_ptr<platform::Application>();
    return *a;
}

/// The executable's folder; empty when it cannot be found.
std::filesystem::path executableFolder(std::error_code& ec) {
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : exe.parent_path();
}
}  // namespace

platform::Application& ApplicationMain::app() {
    return *current();
}

bool ApplicationMain::running() {
    return current() != nullptr;
}

void ApplicationMain::reset() {
    current().reset();
    makeBackend = nullptr;
    contentFolder.clear();
}

void ApplicationMain::start() {
    std::unique_ptr<platform::Backend> backend =
        makeBackend ? makeBackend() : std::unique_ptr<platform::Backend>(new platform::GLBackend());
    current() = std::make_unique<platform::Application>(std::move(backend));
    platform::WindowSettings s;
    s.company = "Plindex";
    s.file = "Vostrik";
    s.packageName = "com.plindex.vostrik";
    s.version = "1.0";
    s.width = 960;
    s.height = 640;
    s.frameRate = 65.0;
    s.background = 0x000000;
    s.flags = platform::WindowSettings::HARDWARE | platform::WindowSettings::VSYNC |
              platform::WindowSettings::SHADERS;
    s.title = "Vostrik";
    current()->create(s, &ApplicationMain::onWindowReady);
}

void ApplicationMain::main() {
    // One program at a time: a script calling it again would pull the window from under itself.
    if (running()) throw core::ScriptError("ApplicationMain.main: the program is already running");
    start();
    current()->run();
    // The running scene ends and the engine goes while everything they use is still there: the
    // engine is a static itself, and left to the exit it would end its contacts through the
    // physics' statics after those were gone. Then the sound card's thread stops and the window
    // closes, before the program's statics go.
    if (plindex::Engine::engine) plindex::Engine::engine->cleanup();
    plindex::Engine::engine = nullptr;
    platform::AudioDevice::install(nullptr);
    current().reset();
}

void ApplicationMain::onWindowReady() {
    platform::Stage& stage = app().stage();
    stage.align = platform::Stage::ALIGN_TOP_LEFT;
    stage.scaleMode = platform::Stage::SCALE_NO_SCALE;

    // Sound plays through the sound card once the window is up; without one, silently.
    std::shared_ptr<platform::AudioDevice> audio =
        makeAudioDevice ? makeAudioDevice()
                        : std::shared_ptr<platform::AudioDevice>(platform::SdlAudioDevice::open());
    platform::AudioDevice::install(std::move(audio));

    // Game time runs on the display layer's timer (the engine's default); so do the tweens.
    platform::Tweener::shared().setClock([] { return platform::getTimer() / 1000.0; });

    // The game's files are found next to the executable. A failure is ignored: start-up goes on in
    // the old working directory.
    std::error_code ec;
    std::filesystem::path folder =
        contentFolder.empty() ? executableFolder(ec) : std::filesystem::path(contentFolder);
    if (!ec) std::filesystem::current_path(folder, ec);

    platform::AssetLibrary::init();

    bool found = false;
    core::Registry::getStatic("Universal", "main", &found);
    if (found) core::Registry::callStatic("Universal", "main", {});
}

VOSTRIK_REGISTER(ApplicationMain, "ApplicationMain", "") {
    c.staticMethod<&ApplicationMain::main>("main");
}

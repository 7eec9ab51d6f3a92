/*
 * Drives the program from window opening to shutdown, over a Backend that supplies input, time and
 * display. create must succeed before frame or run is called, since both dereference the stage it
 * makes. run repeats frame until running_ turns false, and each frame draws the whole stage into
 * one reused render list. The free functions getTimer and timeStamp go through currentApp, a plain
 * global with no lock.
 */
#include "platform/app/Application.h"

#include <chrono>
#include <cmath>
#include <vector>

#include "core/ScriptError.h"
#include "core/Value.h"
#include "platform/app/Backend.h"
#include "platform/audio/AudioDevice.h"
#include "platform/net/UrlLoader.h"
#include "platform/display/InputEvent.h"
#include "platform/display/RenderList.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/geom/Matrix.h"

namespace platform {

namespace {
Application* currentApp = nullptr;

// The static start is set by the first call, so this counts from then and not from process launch.
double processMs() {
    static const auto start = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}
}  // namespace

Application::Application(std::unique_ptr<Backend> backend)
    : backend_(std::move(backend)), frameList_(std::make_unique<RenderList>()) {
    currentApp = this;
}

// The stage is shared and may outlive this object, so its raw backend pointer is cleared before
// backend_ is destroyed.
Application::~Application() {
    if (stage_) {
        stage_->removeChildren();
        stage_->setBackend(nullptr);
    }
    // Destroying an older application must not unset a newer one that has taken its place.
    if (currentApp == this) currentApp = nullptr;
}

Application* Application::current() {
    return currentApp;
}

void Application::create(const WindowSettings& settings, const std::function<void()>& onReady) {
    settings_ = settings;
    std::string error;
    if (!backend_->open(settings, error))
        throw core::ScriptError("Could not open the window (" + std::string(backend_->name()) +
                                "): " + error);
    stage_ = std::make_shared<Stage>(settings.width, settings.height, settings.background);
    stage_->frameRate = settings.frameRate;
    stage_->setBackend(backend_.get());
    root_ = std::make_shared<Sprite>();
    root_->name = "root1";
    stage_->addChild(root_);
    // Both clocks start from one reading, because the back end's origin is arbitrary: the first
    // passTime then gets only the time since here.
    startMs_ = soundClockMs_ = backend_->nowMs();
    running_ = true;
    if (onReady) onReady();
}

void Application::frame() {
    std::vector<InputEvent> events;
    backend_->pollEvents(events);
    for (const InputEvent& e : events) {
        // Quit does not cut the frame short: later events are still delivered and the frame is
        // drawn, then run stops.
        if (e.kind == InputEvent::Kind::Quit) {
            running_ = false;
            continue;
        }
        stage_->deliver(e);
    }
    // A device without an output of its own keeps time by the frame clock, so its sounds end as
    // they would on a sound card. Completions reach their listeners on this thread, before the
    // frame's game code.
    AudioDevice& audio = AudioDevice::current();
    const double now = backend_->nowMs();
    audio.passTime(now - soundClockMs_);
    soundClockMs_ = now;
    audio.dispatchEvents();
    UrlLoader::deliverCompleted();  // answers to URL requests, likewise
    stage_->broadcastEnterFrame();
    frameList_->reset(stage_->stageWidth(), stage_->stageHeight(), stage_->color);
    RenderBuilder builder(*frameList_);
    builder.drawObject(*stage_, Matrix(), 1.0, false);
    backend_->present(*frameList_);
    ++frames_;
}

// Deadlines advance from the previous deadline, not from now, so a slightly late frame is made up
// by shorter waits. At 65 frames per second the period is about 15.4 ms, and the schedule restarts
// only when more than about 30.8 ms behind. The rate is read each time round, so a change takes
// effect at once; zero or less counts as 60.
void Application::run() {
    double next = backend_->nowMs();
    while (running_) {
        frame();
        double period = 1000.0 / (stage_->frameRate > 0 ? stage_->frameRate : 60);
        next += period;
        double now = backend_->nowMs();
        // After a long stall start a fresh schedule instead of racing to catch up.
        if (now - next > period * 2) next = now;
        backend_->sleepUntil(next);
    }
}

double Application::elapsedMs() const {
    return backend_->nowMs() - startMs_;
}

int Application::getTimer() const {
    return core::truncToInt(std::floor(elapsedMs()));
}

// The reading can drop when a window opens, since the process clock and the application's clock
// start at different moments.
int getTimer() {
    return currentApp && currentApp->opened() ? currentApp->getTimer() : core::truncToInt(std::floor(processMs()));
}

double timeStamp() {
    return (currentApp && currentApp->opened() ? currentApp->elapsedMs() : processMs()) / 1000.0;
}

}  // namespace platform

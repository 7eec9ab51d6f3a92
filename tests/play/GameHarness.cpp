/*
 * Drives the whole program frame by frame on a manual clock, so that a test decides when time
 * passes, what input arrives and what is read back. The start-up first hooks the engine's random
 * source, sound and text callbacks and the makers of the audio device and back end, then runs the
 * program and one uncounted frame. After that each step advances the clock and runs one frame,
 * during which the callbacks append to the recorders, stamped with the current step. Stopping
 * undoes this in order: engine, application, leftover containers, statics, then the log sink.
 */
#include "tests/play/GameHarness.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <utility>

#include "app/ApplicationMain.h"
#include "core/Array.h"
#include "core/Closure.h"
#include "core/LiveContainers.h"
#include "core/ScriptError.h"
#include "core/StrMap.h"
#include "engine/behavior/Behavior.h"
#include "engine/behavior/BehaviorManager.h"
#include "engine/behavior/Script.h"
#include "engine/core/Engine.h"
#include "engine/graphics/G.h"
#include "engine/graphics/transitions/Transition.h"
#include "engine/input/Input.h"
#include "engine/io/Data.h"
#include "engine/models/Font.h"
#include "engine/models/Scene.h"
#include "engine/models/Sound.h"
#include "engine/models/SoundChannel.h"
#include "engine/models/actor/Actor.h"
#include "engine/models/actor/ActorType.h"
#include "game/MyAssets.h"
#include "game/Runtime.h"
#include "platform/app/Application.h"
#include "platform/audio/AudioDevice.h"
#include "platform/assets/PngImage.h"
#include "platform/audio/NullAudioDevice.h"
#include "platform/display/BitmapData.h"
#include "platform/display/InputEvent.h"
#include "platform/gl/GLBackend.h"
#include "platform/headless/HeadlessBackend.h"
#include "platform/store/SharedObject.h"
#include "support/ManualClockGL.h"

using plindex::Engine;

namespace play {

namespace {

/// FNV-1a over the bytes of what is fed to it.
struct Hash {
    // Each byte is mixed into the running value, so the order of the calls counts as much as what
    // they feed.
    uint64_t h = 1469598103934665603ull;
    void bytes(const void* p, size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    }
    // Hashes the exact bit pattern, so a difference in the last bit of a position shows. Integers
    // passed in stay distinct up to 2^53.
    void num(double d) {
        const uint64_t bits = std::bit_cast<uint64_t>(d == 0 ? 0.0 : d);  // -0 and 0 alike
        bytes(&bits, sizeof bits);
    }
    void text(const std::string& s) {
        // The length goes in first to keep neighbouring texts apart: "ab" then "c" would otherwise
        // feed the same bytes as "a" then "bc".
        num(double(s.size()));
        bytes(s.data(), s.size());
    }
};

}  // namespace

GameHarness::KeptLog::KeptLog() {
    // The sink captures this object's address, so the log must stay where it was built; the
    // harness, which holds it, cannot be copied.
    previous = core::setLogSink([this](const core::LogLine& l) {
        lines.push_back(l);
        if (previous) previous(l);
    });
}

// The log is the harness's first member and so is destroyed last: lines written while the rest is
// torn down can still be kept.
GameHarness::KeptLog::~KeptLog() {
    core::setLogSink(std::move(previous));
}

std::vector<std::string> GameHarness::logTexts() const {
    std::vector<std::string> out;
    for (const core::LogLine& l : log_.lines) out.push_back(l.text());
    return out;
}

GameHarness::GameHarness(uint64_t seed, Screen screen)
    : random_(seed), screen_(screen), containersMark_(core::containerMark()) {
    // mkdtemp replaces the six X's in place with a unique ending. When it fails the folder name
    // stays empty, and `start` then fails the test.
    std::string pattern = (std::filesystem::temp_directory_path() / "vostrik-play-XXXXXX").string();
    if (mkdtemp(pattern.data())) saveFolder_ = pattern;
    // From now on, so a test can lay down a save before the game starts.
    if (!saveFolder_.empty()) platform::SharedObject::setFolder(saveFolder_);
}

GameHarness::~GameHarness() {
    // The program is closed before its folder is deleted, so nothing it writes while closing is
    // left behind. The removal reports through `ec`, since a destructor must not throw.
    stop();
    std::error_code ec;
    if (!saveFolder_.empty()) std::filesystem::remove_all(saveFolder_, ec);
}

void GameHarness::start() {
    ASSERT_FALSE(started_) << "the harness runs the program once";
    // The path is relative, so the tests must run from the folder that holds `assets`; the same
    // folder becomes the content folder below.
    ASSERT_TRUE(std::filesystem::exists("assets/data/game.xml"))
        << "content not compiled (target vostrik_content)";
    ASSERT_FALSE(saveFolder_.empty()) << "no temporary save folder";
    // Leaves before `started_` is set: no program has run, so the later `stop` only has to reset
    // the save folder.
    if (screen_ == Screen::Window && !windowAvailable()) {
        core::log("GameHarness", __LINE__, "No display to open the window on");
        windowFailed_ = true;
        return;
    }
    // Set before the start-up runs, so that a failure or exception halfway through still gets the
    // full clean-up from the destructor.
    started_ = true;

    // The top 53 bits of the 64-bit number, scaled by 2^-53, fill a double exactly: the result
    // runs from 0 up to 1 - 2^-53 and does not reach 1. The same seed gives the same sequence.
    Engine::random = [this] { return double(random_() >> 11) * 0x1.0p-53; };
    plindex::SoundChannel::onPlay = [this](const plindex::Sound& s, int channel, bool loop) {
        sounds_.push_back({s.ID, s.name, channel, loop, steps_});
    };
    // Text may be drawn with no font set; the record then carries -1 and an empty name.
    plindex::G::onDrawString = [this](const plindex::G& g, const std::string& text, double x, double y) {
        strings_.push_back(
            {text, x, y, g.font ? g.font->ID : -1, g.font ? g.font->name : std::string(), steps_});
    };

    // No sound card: the program plays on the silent device it falls back to, which keeps time
    // with the frames.
    ApplicationMain::makeAudioDevice = [] { return nullptr; };
    // Only one of `window_` and `headless_` is set, and `frame` picks its clock by that;
    // `backend_` is the same object under its general type.
    if (screen_ == Screen::Window) {
        backend_ = window_ = new testsupport::ManualClockGL();
        // The game in its own window rather than full screen: a display without a window manager
        // (Xvfb) does not honour the full-screen request, and the game would draw a picture of
        // the display's size into the smaller window, which shows only a corner of it. A screen
        // of a given size is a window of that size that stands for the whole screen: the game
        // starts full screen on it, as it does on a real one.
        window_->screenWidth = screenWidth_;
        window_->screenHeight = screenHeight_;
        // With no size given the width is 0 and the game stays in its own window; any positive
        // width makes it start full screen.
        scripts::MyAssets::startInFullScreen = screenWidth_ > 0;
    } else {
        backend_ = headless_ = new platform::HeadlessBackend();
    }
    // Ownership passes to the application here, and the harness keeps plain pointers. The maker
    // may be called only once per run, as a second unique_ptr on the same object would delete it
    // twice.
    ApplicationMain::makeBackend = [backend = backend_] {
        return std::unique_ptr<platform::Backend>(backend);
    };
    ApplicationMain::contentFolder = std::filesystem::current_path().string();
    try {
        ApplicationMain::start();
    } catch (const core::ScriptError& e) {
        // Without a window the error is a real start-up failure and goes on to the test.
        if (!window_) throw;
        // A display without a usable GL context: the window opened no renderer.
        core::log("GameHarness", __LINE__, e.what());
        windowFailed_ = true;
        stop();
        return;
    }
    ASSERT_TRUE(Engine::engine) << "start-up made no engine";
    // The device is held as a shared pointer, so `audio` stays valid for as long as the run lasts.
    audio_ = std::dynamic_pointer_cast<platform::NullAudioDevice>(
        platform::AudioDevice::current().shared_from_this());
    ASSERT_TRUE(audio_) << "start-up did not fall back to the silent device";

    // The loop steps while more than one step's time is owed: a first frame of one step's length
    // leaves exactly one step owed, and from then on each frame of that length runs one step.
    frame(Engine::STEP_SIZE);
}

bool GameHarness::windowAvailable() {
    return platform::GLBackend::displayAvailable();
}

// May be called twice, as when a failed window start is followed by the destructor: the second
// call finds `started_` false and only resets the save folder.
void GameHarness::stop() {
    if (!started_) {
        platform::SharedObject::setFolder("");
        return;
    }
    started_ = false;
    // A fresh program's statics, as the test entry sets them, keeping the log where it goes now.
    core::LogSink sink = core::setLogSink({});
    // The engine is cleaned up while the application it runs on still exists; only then is the
    // application reset.
    if (Engine::engine) Engine::engine->cleanup();
    ApplicationMain::reset();
    // What the run's scripts (or a test walking the program by name) tied into cycles goes with
    // the program, before the statics are made again.
    core::releaseMadeSince(containersMark_);
    scripts::resetRuntime();
    // The sink taken out above is put back after the resets, so later lines still reach the kept
    // log.
    core::setLogSink(std::move(sink));
    // The application owned these objects, so the pointers are dropped with it; `inWindow` is
    // false from here on.
    backend_ = nullptr;
    headless_ = nullptr;
    window_ = nullptr;
    audio_.reset();
}

// The clock moves before the frame runs, so the frame sees `ms` as the time passed since the last
// one.
void GameHarness::frame(double ms) {
    if (window_)
        window_->advance(ms);
    else
        headless_->advance(ms);
    ApplicationMain::app().frame();
}

// ---- time ----

void GameHarness::step(int n) {
    if (!started_) {
        ADD_FAILURE() << "step before start";
        return;
    }
    for (int i = 0; i < n; ++i) {
        // Counted before the frame runs, so that whatever the frame plays or draws is stamped with
        // this step: the first step records 1, the start-up 0.
        ++steps_;
        frame(Engine::STEP_SIZE);
    }
}

// The condition is tested before each step and once more after the last, so one that already holds
// costs no step and one that comes true in the final step still counts.
bool GameHarness::stepUntil(const std::function<bool()>& done, int maxSteps) {
    for (int i = 0; i < maxSteps; ++i) {
        if (done()) return true;
        step();
    }
    return done();
}

bool GameHarness::waitForScene(int sceneID, int maxSteps) {
    return stepUntil([this, sceneID] { return inScene(sceneID); }, maxSteps);
}

// The limit applies to each of the two waits, so the default of 1000 allows up to 2000 steps in
// all.
bool GameHarness::enterScene(int sceneID, int maxSteps) {
    // A switch is ignored while a transition runs (the start-up fade-in among them).
    if (!stepUntil([] { return Engine::engine && !Engine::engine->isTransitioning(); }, maxSteps))
        return false;
    Engine::engine->switchScene(sceneID, nullptr, nullptr);
    return waitForScene(sceneID, maxSteps);
}

void GameHarness::addStepListener(std::function<void()> probe) {
    if (!Engine::engine || !Engine::engine->whenUpdatedListeners) {
        ADD_FAILURE() << "no scene runs";
        return;
    }
    // The listener belongs to the current scene's list, so it has to be added again after a scene
    // change.
    Engine::engine->whenUpdatedListeners->push(
        core::Value(core::Closure::make([probe = std::move(probe)](std::span<const core::Value>) {
            probe();
            return core::Value();
        })));
}

// ---- the window ----

std::shared_ptr<platform::BitmapData> GameHarness::shownFrame() {
    if (!window_) return nullptr;
    // The last frame's draw list shown again with capture on: read back from the window just
    // before it is shown, the very picture the window showed (the game does not step for it).
    window_->setCaptureFrames(true);
    window_->present(ApplicationMain::app().lastFrame());
    std::shared_ptr<platform::BitmapData> shot = window_->screenshot();
    // Capture is switched off again so that ordinary frames are not read back as well.
    window_->setCaptureFrames(false);
    return shot;
}

bool GameHarness::saveScreenshot(const std::string& path) {
    const std::shared_ptr<platform::BitmapData> shot = shownFrame();
    if (!shot) return false;
    std::string png;
    try {
        // Encoded before the file is opened, so a failed encoding leaves a file already at `path`
        // untouched.
        png = platform::PngImage::encode(shot->width(), shot->height(), shot->pixels());
    } catch (const core::ScriptError& e) {
        core::log("GameHarness", __LINE__, e.what());
        return false;
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(png.data(), std::streamsize(png.size()));
    // Closing writes out what is still buffered, so a full disk may show only now; the stream is
    // therefore checked after it.
    out.close();
    if (out) return true;
    std::error_code ec;
    std::filesystem::remove(path, ec);  // nothing half written
    return false;
}

int GameHarness::screenshotColours() {
    const std::shared_ptr<platform::BitmapData> shot = shownFrame();
    if (!shot) return 0;
    std::set<uint32_t> colours;
    // At 960 x 640 this reads 120 x 80 = 9600 pixels at most, so small details may be missed.
    for (int y = 0; y < shot->height(); y += 8)
        for (int x = 0; x < shot->width(); x += 8) colours.insert(shot->getPixel(x, y));
    return int(colours.size());
}

// ---- input ----

void GameHarness::inject(int kind, int code, int device, double x, double y) {
    // The kind comes in as an int because the header does not include the event type; it is turned
    // back into the enum here.
    if (!backend_) {
        ADD_FAILURE() << "input before start";
        return;
    }
    platform::InputEvent e;
    e.kind = platform::InputEvent::Kind(kind);
    e.code = code;
    e.device = device;
    e.x = x;
    e.y = y;
    backend_->inject(e);
}

void GameHarness::press(int keyCode) {
    inject(int(platform::InputEvent::Kind::KeyDown), keyCode, 0);
}

void GameHarness::release(int keyCode) {
    inject(int(platform::InputEvent::Kind::KeyUp), keyCode, 0);
}

// With `steps` 0 both events are queued before the same frame, so at least one step is needed for
// the key to be seen held.
void GameHarness::hold(int keyCode, int steps) {
    press(keyCode);
    step(steps);
    release(keyCode);
}

int GameHarness::keyOf(const std::string& control) {
    const core::Ref<core::StrMap> controls = plindex::Input::getControlMap();
    // An unknown control, one whose value is no array and one with an empty array all end in the
    // same test failure.
    core::Array* keys = controls ? controls->get(control).array() : nullptr;
    if (!keys || keys->length() == 0) {
        ADD_FAILURE() << "no key is bound to the control \"" << control << "\"";
        return -1;
    }
    return keys->get(0).toInt();
}

void GameHarness::buttonDown(int button, int device) {
    inject(int(platform::InputEvent::Kind::ButtonDown), button, device);
}

void GameHarness::buttonUp(int button, int device) {
    inject(int(platform::InputEvent::Kind::ButtonUp), button, device);
}

void GameHarness::injectMouse(int kind, double x, double y) {
    // Undoes the screen fit: with an offset of 40, a SCALE of 2 and a screen scale of 1.5, x = 100
    // lands on window pixel 40 + 100 * 2 * 1.5 = 340.
    inject(kind, 0, 0, Engine::screenOffsetX + x * Engine::SCALE * Engine::screenScaleX,
           Engine::screenOffsetY + y * Engine::SCALE * Engine::screenScaleY);
}

void GameHarness::mouseMove(double x, double y) {
    injectMouse(int(platform::InputEvent::Kind::MouseMove), x, y);
}

void GameHarness::mouseDown(double x, double y) {
    injectMouse(int(platform::InputEvent::Kind::MouseDown), x, y);
}

void GameHarness::mouseUp(double x, double y) {
    injectMouse(int(platform::InputEvent::Kind::MouseUp), x, y);
}

void GameHarness::click(double x, double y) {
    mouseDown(x, y);
    step();
    // The release is only queued here; the game sees it in the caller's next step.
    mouseUp(x, y);
}

// ---- reads ----

Engine& GameHarness::engine() const {
    // Call it only once `start` has made the engine, since the pointer is dereferenced directly.
    return *Engine::engine;
}

int GameHarness::sceneID() const {
    return Engine::engine && Engine::engine->scene ? Engine::engine->scene->ID : -1;
}

std::string GameHarness::sceneName() const {
    return Engine::engine && Engine::engine->scene ? Engine::engine->scene->name : std::string();
}

bool GameHarness::inScene(int id) const {
    // Without an engine or scene the ID is -1, so a match with a real scene ID means the engine
    // can be used below.
    if (sceneID() != id) return false;
    Engine& e = *Engine::engine;
    return !e.leave && !e.isTransitioning();
}

// The result is a copy that shares ownership, so a caller may recycle the actors while walking it.
// An unknown type gives an empty list.
std::vector<std::shared_ptr<plindex::Actor>> GameHarness::actorsOfType(int typeID) const {
    std::vector<std::shared_ptr<plindex::Actor>> out;
    auto data = plindex::Data::get();
    auto type = data ? data->resource<plindex::ActorType>(typeID) : nullptr;
    if (!type || !Engine::engine) return out;
    const core::Ref<core::Array> list = Engine::engine->getActorsOfType(type);
    for (const core::Value& v : list->items)
        if (auto a = v.as<plindex::Actor>(); a && a->isAlive()) out.push_back(a);
    return out;
}

std::shared_ptr<plindex::Actor> GameHarness::actorOfType(int typeID) const {
    auto all = actorsOfType(typeID);
    return all.empty() ? nullptr : all.front();
}

core::Value GameHarness::attribute(const std::string& name) const {
    return Engine::engine ? Engine::engine->getGameAttribute(name) : core::Value();
}

void GameHarness::setAttribute(const std::string& name, const core::Value& value) {
    if (Engine::engine) Engine::engine->setGameAttribute(name, value);
}

// An unreadable file fails the test as well as giving null, which keeps it apart from a slot that
// was simply not saved yet.
std::shared_ptr<core::StrMap> GameHarness::saveSlot() const {
    auto slot = platform::SharedObject::getLocal("mySave");
    if (slot->state() == platform::SharedObject::State::Unreadable)
        ADD_FAILURE() << "the save slot cannot be read: " << slot->error();
    return slot->state() == platform::SharedObject::State::Loaded ? slot->data() : nullptr;
}

std::shared_ptr<plindex::Script> GameHarness::attachSceneBehavior(const std::string& name,
                                                                  const std::string& className) {
    if (!Engine::engine || !Engine::engine->behaviors) return nullptr;
    const core::Value engine(Engine::engine);
    auto b = std::make_shared<plindex::Behavior>(engine, engine, -1, name, className, true, false,
                                                 core::StrMap::make(), "scene", false);
    // Checked before the behaviour is added, so a wrong class name leaves the scene as it was.
    if (!b->cls) return nullptr;  // no script class of that name
    Engine::engine->behaviors->add(b);
    b->initScript();
    return b->script;
}

bool GameHarness::soundsOn() {
    setAttribute("Mute", core::Value(false));
    setAttribute("Volume", core::Value(100));
    if (Engine::engine && Engine::engine->behaviors && Engine::engine->behaviors->hasBehavior("Sound Manager"))
        return true;
    return attachSceneBehavior("Sound Manager", "scripts.Design_64_64_SoundManager") != nullptr;
}

void GameHarness::withoutRoomPlayer() {
    if (auto player = actorOfType(1)) plindex::Script::recycleActor(player);
    // The camera is placed by its centre, so half a screen in each direction brings the view's
    // corner to (0, 0).
    if (Engine::engine) Engine::engine->moveCamera(Engine::screenWidthHalf, Engine::screenHeightHalf);
}

// ---- recorders ----

std::vector<DrawnString> GameHarness::lastFrameStrings() const {
    std::vector<DrawnString> out;
    if (strings_.empty()) return out;
    // Steps only grow, so the last entry carries the newest one. With texts from steps 5, 5 and 7,
    // only the one from step 7 is returned.
    const long last = strings_.back().step;
    for (const DrawnString& s : strings_)
        if (s.step == last) out.push_back(s);
    return out;
}

// The recorders are part of `stateHash`, so two runs to be compared must clear them at the same
// step.
void GameHarness::clearRecorders() {
    sounds_.clear();
    strings_.clear();
}

// Two runs match only if they are read after the same number of steps, as the step count goes in
// first.
uint64_t GameHarness::stateHash() const {
    Hash h;
    h.num(double(steps_));
    h.num(sceneID());
    // The view in game pixels: the image-set scale follows the screen the game fits itself to.
    h.num(Engine::cameraX / Engine::SCALE);
    h.num(Engine::cameraY / Engine::SCALE);
    if (Engine::engine) {
        Engine& e = *Engine::engine;
        std::vector<std::pair<int, std::shared_ptr<plindex::Actor>>> actors;
        if (e.actorTables.allActors)
            e.actorTables.allActors->forEach([&](int32_t id, const core::Ref<plindex::Actor>& a) {
                if (a && a->isAlive()) actors.emplace_back(id, a);
            });
        // Sorted by ID so that the table's own order does not influence the hash.
        std::stable_sort(actors.begin(), actors.end(), [](auto& a, auto& b) { return a.first < b.first; });
        for (auto& [id, a] : actors) {
            h.num(id);
            h.num(a->typeID);
            h.num(a->getX(false));
            h.num(a->getY(false));
            h.num(a->getXVelocity());
            h.num(a->getYVelocity());
            h.num(a->getAngle());
            h.text(a->getAnimation());
        }
        if (e.gameAttributes)
            e.gameAttributes->map.forEach([&](const std::string& key, const core::Value& v) {
                h.text(key);
                h.text(v.toText());
            });
    }
    // Sounds count with their step, so the same sound one step later changes the hash; drawn texts
    // below count by content, place and order only.
    for (const PlayedSound& s : sounds_) {
        h.num(s.soundID);
        h.num(s.channel);
        h.num(double(s.step));
    }
    for (const DrawnString& s : strings_) {
        h.text(s.text);
        h.num(s.x);
        h.num(s.y);
    }
    return h.h;
}

}  // namespace play

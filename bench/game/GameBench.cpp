// Game benchmark: the program's own start-up, headless, on the compiled content (run from the build
// folder, where assets/ is), then for the busiest room (the scene placing the most actors) and each
// boss arena with its fight started, N fixed steps (1,000 by default, or the first argument). Per
// scene it prints the game step (the engine's and physics' step with the display update it makes:
// the stage's enter-frame) and the frame's CPU time (that step plus building the frame's draw list
// from the display tree): median, p99 and worst in ms, the step also as a share of the 15.4 ms
// frame, each marked against its aim (step under 5% of the frame, whole frame under 3 ms).
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "app/ApplicationMain.h"
#include "bench/support/Timing.h"
#include "core/Array.h"
#include "core/Closure.h"
#include "core/Registry.h"
#include "core/Value.h"
#include "engine/behavior/Script.h"
#include "engine/core/Engine.h"
#include "engine/io/Data.h"
#include "engine/models/Scene.h"
#include "engine/models/actor/Actor.h"
#include "engine/models/actor/ActorType.h"
#include "game/Runtime.h"
#include "platform/app/Application.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/NullAudioDevice.h"
#include "platform/display/RenderList.h"
#include "platform/display/Stage.h"
#include "platform/geom/Matrix.h"
#include "platform/headless/HeadlessBackend.h"
#include "platform/store/SharedObject.h"

using plindex::Engine;
using ActorRef = std::shared_ptr<plindex::Actor>;

namespace {

constexpr double kFrameMs = 15.4;
constexpr double kStepAimMs = kFrameMs * 0.05;
constexpr double kFrameAimMs = 3.0;
constexpr int kPlayerType = 1;

/// A scene to measure and where its player is held (gravity off, standing still) before each step.
struct Case {
    std::string what;
    int scene;
    int bossesKilled;  // the arena's boss is the next one; -1 leaves the attribute as it is
    double playerX, playerY;
    int bossType;  // -1: none
    double bossX, bossY;
};

platform::HeadlessBackend* backend = nullptr;
std::shared_ptr<platform::NullAudioDevice> audio;

/// One frame of one game step, as the application runs it; the step's and the whole frame's ms.
void frame(platform::RenderList& list, double* stepMs, double* frameMs) {
    backend->advance(Engine::STEP_SIZE);
    audio->advance(Engine::STEP_SIZE);
    platform::Application& app = ApplicationMain::app();
    platform::Stage& stage = app.stage();
    platform::AudioDevice::current().dispatchEvents();
    const auto t0 = benchsupport::Clock::now();
    stage.broadcastEnterFrame();
    const auto t1 = benchsupport::Clock::now();
    list.reset(stage.stageWidth(), stage.stageHeight(), stage.color);
    platform::RenderBuilder(list).drawObject(stage, platform::Matrix(), 1.0, false);
    const auto t2 = benchsupport::Clock::now();
    if (stepMs) *stepMs = benchsupport::ms(t0, t1);
    if (frameMs) *frameMs = benchsupport::ms(t0, t2);
}

bool inScene(int id) {
    Engine* e = Engine::engine.get();
    return e && e->scene && e->scene->ID == id && !e->leave && !e->isTransitioning();
}

/// Goes to a scene as a script would, once any running transition is over; whether it got there.
bool enterScene(platform::RenderList& list, int id) {
    for (int i = 0; i < 1000 && Engine::engine->isTransitioning(); ++i) frame(list, nullptr, nullptr);
    Engine::engine->switchScene(id, nullptr, nullptr);
    for (int i = 0; i < 1000 && !inScene(id); ++i) frame(list, nullptr, nullptr);
    return inScene(id);
}

std::vector<ActorRef> liveOfType(int typeID) {
    std::vector<ActorRef> out;
    auto data = plindex::Data::get();
    auto type = data ? data->resource<plindex::ActorType>(typeID) : nullptr;
    if (!type) return out;
    const core::Ref<core::Array> list = Engine::engine->getActorsOfType(type);
    for (const core::Value& v : list->items)
        if (auto a = v.as<plindex::Actor>(); a && a->isAlive()) out.push_back(a);
    return out;
}

/// The live actor of the type (the scene's, when it places one), else a new one; put at (x, y).
ActorRef placeActor(int typeID, double x, double y) {
    auto live = liveOfType(typeID);
    ActorRef a = live.empty() ? plindex::Script::createRecycledActor(plindex::Script::getActorType(typeID), x, y,
                                                                     plindex::Script::MIDDLE)
                              : live.front();
    if (a) {
        a->setX(x, true, true);
        a->setY(y, true, true);
    }
    return a;
}

void holdPlayer(const Case& c) {
    if (ActorRef p = placeActor(kPlayerType, c.playerX, c.playerY)) {
        p->setIgnoreGravity(true);
        p->setXVelocity(0);
        p->setYVelocity(0);
    }
}

/// The compiled scene placing the most actors, and how many it places.
std::pair<int, int> busiestRoom() {
    std::pair<int, int> best{-1, -1};
    for (const auto& entry : std::filesystem::directory_iterator("assets/data")) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("scene-", 0) != 0 || entry.path().extension() != ".xml") continue;
        std::ifstream in(entry.path());
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        int count = 0;
        for (size_t at = text.find("<actor "); at != std::string::npos; at = text.find("<actor ", at + 1)) ++count;
        const int id = std::atoi(name.c_str() + 6);
        if (count > best.second) best = {id, count};
    }
    return best;
}

const char* mark(bool ok) { return ok ? "ok" : "OVER"; }

bool run(const Case& c, int steps, platform::RenderList& list) {
    if (c.bossesKilled >= 0) Engine::engine->setGameAttribute("Bosses Killed", core::Value(c.bossesKilled));
    if (!enterScene(list, c.scene)) {
        std::printf("%s: never reached scene %d\n", c.what.c_str(), c.scene);
        return false;
    }
    if (c.bossType >= 0) placeActor(c.bossType, c.bossX, c.bossY);
    // Counts the game steps the scene runs, so a frame that ran none is seen.
    auto gameSteps = std::make_shared<long>(0);
    Engine::engine->whenUpdatedListeners->push(
        core::Value(core::Closure::make([gameSteps](std::span<const core::Value>) {
            ++*gameSteps;
            return core::Value();
        })));
    // Settle in: the arena sees the player past its threshold and starts the fight.
    for (int i = 0; i < 120; ++i) {
        holdPlayer(c);
        frame(list, nullptr, nullptr);
    }
    const long stepsBefore = *gameSteps;
    std::vector<double> step, whole;
    step.reserve(steps), whole.reserve(steps);
    for (int i = 0; i < steps; ++i) {
        holdPlayer(c);
        double s = 0, f = 0;
        frame(list, &s, &f);
        step.push_back(s);
        whole.push_back(f);
    }
    std::string active;
    if (c.bossType >= 0) {
        auto bosses = liveOfType(c.bossType);
        const core::Value v = bosses.empty() ? core::Value() : bosses.front()->getActorValue("Active");
        active = bosses.empty() ? ", boss gone" : (v.isBool() && v.rawBool() ? ", fight on" : ", fight NOT started");
    }
    const auto s = benchsupport::summarize(step), f = benchsupport::summarize(whole);
    std::printf("%s (scene %d \"%s\", %zu live actors at the end%s), %ld game steps in %d frames\n",
                c.what.c_str(), c.scene,
                Engine::engine->scene->name.c_str(), [] {
                    size_t n = 0;
                    if (Engine::engine->actorTables.allActors)
                        Engine::engine->actorTables.allActors->forEach(
                            [&](int32_t, const core::Ref<plindex::Actor>& a) { n += a && a->isAlive(); });
                    return n;
                }(),
                active.c_str(), *gameSteps - stepsBefore, steps);
    std::printf("  step   median %7.4f ms (%5.2f%%)  p99 %7.4f ms (%5.2f%%)  worst %7.4f ms (%5.2f%%)  aim < %.2f ms: "
                "median %s, p99 %s, worst %s\n",
                s.median, 100 * s.median / kFrameMs, s.p99, 100 * s.p99 / kFrameMs, s.max, 100 * s.max / kFrameMs,
                kStepAimMs, mark(s.median < kStepAimMs), mark(s.p99 < kStepAimMs), mark(s.max < kStepAimMs));
    std::printf("  frame  median %7.4f ms           p99 %7.4f ms           worst %7.4f ms           aim < %.2f ms: "
                "median %s, p99 %s, worst %s\n",
                f.median, f.p99, f.max, kFrameAimMs, mark(f.median < kFrameAimMs), mark(f.p99 < kFrameAimMs), mark(f.max < kFrameAimMs));
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const int steps = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1000;
    if (!std::filesystem::exists("assets/data/game.xml")) {
        std::fprintf(stderr, "no compiled content in assets/ (run from the build folder)\n");
        return 1;
    }
    core::Registry::boot();
    std::string saves = (std::filesystem::temp_directory_path() / "vostrik-bench-XXXXXX").string();
    if (!mkdtemp(saves.data())) {
        std::fprintf(stderr, "no temporary save folder\n");
        return 1;
    }
    platform::SharedObject::setFolder(saves);
    std::mt19937_64 random(1);
    Engine::random = [&random] { return double(random() >> 11) * 0x1.0p-53; };
    audio = std::make_shared<platform::NullAudioDevice>();
    ApplicationMain::makeAudioDevice = [] { return audio; };
    backend = new platform::HeadlessBackend();
    ApplicationMain::makeBackend = [] { return std::unique_ptr<platform::Backend>(backend); };
    ApplicationMain::contentFolder = std::filesystem::current_path().string();
    ApplicationMain::start();
    bool ok = bool(Engine::engine);
    if (!ok) std::fprintf(stderr, "start-up made no engine\n");

    if (ok) {
        platform::RenderList list;
        const auto [busiest, placed] = busiestRoom();
        std::printf("game step and frame CPU time, headless, release; frame %.1f ms, aims: step < %.2f ms (5%%), "
                    "frame < %.1f ms\n",
                    kFrameMs, kStepAimMs, kFrameAimMs);
        const std::vector<Case> cases = {
            {"busiest room, " + std::to_string(placed) + " actors placed", busiest, -1, 120, 200, -1, 0, 0},
            {"first boss", 29, 0, 61 + 20, 200, 98, 400, 150},
            {"second boss", 38, 1, 300, 101 + 20, 115, 2800, 100},
            {"third boss", 48, 2, 61 + 20, 200, 134, 450, 300},
            {"final boss", 55, 3, 61 + 20, 200, 143, 520, 252},
        };
        for (const Case& c : cases) ok = run(c, steps, list) && ok;
    }

    if (Engine::engine) Engine::engine->cleanup();
    ApplicationMain::reset();
    scripts::resetRuntime();
    std::error_code ec;
    std::filesystem::remove_all(saves, ec);
    return ok ? 0 : 1;
}

// 2,000 animated actors moving in physics mode 0, 1, 2 and a mix of the three, headless on a
// manual clock: milliseconds per engine step and per frame's draw build, allocations per
// steady-state step and frame, and peak memory.
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "core/Array.h"
#include "core/IntMap.h"
#include "core/StrMap.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneSource.h"
#include "engine/io/AssetLoader.h"
#include "engine/io/Data.h"
#include "engine/models/Scene.h"
#include "engine/models/actor/Actor.h"
#include "engine/models/actor/ActorType.h"
#include "engine/models/actor/Animation.h"
#include "engine/models/actor/Sprite.h"
#include "engine/models/scene/Layer.h"
#include "physics/collision/shapes/P2PolygonShape.h"
#include "physics/dynamics/P2FixtureDef.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Sprite.h"
#include "platform/tween/Tweener.h"

#include "bench/support/CountingNew.h"

using benchsupport::allocations;

using namespace plindex;

namespace {
constexpr int kActors = 2000;
constexpr int kLayer = 1;

class NoAssets : public AssetLoader {
public:
    void loadResources(core::Ref<core::StrMap>) override {}
    void loadScenes(core::Ref<core::IntMap>) override {}
};

class OneScene : public SceneSource {
public:
    core::Ref<Scene> scene = std::make_shared<Scene>(1, "Bench");
    core::Ref<Layer> layer = std::make_shared<Layer>(kLayer, "Actors", 0, 1, 1, 1, "normal", nullptr);
    void beginGame() override {}
    std::vector<int> activeAtlases() override { return {}; }
    core::Ref<Scene> find(int) override { return scene; }
    void load(Scene&) override {}
    void unload(Scene&) override {}
    SceneFacts facts(Scene&) override {
        SceneFacts f;
        f.width = 4000;
        f.height = 4000;
        auto layers = std::make_shared<ObjectTable<RegularLayer>>();
        layers->set(kLayer, layer);
        f.layers = layers;
        return f;
    }
    bool atlasForAllScenes(int) override { return false; }
    void loadAtlas(int) override {}
    void unloadAtlas(int) override {}
    std::vector<std::pair<int, std::string>> groupDefs() override { return {{0, "Actors"}}; }
    void copyGameAttributes(core::StrMap&) override {}
    void createChannels(Engine&, core::Array&) override {}
};

/// A sprite of one looping 4-frame animation (16 x 16 frames, 50 ms each) with a box fixture,
/// and one actor type per physics mode (IDs 10, 11, 12).
void makeGameData() {
    Data::textSource = [](const std::string& path) -> std::string {
        if (path == "assets/data/game.xml")
            return R"(<game name="B" width="480" height="320" awidth="480" aheight="320" scale="1">
                      <collisions/><atlases/><autotileFormats/><groups/><cgroups/><attributes/></game>)";
        if (path == "assets/data/resources.xml") return "<resources/>";
        if (path == "assets/data/scenes.xml") return "<scenes/>";
        return "<behaviors/>";
    };
    Data::loaderFactory = [] { return std::make_shared<NoAssets>(); };
    core::Ref<Data> data = Data::get();
    core::IntTable<AnimationFixture> shapes;
    AnimationFixture box;
    auto poly = std::make_shared<physics::P2PolygonShape>();
    poly->setAsBox(0.8, 0.8);
    box.shape = poly;
    box.def = std::make_shared<physics::P2FixtureDef>();
    box.def->density = 1;
    box.def->shape = poly.get();
    shapes.set(0, box);
    auto anim = Animation::create(1, "run", 5, {}, shapes, true, false, 64, 16, 8, 8, {50, 50, 50, 50}, 4, 4, 1, -1);
    anim->imgData = core::Value(std::make_shared<platform::BitmapData>(64, 16, true, 0xFF808080u));
    auto sprite = std::make_shared<plindex::Sprite>(5, -1, "Runner", 16, 16, 1);
    sprite->animations.set(1, anim);
    data->resources.set(5, sprite);
    for (int mode = 0; mode < 3; ++mode) {
        physics::P2BodyDef def;
        def.type = 2;
        def.mass = 1;
        def.aMass = 1;
        data->resources.set(10 + mode, std::make_shared<ActorType>(10 + mode, -1, "Mode" + std::to_string(mode), 0, 5,
                                                                   nullptr, def, mode, true, true, true));
    }
}

using Clock = std::chrono::steady_clock;
double msSince(Clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

double peakMiB() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_maxrss) / 1024.0;
}

/// modes: the physics mode of actor i is modes[i % count].
void run(const char* label, std::vector<int> modes) {
    int now = 0;
    Engine::resetStatics();
    Engine::timer = [&now] { return now; };
    platform::Tweener::shared().setClock([&now] { return now / 1000.0; });
    setSceneSource(std::make_shared<OneScene>());
    Data::reset();
    makeGameData();
    core::Ref<Engine> e = Engine::create(std::make_shared<platform::Sprite>());
    Engine::SCALE = 1;
    for (int i = 0; i < kActors; ++i) {
        const int mode = modes[size_t(i) % modes.size()];
        core::Ref<Actor> a = e->createActorOfType(Data::instance->resource<ActorType>(10 + mode), 20 + (i % 50) * 8,
                                                  20 + (i / 50) * 8, kLayer);
        // Every actor runs its step on screen or not, and every body stays in the simulation
        // (the world would otherwise leave out the bodies that drift out of view).
        a->makeAlwaysSimulate(true);
        a->setVelocity((i * 37) % 360, 2);
    }

    for (int i = 0; i < 100; ++i) e->update(Engine::STEP_SIZE);  // warm up: tables and pools grow

    const int steps = 1000;
    long a0 = allocations;
    auto t0 = Clock::now();
    for (int i = 0; i < steps; ++i) {
        now += Engine::STEP_SIZE;
        e->update(Engine::STEP_SIZE);
    }
    const double stepMs = msSince(t0) / steps;
    const double stepAllocs = double(allocations - a0) / steps;

    // Draw builds alone: no step is due, so the frame is the per-actor pass (frame refresh,
    // transforms) and the draw; two steps between frames keep frames and positions changing.
    // The first frame is not counted: each sheet's graphics grows its storage on its first redraw.
    const int frames = 1000;
    double drawMs = 0;
    long drawAllocs = 0;
    e->acc = 0;
    e->postUpdate(now);
    for (int i = 0; i < frames; ++i) {
        for (int k = 0; k < 2; ++k) {
            now += Engine::STEP_SIZE;
            e->update(Engine::STEP_SIZE);
        }
        e->acc = 0;
        const long before = allocations;
        const auto f0 = Clock::now();
        e->postUpdate(now);
        drawMs += msSince(f0);
        drawAllocs += allocations - before;
    }
    // The engine's side of the step alone (actor pass, animations, tables): the same steps with
    // the world held still. The rest of the step is the world's.
    const bool noPhysics = Engine::NO_PHYSICS;
    Engine::NO_PHYSICS = true;
    const auto w0 = Clock::now();
    for (int i = 0; i < steps; ++i) {
        now += Engine::STEP_SIZE;
        e->update(Engine::STEP_SIZE);
    }
    const double engineMs = msSince(w0) / steps;
    Engine::NO_PHYSICS = noPhysics;
    std::printf("%-8s %d actors: %7.3f ms per step (world %.3f, engine %.3f), %7.3f ms per draw build, %7.3f ms per "
                "frame (1 step + draw); %.1f allocations per step, %.1f per draw build; peak %.1f MiB\n",
                label, kActors, stepMs, std::max(stepMs - engineMs, 0.0), engineMs, drawMs / frames, stepMs + drawMs / frames,
                stepAllocs, double(drawAllocs) / frames, peakMiB());
    e->cleanup();
    e = nullptr;
    Engine::engine = nullptr;
    Data::reset();
    Animation::allAnimations.clear();
    setSceneSource(nullptr);
    platform::Tweener::shared().clear();
    platform::Tweener::shared().setClock({});
    Engine::resetStatics();
}
}  // namespace

/// bench_actors [case]: every case, or the one named ("mode0", "mode1", "mode2", "mixed"), e.g.
/// to profile it alone.
int main(int argc, char** argv) {
    const std::string only = argc > 1 ? argv[1] : "";
    struct Case {
        const char* name;
        const char* label;
        std::vector<int> modes;
    };
    const Case cases[] = {{"mode0", "mode 0", {0}}, {"mode1", "mode 1", {1}}, {"mode2", "mode 2", {2}},
                          {"mixed", "mixed", {0, 1, 2}}};
    bool ran = false;
    for (const Case& c : cases) {
        if (!only.empty() && only != c.name) continue;
        run(c.label, c.modes);
        ran = true;
    }
    if (!ran) {
        std::fprintf(stderr, "unknown case: %s\n", only.c_str());
        return 2;
    }
    return 0;
}

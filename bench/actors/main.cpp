// 2,000 animated actors moving in physics mode 0, 1, 2 and a mix of the three, headless on a
// manual clock: milliseconds per engine step (and of its world and engine parts, each timed
// alone) and per frame's draw build, allocations per steady-state step and frame, and peak
// memory.
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/io/Data.h"
#include "engine/models/actor/Actor.h"
#include "engine/models/actor/ActorType.h"
#include "engine/models/actor/Animation.h"
#include "engine/models/actor/Sprite.h"
#include "physics/collision/shapes/P2PolygonShape.h"
#include "physics/dynamics/P2FixtureDef.h"
#include "platform/display/BitmapData.h"

#include "bench/support/ActorScene.h"
#include "bench/support/CountingNew.h"
#include "bench/support/Timing.h"

using benchsupport::allocations;
using benchsupport::Clock;
using benchsupport::msSince;

using namespace plindex;

namespace {
constexpr int kActors = 2000;
constexpr int kLayer = benchsupport::ActorScene::LAYER;

/// A sprite of one looping 4-frame animation (16 x 16 frames, 50 ms each) with a box fixture
/// (of the fixtures' default group 3, which collides with itself), and one actor type per physics
/// mode (IDs 10, 11, 12).
void makeGameData() {
    core::Ref<Data> data = benchsupport::emptyGameData(R"(<pair g1="3" g2="3"/>)");
    core::IntTable<AnimationFixture> shapes = benchsupport::boxFixtures();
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

/// modes: the physics mode of actor i is modes[i % count].
void run(const char* label, std::vector<int> modes) {
    benchsupport::ActorEngine bench({{0, "Actors"}}, 0, makeGameData);
    int& now = bench.now;
    core::Ref<Engine> e = bench.engine;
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

    // Steps taken whole alternate with the same steps taken in two parts, each timed on its own:
    // the engine's side (actor pass, animations, tables) with the world held still, then the
    // world's step as the engine takes it (only their order within the step differs). Both kinds
    // thus measure the same stretch of the scene.
    const int steps = 1000;
    const bool noPhysics = Engine::NO_PHYSICS;
    long stepAllocCount = 0;
    double wholeMs = 0, engineMs = 0, worldMs = 0;
    for (int i = 0; i < 2 * steps; ++i) {
        now += Engine::STEP_SIZE;
        if (i % 2 == 0) {
            const long a0 = allocations;
            const auto t0 = Clock::now();
            e->update(Engine::STEP_SIZE);
            wholeMs += msSince(t0);
            stepAllocCount += allocations - a0;
            continue;
        }
        Engine::NO_PHYSICS = true;
        const auto e0 = Clock::now();
        e->update(Engine::STEP_SIZE);
        const auto e1 = Clock::now();
        Engine::NO_PHYSICS = noPhysics;
        e->physicsBridge.followCamera();
        e->physicsBridge.step();
        worldMs += msSince(e1);
        engineMs += benchsupport::ms(e0, e1);
    }
    const double stepMs = wholeMs / steps;
    const double stepAllocs = double(stepAllocCount) / steps;
    engineMs /= steps;
    worldMs /= steps;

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
    std::printf("%-8s %d actors: %7.3f ms per step (world %.3f, engine %.3f, each timed alone), %7.3f ms per draw "
                "build, %7.3f ms per frame (1 step + draw); %.1f allocations per step, %.1f per draw build; peak "
                "%.1f MiB\n",
                label, kActors, stepMs, worldMs, engineMs, drawMs / frames, stepMs + drawMs / frames, stepAllocs,
                double(drawAllocs) / frames, benchsupport::peakMiB());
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

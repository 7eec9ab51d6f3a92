// Scenes on the compiled content, in the program started headless: load time of the largest
// room, time from a room switch request to the first drawn frame of the new room, tile-layer
// draw build time per frame while the view moves, and peak memory. Run from the build folder
// (it reads assets/). Arguments: runs (default 50).
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "app/ApplicationMain.h"
#include "core/Log.h"
#include "core/Registry.h"
#include "core/StrMap.h"
#include "engine/core/Engine.h"
#include "engine/models/Scene.h"
#include "engine/models/scene/Layer.h"
#include "engine/models/scene/TileLayer.h"
#include "engine/models/scene/layers/RegularLayer.h"
#include "platform/app/Application.h"
#include "platform/headless/HeadlessBackend.h"

#include "bench/support/Timing.h"

using namespace plindex;
using benchsupport::Clock;
using benchsupport::ms;
using benchsupport::peakKb;

namespace {

// Measures scene loading, room switching and tile drawing by driving the real application frame by
// frame on a headless backend. After start-up has settled, it loads and unloads a separate scene
// object repeatedly, then alternates between two rooms through the engine, then redraws the
// largest room's tiles at shifting view positions. Each phase collects millisecond samples, which
// are summarized and printed at the end. The frame helper moves the backend's clock before running
// the application's frame, so transitions progress in simulated time while the samples use wall
// time.
void report(const char* what, const std::vector<double>& v) {
    const benchsupport::Summary s = benchsupport::summarize(v);
    std::printf("%-44s median %8.3f ms  p99 %8.3f ms  max %8.3f ms  mean %8.3f ms  (%zu runs)\n", what, s.median,
                s.p99, s.max, s.mean, s.runs);
}

// Not an owner: the application's backend factory wraps this same pointer in a unique_ptr, and the
// pointer is kept here only to advance the clock.
platform::HeadlessBackend* headless = nullptr;

void frame() {
    headless->advance(16);
    ApplicationMain::app().frame();
}

core::Ref<TileLayer> tilesOf(Engine& e) {
    // The cast gives null when the entry is not a Layer, and callers then see no tiles.
    auto l = std::dynamic_pointer_cast<Layer>(e.layerStack.layersByName->get("Tiles").as<RegularLayer>());
    return l ? l->tiles : nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    // atoi yields 0 for text that is not a number, so such an argument, like 0 or a negative one,
    // becomes a single run.
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 50;
    const int largest = 38, other = 31;  // "Boss 2 Fight", five cells; "Spike Pit 1", three
    if (!std::filesystem::exists("assets/data/game.xml")) {
        std::fprintf(stderr, "bench_scene: run it from the build folder (assets/ not found)\n");
        return 1;
    }
    core::setLogSink([](const core::LogLine&) {});
    headless = new platform::HeadlessBackend();
    // The factory hands over ownership of the one existing object, so it can be called only once;
    // a second call would create a second owner.
    ApplicationMain::makeBackend = [] { return std::unique_ptr<platform::Backend>(headless); };
    ApplicationMain::contentFolder = std::filesystem::current_path().string();
    core::Registry::boot();
    ApplicationMain::start();
    Engine& e = *Engine::engine;
    // Lets the opening transition finish so that it is not counted in the first samples; the cap
    // of 100 frames keeps a stuck transition from hanging the program.
    for (int i = 0; i < 100 && e.isTransitioning(); ++i) frame();
    const long beforeKb = peakKb();

    std::vector<double> load;
    auto scene = std::make_shared<Scene>(largest, "bench");
    for (int i = 0; i < runs; ++i) {
        auto t0 = Clock::now();
        scene->load();
        load.push_back(ms(t0, Clock::now()));
        // Unloading falls outside the timed span and makes the next pass load again.
        scene->unload();
    }

    std::vector<double> toFirstFrame;
    for (int i = 0; i < runs; ++i) {
        // Even runs go to scene 38 and odd runs to 31, so each switch after the first leaves the
        // other room.
        const int target = i % 2 ? other : largest;
        auto t0 = Clock::now();
        e.switchScene(target, nullptr, nullptr);
        int guard = 0;
        // At least one frame runs before the check. The wait ends once the requested scene is
        // current and its tile layer has counted a draw, or after 50 frames.
        do frame();
        while ((!e.scene || e.scene->ID != target || !tilesOf(e) || tilesOf(e)->draws == 0) && ++guard < 50);
        toFirstFrame.push_back(ms(t0, Clock::now()));
        // The rest of the transition is played out untimed, so the next request starts from a
        // settled room.
        for (int k = 0; k < 100 && e.isTransitioning(); ++k) frame();
    }

    // The largest room's tile layer redrawn for a view sweeping across the room.
    e.switchScene(largest, nullptr, nullptr);
    for (int k = 0; k < 100 && (!e.scene || e.scene->ID != largest || e.isTransitioning()); ++k) frame();
    core::Ref<TileLayer> tiles = tilesOf(e);
    std::vector<double> draw;
    int cells = 0;
    const int steps = std::max(200, runs * 10);
    const double span = Engine::sceneWidth * Engine::SCALE - Engine::screenWidth * Engine::SCALE;
    for (int i = 0; i < steps; ++i) {
        // The view offset is negative because the content moves left as the view moves right. With
        // 500 steps, step 250 sits at half the span, and the last step stops just short of the
        // full span.
        const int vx = -int(span * i / steps);
        auto t0 = Clock::now();
        tiles->draw(vx, 0);
        draw.push_back(ms(t0, Clock::now()));
        // Keeps the largest cell count of the sweep for the report's label.
        cells = std::max(cells, tiles->drawnCells);
    }

    std::printf("bench_scene: compiled content, image set %s (scale %g), screen %d x %d\n", Engine::IMG_BASE.c_str(),
                Engine::SCALE, Engine::screenWidth, Engine::screenHeight);
    std::printf("largest room: scene %d, %d x %d pixels, %d x %d tiles\n", largest, Engine::sceneWidth,
                Engine::sceneHeight, tiles->numCols, tiles->numRows);
    report("load (scene file + tile-layer file)", load);
    report("switch request to first drawn frame", toFirstFrame);
    char what[64];
    std::snprintf(what, sizeof what, "tile draw build per frame (%d cells)", cells);
    report(what, draw);
    std::printf("peak memory: %ld KB (after start-up: %ld KB)\n", peakKb(), beforeKb);
    return 0;
}

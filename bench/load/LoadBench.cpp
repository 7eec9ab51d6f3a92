// Start-up data and atlas loading on the compiled content set: time to read the four data files
// into the game model and every resource, time to load and release one atlas, and peak memory.
// Run from the build folder (it reads assets/).
#include <algorithm>
#include <cstdio>
#include <vector>

#include "core/Log.h"
#include "core/Registry.h"
#include "engine/core/Engine.h"
#include "engine/io/Data.h"
#include "engine/models/Atlas.h"
#include "engine/models/Font.h"
#include "engine/models/GameModel.h"

#include "bench/support/Timing.h"

using namespace plindex;
using benchsupport::Clock;
using benchsupport::ms;
using benchsupport::peakKb;

namespace {

void report(const char* what, const std::vector<double>& v) {
    const benchsupport::Summary s = benchsupport::summarize(v);
    std::printf("%-34s median %8.3f ms  min %8.3f ms  mean %8.3f ms  (%zu runs)\n", what, s.median, s.min, s.mean,
                s.runs);
}

}  // namespace

int main(int argc, char** argv) {
    int runs = argc > 1 ? std::atoi(argv[1]) : 50;
    int atlas = argc > 2 ? std::atoi(argv[2]) : 1;
    core::Registry::boot();
    core::setLogSink([](const core::LogLine&) {});
    Engine::SCALE = 2;
    Engine::IMG_BASE = "2x";
    long before = peakKb();

    std::vector<double> startup, load, unload, reload;
    for (int i = 0; i < runs; ++i) {
        Data::reset();
        Font::defaultFont.reset();
        auto t0 = Clock::now();
        auto d = Data::get();
        GameModel::get()->loadScenes();
        auto t1 = Clock::now();
        d->loadAtlas(atlas);
        auto t2 = Clock::now();
        d->unloadAtlas(atlas);
        auto t3 = Clock::now();
        d->loadAtlas(atlas);
        auto t4 = Clock::now();
        startup.push_back(ms(t0, t1));
        load.push_back(ms(t1, t2));
        unload.push_back(ms(t2, t3));
        reload.push_back(ms(t3, t4));
    }
    std::printf("bench_load: compiled content, image set 2x, atlas %d\n", atlas);
    report("start-up data (Data.get + scenes)", startup);
    report("load atlas (preloaded images)", load);
    report("unload atlas", unload);
    report("load atlas again (images from disk)", reload);
    std::printf("peak memory: %ld KB (before loading: %ld KB)\n", peakKb(), before);
    return 0;
}

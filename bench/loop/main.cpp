// The engine's own cost per game step and per frame on an empty scene, with 0 and with 1,000
// when-updated listeners, on a manual clock (65 frames per second of game time).
#include <cstdio>
#include <map>

#include "core/Array.h"
#include "core/Closure.h"
#include "core/IntMap.h"
#include "core/Registry.h"
#include "core/StrMap.h"
#include "engine/core/Engine.h"
#include "platform/tween/Tweener.h"
#include "engine/core/SceneSource.h"
#include "engine/models/Scene.h"
#include "bench/support/EmptyScenes.h"
#include "bench/support/ManualClock.h"
#include "bench/support/Timing.h"

using namespace plindex;

namespace {
using benchsupport::EmptyScenes;

using benchsupport::Clock;
using benchsupport::msSince;

void run(int listeners) {
    benchsupport::ManualClock clock(std::make_shared<EmptyScenes>());
    int& now = clock.now;
    core::Ref<Engine> e = Engine::create(nullptr);
    long calls = 0;
    for (int i = 0; i < listeners; ++i)
        e->whenUpdatedListeners->push(core::Value(core::Closure::make([&calls](std::span<const core::Value>) {
            ++calls;
            return core::Value();
        })));

    // Steps alone.
    const int steps = 200000 / (1 + listeners / 50);
    auto t0 = Clock::now();
    for (int i = 0; i < steps; ++i) e->update(Engine::STEP_SIZE);
    const double perStepUs = msSince(t0) * 1000.0 / steps;

    // Whole frames: 65 per second of game time, so one or two steps each.
    const int frames = 100000 / (1 + listeners / 50);
    double gameMs = 0;
    t0 = Clock::now();
    for (int i = 0; i < frames; ++i) {
        gameMs += 1000.0 / 65.0;
        now = int(gameMs);
        e->onUpdate(core::Value());
    }
    const double perFrameUs = msSince(t0) * 1000.0 / frames;
    std::printf("when-updated listeners %5d: %8.3f us per step, %8.3f us per frame (%ld listener calls)\n",
                listeners, perStepUs, perFrameUs, calls);
}
}  // namespace

int main() {
    core::Registry::boot();
    run(0);
    run(1000);
    return 0;
}

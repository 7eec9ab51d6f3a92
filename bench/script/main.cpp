// The cost of the script interface: a static called by name (through a closure read once, and
// looked up on every call), a script field read and written by name (cached and not), and one
// game step with 1,000 behaviours' when-updated listeners. Heap allocations are counted too.
#include <chrono>
#include <cstdio>
#include <vector>

#include "core/Array.h"
#include "core/Closure.h"
#include "core/MemberRef.h"
#include "core/Registry.h"
#include "core/StrMap.h"
#include "engine/behavior/Behavior.h"
#include "engine/behavior/BehaviorManager.h"
#include "engine/behavior/Script.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneSource.h"
#include "engine/models/Scene.h"
#include "platform/tween/Tweener.h"

#include "bench/support/CountingNew.h"
#include "bench/support/EmptyScenes.h"
#include "bench/support/ManualClock.h"

using namespace plindex;

namespace bench {

/// A scene behaviour with one attribute that counts its steps.
class Stepper : public SceneScript {
    VOSTRIK_CLASS(Stepper)
    Stepper(int, core::Value) { mapNames({{"Speed", "_Speed"}}); }
    // The constructor maps the name "Speed" to this field; the registry knows it as "_Speed". The
    // benchmarks use both names.
    double _Speed = 1;
    long steps = 0;
    // The closure is bound to this script, so each Stepper that is initialized contributes its own
    // listener to the game step.
    void init() override { addWhenUpdatedListener(nullptr, core::closure(this, &Stepper::onStep)); }
    void onStep(double, const core::Value&) {
        // A call that reaches a disabled behaviour still pays for the dispatch and this check but
        // leaves the count unchanged.
        if (wrapper->enabled) ++steps;
    }
    // Must stay registered under this exact name, since the message benchmark sends it as a
    // string.
    double _customEvent_Speed() { return _Speed; }
};

// The behaviours created in main name their script by this string, and the registered constructor
// takes the same int and Value as the class.
VOSTRIK_REGISTER(Stepper, "bench.Stepper", "com.plindex.behavior.SceneScript") {
    c.constructor<int, core::Value>()
        .field("_Speed", &Stepper::_Speed)
        .method<&Stepper::_customEvent_Speed>("_customEvent_Speed");
}

using benchsupport::EmptyScenes;
using benchsupport::allocations;

using Clock = std::chrono::steady_clock;

/// Runs f n times; prints ns per run and heap allocations per run.
template <class F>
void measure(const char* what, long n, F&& f) {
    // The warm-up has the same side effects as the timed runs: with n = 20,000, f is called 2,000
    // times here and 22,000 times in all.
    for (long i = 0; i < n / 10; ++i) f();  // warm up
    // Read after the warm-up, so one-time allocations made there do not count, and before the
    // clock starts, so the read is not timed.
    const long before = allocations.load();
    const auto t0 = Clock::now();
    for (long i = 0; i < n; ++i) f();
    const double ns = std::chrono::duration<double, std::nano>(Clock::now() - t0).count() / double(n);
    // An average, so it can be fractional: 10,000 allocations over 20,000 runs print as 0.50.
    const double allocs = double(allocations.load() - before) / double(n);
    std::printf("%-52s %10.1f ns  %6.2f allocations\n", what, ns, allocs);
}

}  // namespace bench

int main() {
    using namespace bench;
    core::Registry::boot();
    // Has to precede Engine::create, because its constructor resets the engine's statics and
    // installs the timer and scene source.
    benchsupport::ManualClock clock(std::make_shared<EmptyScenes>());
    core::Ref<Engine> e = Engine::create(nullptr);

    const char* cls = "com.plindex.behavior.Script";
    const core::Value args[] = {core::Value(2.5), core::Value(7)};
    // A view of args, not a copy, so args must outlive every call that uses it.
    const std::span<const core::Value> two(args, 2);
    // Adding each result to a volatile keeps the calls from being optimized away and yields the
    // checksum printed at the end.
    volatile double sink = 0;

    // Fetching the closures here keeps the name lookup out of the first two measurements.
    const core::Value sameAs = core::Registry::getStatic(cls, "sameAs");
    const core::Value randomInt = core::Registry::getStatic(cls, "randomInt");
    measure("static by name, closure read once: sameAs(2.5, 7)", 5'000'000,
            [&] { sink = sink + sameAs.closure()->call(two).toFloat(); });
    measure("static by name, closure read once: randomInt(2.5, 7)", 5'000'000,
            [&] { sink = sink + randomInt.closure()->call(two).toFloat(); });
    // The same call as the first case plus the lookup by class and member name, so the difference
    // between the two is the price of the lookup.
    measure("static by name, looked up per call: sameAs", 2'000'000,
            [&] { sink = sink + core::Registry::callStatic(cls, "sameAs", two).toFloat(); });
    measure("direct call: Script::sameAs", 20'000'000, [&] { sink = sink + Script::sameAs(args[0], args[1]); });

    // Built directly instead of through a Behavior; only its field is used, and init() is not
    // called here.
    auto script = std::make_shared<Stepper>(0, core::Value());
    core::MemberRef speed("_Speed");
    const core::Value value(3.5);
    measure("script field read by name, cached", 10'000'000, [&] { sink = sink + speed.get(*script).toFloat(); });
    measure("script field write by name, cached", 10'000'000, [&] { speed.set(*script, value); });
    measure("script field read by name, looked up", 5'000'000,
            [&] { sink = sink + core::Registry::get(*script, "_Speed").toFloat(); });

    // 1,000 scene behaviours, each with its step listener.
    for (int i = 0; i < 1000; ++i)
        e->behaviors->add(std::make_shared<Behavior>(core::Value(e), core::Value(e), 1, "Bench " + std::to_string(i),
                                                     "bench.Stepper", true, false, nullptr, "scene", false));
    // Comes after all 1,000 behaviours are added and before the timing, as the step benchmark
    // relies on the listeners that init() adds.
    e->behaviors->initScripts();
    measure("game step with 1,000 behaviours' listeners", 20'000, [&] { e->update(Engine::STEP_SIZE); });
    // Passes two names, the behaviour's and the attribute's, unlike the field cases above, which
    // start from the script object.
    measure("attribute read through the scene's manager", 2'000'000,
            [&] { sink = sink + e->getValue("Bench 0", "Speed").toFloat(); });
    measure("message to one behaviour (say) with no arguments", 2'000'000,
            [&] { sink = sink + e->say("Bench 0", "_customEvent_Speed", nullptr).toFloat(); });
    // The behaviours are disabled but not removed here, so the next case shows what idle listeners
    // cost.
    for (int i = 0; i < 1000; ++i) e->behaviors->disableBehavior("Bench " + std::to_string(i));
    measure("game step, 1,000 listeners of disabled behaviours", 20'000, [&] { e->update(Engine::STEP_SIZE); });
    std::printf("(checksum %.0f, steps of the first script %ld)\n", double(sink),
                std::dynamic_pointer_cast<Stepper>(e->behaviors->find("Bench 0")->script)->steps);
    // The engine is cleaned up and released while the manual clock and scene source are still
    // installed; the clock's destructor takes them away when main returns.
    e->cleanup();
    e = nullptr;
    return 0;
}

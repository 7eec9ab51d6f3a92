// Prints the cost per call of the runtime core's hot operations.
#include <chrono>
#include <cstdio>
#include <functional>

#include "core/Array.h"
#include "core/Closure.h"
#include "core/Listeners.h"
#include "core/Registry.h"

namespace benchrt {

// Times runtime operations one at a time: calling a list of closures, reaching a field by name
// with and without a cached reference, and copying and comparing dynamic values. One registered
// object serves the field cases directly and the listener case through ten closures bound to it.
// Each case is a lambda run by a shared timing loop that prints the mean cost. Results end in a
// volatile or in the object's own state, so the measured work keeps an effect.
class Thing : public core::Object {
    VOSTRIK_CLASS(Thing)
    double x = 0;
    int hits = 0;
    void onUpdate(double elapsed, core::Value list) { hits += elapsed > 0; }
};

VOSTRIK_REGISTER(Thing, "bench.Thing", "") { c.constructor<>().field("x", &Thing::x); }

}  // namespace benchrt

namespace {
volatile long sink;

template <class F>
void measure(const char* what, long n, F&& f) {
    auto t0 = std::chrono::steady_clock::now();
    for (long i = 0; i < n; ++i) f(i);
    auto t1 = std::chrono::steady_clock::now();
    // The loop's own overhead is part of the figure, and n must not be zero. For example, 200000
    // calls taking 0.1 s are 1e8 ns, printed as 500.0 ns per call.
    double ns = std::chrono::duration<double, std::nano>(t1 - t0).count() / double(n);
    std::printf("%-46s %8.1f ns\n", what, ns);
}
}  // namespace

int main() {
    core::Registry::boot();
    auto thing = std::make_shared<benchrt::Thing>();

    auto list = core::Array::make();
    for (int i = 0; i < 10; ++i) list->push(core::Value(core::Closure::bind<&benchrt::Thing::onUpdate>(thing)));
    core::Value listValue(list);
    core::Value args[] = {core::Value(10.0)};
    measure("invoke listener list of 10 closures (per list)", 200000,
            [&](long) { core::invokeListenerList(listValue, args, "Engine", 3985); });

    core::MemberRef x("x");
    measure("cached by-name field read", 5000000, [&](long) { sink = long(x.get(*thing).toFloat()); });
    measure("cached by-name field write", 5000000, [&](long i) { x.set(*thing, core::Value(double(i))); });
    measure("uncached by-name field read", 2000000,
            [&](long) { sink = long(core::Registry::get(*thing, "x").toFloat()); });

    core::Value a(3.5), b{listValue}, c("some text"), d("some text");
    measure("Value copy (number)", 20000000, [&](long) {
        core::Value v = a;
        sink = v.isNumber();
    });
    measure("Value copy (shared array)", 20000000, [&](long) {
        core::Value v = b;
        sink = v.isArray();
    });
    // 3.5 equals no integer, so this times the unequal outcome across the two number kinds.
    measure("Value compare (number vs int)", 20000000, [&](long i) { sink = (a == core::Value(int(i))); });
    measure("Value compare (equal texts)", 20000000, [&](long) { sink = (c == d); });
    std::printf("hits %d\n", thing->hits);
    return 0;
}

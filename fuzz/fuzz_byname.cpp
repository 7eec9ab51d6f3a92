// Fuzz target: the by-name surface, as a careless or hostile script uses it (tests/support/
// ByNameWalk.h). The input drives a walk over the physics classes and the engine classes that
// need no running engine; a script error or a cast error is an expected outcome, anything else
// (a crash, a sanitizer report, a leak, another exception, a hang) is a fault.
//
// BYNAME_WALK_TRACE=1 prints each operation, to cut a finding down to its few calls.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/LiveContainers.h"
#include "core/LiveHandles.h"
#include "core/Registry.h"
#include "engine/Runtime.h"
#include "tests/support/ByNameWalk.h"

namespace {

/// Engine classes that work without a running engine.
bool needsNoEngine(std::string_view name) {
    static constexpr std::string_view kClasses[] = {
        "com.plindex.event.EventMaster",
    };
    for (std::string_view c : kClasses)
        if (c == name) return true;
    return false;
}

const byname::Surface& surface() {
    static const byname::Surface s = byname::Surface::of([](const core::ClassInfo& c) {
        return c.name.rfind("physics.", 0) == 0 || needsNoEngine(c.name);
    });
    return s;
}

/// Ends the run when a handle the input made outlives it: once the input has let go of everything
/// it made, only a cycle keeps one (a world kept through its own holds, with all it holds). The
/// leak checker cannot pin such a leak on its input, because the table of live handles still
/// reaches it until the program ends; so it is told here, against the input that made it.
void requireNothingLeft(size_t handlesBefore) {
    const std::vector<const core::ClassInfo*> left = core::liveNativeHandles();
    if (left.size() <= handlesBefore) return;
    std::map<std::string, int> byClass;
    for (const core::ClassInfo* c : left) ++byClass[c->name];
    std::fprintf(stderr, "==fuzz_byname== the input left %zu handles alive (%zu before it), kept by a cycle:\n",
                 left.size(), handlesBefore);
    for (const auto& [name, count] : byClass) std::fprintf(stderr, "  %d %s\n", count, name.c_str());
    std::abort();
}

}  // namespace

// Every input starts as the ones after it do, from the program's state after a reset (a reset
// makes a few values of the statics anew, which live on to the next).
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    surface();
    plindex::resetRuntime();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    const uint64_t mark = core::containerMark();
    const size_t handlesBefore = core::liveNativeHandles().size();
    {
        byname::Walk<FuzzedDataProvider> walk(in, surface());
        walk.run();
    }
    // What a walk tied into cycles through arrays and maps, and what it wrote into statics, goes
    // with it: every input starts from the program's start, and ends with nothing it made alive.
    core::releaseMadeSince(mark);
    plindex::resetRuntime();
    requireNothingLeft(handlesBefore);
    return 0;
}

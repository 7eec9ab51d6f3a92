// Fuzz target: the by-name surface, as a careless or hostile script uses it (tests/support/
// ByNameWalk.h). The input drives a walk over the physics classes and the engine classes that
// need no running engine; a script error or a cast error is an expected outcome, anything else
// (a crash, a sanitizer report, a leak, another exception, a hang) is a fault.
//
// BYNAME_WALK_TRACE=1 prints each operation, to cut a finding down to its few calls.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/LiveContainers.h"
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    const uint64_t mark = core::containerMark();
    {
        byname::Walk<FuzzedDataProvider> walk(in, surface());
        walk.run();
    }
    // What a walk tied into cycles through arrays and maps, and what it wrote into statics, goes
    // with it: every input starts from the program's start.
    core::releaseMadeSince(mark);
    plindex::resetRuntime();
    return 0;
}

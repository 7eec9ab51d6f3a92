#pragma once
#include <functional>
#include <string>

#include "core/Object.h"

namespace platform {

/// The forced-collection point. Objects are reference counted, so nothing needs tracing; what
/// "collecting" means here is that releases deferred until a safe moment happen now: references
/// handed to `deferRelease` are dropped, then every registered purge hook runs (caches dropping
/// entries nobody else holds). The engine calls `collect` twice per scene load.
class Collector {
public:
    /// Keeps `obj` alive until the next collection.
    static void deferRelease(core::Ref<core::Object> obj);
    /// Adds a hook run at every collection; returns an id for `removeHook`.
    static int addHook(std::function<void()> hook);
    static void removeHook(int id);
    /// Runs the deferred releases and the hooks. Returns the number of references released.
    static size_t collect();
    /// Collections so far.
    static int count();
    /// Drops the deferred references and the hooks and starts the count again.
    static void reset();
};

}  // namespace platform

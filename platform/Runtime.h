#pragma once

namespace platform {

/// Puts the display layer's process-wide state back to how the program starts, then the runtime
/// model's (`core::resetRuntime`): no tweens and the program clock for the tweener, the silent
/// audio device, the local achievements, no asset libraries or caches, the default save folder,
/// no deferred releases or purge hooks. Call it with no application open.
void resetRuntime();

}  // namespace platform

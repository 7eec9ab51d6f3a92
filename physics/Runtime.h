#pragma once

namespace physics {

/// Puts the physics's class-wide state back to how the program starts: counters and identifiers
/// from 0, the vector pool empty, the random sequence from its seed, no collision table, the
/// default switches and locked-change hook. Call it with no world alive.
void resetRuntime();

}  // namespace physics

#pragma once

namespace scripts {

/// Puts the game's settings back to their start values, then everything below
/// (`plindex::resetRuntime`).
void resetRuntime();

}  // namespace scripts

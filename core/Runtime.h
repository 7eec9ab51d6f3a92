#pragma once

namespace core {

/// Puts the runtime model's process-wide state back to how the program starts: log lines go to
/// standard output, no message box is installed, and every registered class's static
/// initialisation runs again. The assert hook stays (the host installs it once).
void resetRuntime();

}  // namespace core

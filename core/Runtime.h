#pragma once

namespace core {

/// Puts the runtime model's process-wide state back to how the program starts: log lines go to
/// standard output, no message box is installed, every registered static of a plain type has
/// its value at boot again and every class's static initialisation runs again. The assert hook
/// stays (the host installs it once).
void resetRuntime();

}  // namespace core

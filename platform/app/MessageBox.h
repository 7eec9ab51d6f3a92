#pragma once
#include <string>

namespace platform {

/// Shows an error box (title, text, one OK button) where a display exists, else writes
/// "title: text" to standard error. Returns true when a box was shown.
bool showErrorBox(const std::string& title, const std::string& text);
/// Makes `core::showMessageBox` (the top-level error report) use `showErrorBox`.
void installMessageBox();

}  // namespace platform

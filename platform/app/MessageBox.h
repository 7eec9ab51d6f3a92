#pragma once
#include <string>

namespace platform {

/// Writes "title: text" to standard error, then shows an error box (title, text, one OK button)
/// where a window has opened in this process (`GLBackend::windowHasOpened`). Returns true when a
/// box was shown.
bool showErrorBox(const std::string& title, const std::string& text);
/// Makes `core::showMessageBox` (the top-level error report) use `showErrorBox`.
void installMessageBox();

}  // namespace platform

#pragma once
#include <functional>
#include <string>

namespace core {

/// Shows a fatal error to the player: a message box titled `title` where a display exists (the
/// platform installs it), else the text on standard error.
using MessageBoxFn = std::function<void(const std::string& title, const std::string& text)>;
void setMessageBox(MessageBoxFn fn);
void showMessageBox(const std::string& title, const std::string& text);

/// Runs `body`; anything that escapes it is logged ("Error:1: " and its text) and shown in a box
/// titled "Error" with its text.
/// Returns 0 when the body returned normally, 1 otherwise.
int runTopLevel(const std::function<void()>& body);

/// Broken invariants (programmer errors) go through one hook; tests turn it into a failure.
using AssertHook = std::function<void(const char* file, int line, const std::string& message)>;
AssertHook setAssertHook(AssertHook hook);
[[noreturn]] void assertFailed(const char* file, int line, const std::string& message);

}  // namespace core

#define VOSTRIK_ASSERT(cond, msg)                                        \
    do {                                                                 \
        if (!(cond)) ::core::assertFailed(__FILE__, __LINE__, (msg));    \
    } while (0)

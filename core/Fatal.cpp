#include "core/Fatal.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <stdexcept>

#include "core/Log.h"

namespace core {
namespace {
MessageBoxFn& box() {
    static MessageBoxFn f;
    return f;
}
AssertHook& hook() {
    static AssertHook h;
    return h;
}
}  // namespace

void setMessageBox(MessageBoxFn fn) { box() = std::move(fn); }

void showMessageBox(const std::string& title, const std::string& text) {
    if (box()) box()(title, text);
    else std::fprintf(stderr, "%s: %s\n", title.c_str(), text.c_str());
}

int runTopLevel(const std::function<void()>& body) {
    std::string text;
    try {
        body();
        return 0;
    } catch (const std::exception& e) {
        text = e.what();
    } catch (...) {
        text = "Unknown error";
    }
    // The log keeps what the box shows, for whoever reads the log after the box is gone.
    log("Error", 1, text);
    showMessageBox("Error", text);
    return 1;
}

AssertHook setAssertHook(AssertHook h) {
    AssertHook old = std::move(hook());
    hook() = std::move(h);
    return old;
}

void assertFailed(const char* file, int line, const std::string& message) {
    if (hook()) hook()(file, line, message);
    // A hook that returns does not make the broken invariant safe to continue from.
    std::fprintf(stderr, "%s:%d: assertion failed: %s\n", file, line, message.c_str());
    std::abort();
}

}  // namespace core

#pragma once
// The GL window driven by a test, as the headless back end is: a clock that moves only when told
// to, and input only from what the test injects.
#include <algorithm>
#include <cstddef>
#include <vector>

#include "platform/display/InputEvent.h"
#include "platform/gl/GLBackend.h"

namespace testsupport {

/// The GL back end whose clock reads `clock` (milliseconds; a frame loop waiting for its next
/// frame moves it on at once, and nothing else does) and whose own input is dropped but for size
/// changes: the pointer resting over the new window, focus and stray keys never reach the program,
/// so it sees what a headless run with the same injected input sees.
class ManualClockGL : public platform::GLBackend {
public:
    double clock = 0;
    double nowMs() override { return clock; }
    void sleepUntil(double ms) override { clock = std::max(clock, ms); }
    /// Advances the clock by `ms` milliseconds.
    void advance(double ms) { clock += ms; }

    void pollEvents(std::vector<platform::InputEvent>& out) override {
        const size_t own = out.size() + injected_.size();  // the window's events follow the injected ones
        GLBackend::pollEvents(out);
        out.erase(std::remove_if(out.begin() + std::ptrdiff_t(own), out.end(),
                                 [](const platform::InputEvent& e) {
                                     return e.kind != platform::InputEvent::Kind::Resize;
                                 }),
                  out.end());
    }
};

}  // namespace testsupport

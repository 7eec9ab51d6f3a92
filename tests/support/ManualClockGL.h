#pragma once
// The GL window driven by a test, as the headless back end is: a clock that moves only when told
// to, and input only from what the test injects.
#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "platform/app/WindowSettings.h"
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
    /// A screen of this size in pixels when set before the window opens (0: the display's own):
    /// the window opens at that size, the screen reports it, and full screen is the window as it
    /// stands, so the game fits itself to it as to a full screen of that size.
    int screenWidth = 0, screenHeight = 0;

    bool open(const platform::WindowSettings& settings, std::string& error) override {
        platform::WindowSettings s = settings;
        if (ownScreen()) s.width = screenWidth, s.height = screenHeight;
        return GLBackend::open(s, error);
    }
    void screenResolution(int& w, int& h) override {
        if (!ownScreen()) return GLBackend::screenResolution(w, h);
        w = screenWidth, h = screenHeight;
    }
    void setFullScreen(bool on, int& w, int& h) override {
        if (!ownScreen()) return GLBackend::setFullScreen(on, w, h);
        w = screenWidth, h = screenHeight;
    }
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

private:
    bool ownScreen() const { return screenWidth > 0 && screenHeight > 0; }
};

}  // namespace testsupport

#pragma once
// Whether anyone answers a window's full-screen request on its desktop.

struct SDL_Window;

namespace platform {

/// False when the window lives on an X display whose window manager does not take full-screen
/// requests (none running: a kiosk, a bare X session), where the window must cover the screen
/// itself; true everywhere else.
bool fullScreenIsAnswered(SDL_Window* window);

}  // namespace platform

#include "platform/app/MessageBox.h"

#include <SDL.h>

#include <iostream>

#include "core/Fatal.h"
#include "platform/gl/GLBackend.h"

namespace platform {

bool showErrorBox(const std::string& title, const std::string& text) {
    // Standard error first: the text is not lost however the box fares.
    std::cerr << title << ": " << text << std::endl;
    // A box only where a window has opened: where it could not (no display, a display that refused
    // the connection, a video driver that failed), SDL's box is not to be trusted. It was seen to
    // crash there, or to wait for a click on a display the program never showed itself on.
    return GLBackend::windowHasOpened() &&
           SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text.c_str(), SDL_GL_GetCurrentWindow()) == 0;
}

void installMessageBox() {
    core::setMessageBox([](const std::string& t, const std::string& m) { showErrorBox(t, m); });
}

}  // namespace platform

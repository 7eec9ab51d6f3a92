#include "platform/app/MessageBox.h"

#include <SDL.h>

#include <iostream>

#include "core/Fatal.h"
#include "platform/gl/GLBackend.h"

namespace platform {

bool showErrorBox(const std::string& title, const std::string& text) {
    if (GLBackend::displayAvailable() &&
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text.c_str(),
                                 SDL_GL_GetCurrentWindow()) == 0)
        return true;
    std::cerr << title << ": " << text << std::endl;
    return false;
}

void installMessageBox() {
    core::setMessageBox([](const std::string& t, const std::string& m) { showErrorBox(t, m); });
}

}  // namespace platform

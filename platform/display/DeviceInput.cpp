/*
 * Asks SDL for touch devices, reporting none until its video subsystem is initialised, and
 * forwards cursor changes to the current application's backend if there is one.
 */
#include "platform/display/DeviceInput.h"

#include <SDL.h>

#include "platform/app/Application.h"
#include "platform/app/Backend.h"

namespace platform {

std::string DeviceInput::touchInputMode = "touchPoint";

bool DeviceInput::supportsTouchEvents() {
    return SDL_WasInit(SDL_INIT_VIDEO) != 0 && SDL_GetNumTouchDevices() > 0;
}

void DeviceInput::showCursor(bool on) {
    if (Application* app = Application::current()) app->backend().showCursor(on);
}

}  // namespace platform

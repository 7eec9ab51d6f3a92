#include "platform/gl/FullScreenAnswer.h"

#include <SDL.h>
#include <SDL_syswm.h>

#ifdef VOSTRIK_X11
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#endif

namespace platform {

#ifdef VOSTRIK_X11
namespace {

/// The root window's property as a list of 32-bit items of the type; empty when it is not there.
template <class Item>
bool readRootList(Display* display, const char* name, Atom type, Item*& items, unsigned long& count) {
    Atom actualType = 0;
    int format = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    const Atom property = XInternAtom(display, name, True);
    items = nullptr;
    count = 0;
    if (property == 0) return false;  // no client ever named it: no window manager set it
    if (XGetWindowProperty(display, DefaultRootWindow(display), property, 0, 1024, False, type, &actualType,
                           &format, &count, &after, &data) != Success ||
        actualType != type || format != 32 || !data) {
        if (data) XFree(data);
        count = 0;
        return false;
    }
    items = reinterpret_cast<Item*>(data);
    return true;
}

}  // namespace
#endif

bool fullScreenIsAnswered(SDL_Window* window) {
#ifdef VOSTRIK_X11
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return true;
    Display* display = info.info.x11.display;
    // A running window manager names its check window on the root and lists the states it keeps.
    Window* check = nullptr;
    unsigned long checks = 0;
    if (!readRootList(display, "_NET_SUPPORTING_WM_CHECK", XA_WINDOW, check, checks)) return false;
    XFree(check);
    if (checks == 0) return false;
    Atom* supported = nullptr;
    unsigned long count = 0;
    if (!readRootList(display, "_NET_SUPPORTED", XA_ATOM, supported, count)) return false;
    const Atom fullScreen = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", True);
    bool found = false;
    for (unsigned long i = 0; i < count && !found; ++i) found = fullScreen != 0 && supported[i] == fullScreen;
    XFree(supported);
    return found;
#else
    (void)window;
    return true;
#endif
}

}  // namespace platform

#define GL_GLEXT_PROTOTYPES 1
#include "platform/gl/GLBackend.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <map>

#include "core/ScriptError.h"
#include "platform/app/WindowSettings.h"
#include "platform/display/BitmapData.h"
#include "platform/display/GLView.h"
#include "platform/display/RenderList.h"
#include "platform/geom/Matrix.h"
#include "platform/gl/FullScreenAnswer.h"
#include "platform/gl/GLRenderer.h"

namespace platform {

namespace {

// Set once a window has opened; never cleared, as SDL's video stays up for the rest of the process.
std::atomic<bool> glBackendWindowOpened{false};

// SDL's video drivers that open no window anywhere. SDL falls back to one of them when it finds no
// screen; they run only when SDL_VIDEODRIVER asks for them by name.
const char* windowlessDriver() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver) return nullptr;
    for (const char* name : {"offscreen", "dummy", "evdev"}) {
        if (std::strcmp(driver, name) != 0) continue;
        const char* asked = SDL_getenv("SDL_VIDEODRIVER");
        return asked && SDL_strcasestr(asked, name) ? nullptr : name;
    }
    return nullptr;
}

int keyCodeOf(SDL_Keycode k) {
    if (k >= SDLK_a && k <= SDLK_z) return 65 + int(k - SDLK_a);
    if (k >= SDLK_0 && k <= SDLK_9) return 48 + int(k - SDLK_0);
    if (k >= SDLK_F1 && k <= SDLK_F12) return 112 + int(k - SDLK_F1);
    if (k >= SDLK_F13 && k <= SDLK_F15) return 124 + int(k - SDLK_F13);
    if (k >= SDLK_KP_1 && k <= SDLK_KP_9) return 97 + int(k - SDLK_KP_1);
    switch (k) {
        case SDLK_KP_0:
            return 96;
        case SDLK_LEFT:
            return 37;
        case SDLK_UP:
            return 38;
        case SDLK_RIGHT:
            return 39;
        case SDLK_DOWN:
            return 40;
        case SDLK_SPACE:
            return 32;
        case SDLK_RETURN:
            return 13;
        case SDLK_ESCAPE:
            return 27;
        case SDLK_BACKSPACE:
            return 8;
        case SDLK_TAB:
            return 9;
        case SDLK_LSHIFT:
        case SDLK_RSHIFT:
            return 16;
        case SDLK_LCTRL:
        case SDLK_RCTRL:
            return 17;
        case SDLK_LALT:
        case SDLK_RALT:
            return 18;
        case SDLK_LGUI:
        case SDLK_RGUI:
            return 15;
        case SDLK_PAUSE:
            return 19;
        case SDLK_CAPSLOCK:
            return 20;
        case SDLK_PAGEUP:
            return 33;
        case SDLK_PAGEDOWN:
            return 34;
        case SDLK_END:
            return 35;
        case SDLK_HOME:
            return 36;
        case SDLK_INSERT:
            return 45;
        case SDLK_DELETE:
            return 46;
        case SDLK_KP_MULTIPLY:
            return 106;
        case SDLK_KP_PLUS:
            return 107;
        case SDLK_KP_ENTER:
            return 108;
        case SDLK_KP_MINUS:
            return 109;
        case SDLK_KP_PERIOD:
            return 110;
        case SDLK_KP_DIVIDE:
            return 111;
        case SDLK_NUMLOCKCLEAR:
            return 144;
        case SDLK_SEMICOLON:
            return 186;
        case SDLK_EQUALS:
            return 187;
        case SDLK_COMMA:
            return 188;
        case SDLK_MINUS:
            return 189;
        case SDLK_PERIOD:
            return 190;
        case SDLK_SLASH:
            return 191;
        case SDLK_BACKQUOTE:
            return 192;
        case SDLK_LEFTBRACKET:
            return 219;
        case SDLK_BACKSLASH:
            return 220;
        case SDLK_RIGHTBRACKET:
            return 221;
        case SDLK_QUOTE:
            return 222;
        default:
            return 0;
    }
}

}  // namespace

struct GLBackend::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    int width = 0, height = 0;  // window size when not full screen
    bool bordered = true;       // the window's frame when not full screen
    bool covering = false;      // full screen by covering the screen, no one having answered the request
    const RenderList* last = nullptr;
    bool capture = false;
    std::shared_ptr<BitmapData> captured;
    std::map<SDL_JoystickID, SDL_GameController*> controllers;
    std::map<SDL_JoystickID, SDL_Joystick*> joysticks;  // devices SDL knows no controller layout for
    bool sdlStarted = false;
};

GLBackend::GLBackend() : impl_(std::make_unique<Impl>()) {}

GLBackend::~GLBackend() {
    close();
}

void GLBackend::close() {
    if (!impl_) return;
    GLView::setSupported(false);
    if (impl_->context) SDL_GL_MakeCurrent(impl_->window, impl_->context);
    renderer_.reset();
    for (auto& [id, c] : impl_->controllers) SDL_GameControllerClose(c);
    impl_->controllers.clear();
    for (auto& [id, j] : impl_->joysticks) SDL_JoystickClose(j);
    impl_->joysticks.clear();
    if (impl_->context) SDL_GL_DeleteContext(impl_->context);
    if (impl_->window) SDL_DestroyWindow(impl_->window);
    impl_->context = nullptr;
    impl_->window = nullptr;
    // SDL video stays up for the rest of the process: shutting it down unloads the GL driver,
    // and a driver unloaded mid-run cannot be told apart from our own code by leak checkers.
    impl_->sdlStarted = false;
}

bool GLBackend::displayAvailable() {
    const char* d = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    return (d && *d) || (w && *w);
}

bool GLBackend::windowHasOpened() {
    return glBackendWindowOpened.load();
}

bool GLBackend::open(const WindowSettings& s, std::string& error) {
    // Game controllers are not tied to a window: their events reach the game also while another
    // window has the keyboard focus (SDL drops them then by default).
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER) != 0) {
        error = std::string("SDL video could not start: ") + SDL_GetError();
        return false;
    }
    impl_->sdlStarted = true;
    if (const char* windowless = windowlessDriver()) {
        error = std::string("the program needs a display to show its window, and none was found (SDL offers "
                            "only its windowless \"") +
                windowless + "\" video driver); start it in a desktop session or set DISPLAY";
        close();
        return false;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
    if (s.flags & WindowSettings::HARDWARE) SDL_GL_SetAttribute(SDL_GL_ACCELERATED_VISUAL, 1);
    Uint32 wf = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (s.flags & WindowSettings::RESIZABLE) wf |= SDL_WINDOW_RESIZABLE;
    if (s.flags & WindowSettings::BORDERLESS) wf |= SDL_WINDOW_BORDERLESS;
    if (s.flags & WindowSettings::FULLSCREEN) wf |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    impl_->window = SDL_CreateWindow(s.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, s.width,
                                     s.height, wf);
    if (!impl_->window && (s.flags & WindowSettings::HARDWARE)) {
        // No accelerated visual: try again with whatever the driver offers.
        SDL_GL_SetAttribute(SDL_GL_ACCELERATED_VISUAL, 0);
        impl_->window = SDL_CreateWindow(s.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                         s.width, s.height, wf);
    }
    if (!impl_->window) {
        error = std::string("the window could not be created: ") + SDL_GetError();
        close();
        return false;
    }
    impl_->context = SDL_GL_CreateContext(impl_->window);
    if (!impl_->context) {
        error = std::string("no OpenGL 3.3 core context: ") + SDL_GetError();
        close();
        return false;
    }
    SDL_GL_MakeCurrent(impl_->window, impl_->context);
    SDL_GL_SetSwapInterval((s.flags & WindowSettings::VSYNC) ? 1 : 0);
    impl_->width = s.width;
    impl_->height = s.height;
    impl_->bordered = !(s.flags & WindowSettings::BORDERLESS);
    try {
        renderer_ = std::make_unique<GLRenderer>();
    } catch (const core::ScriptError& e) {
        error = e.what();
        close();
        return false;
    }
    GLView::setSupported((s.flags & WindowSettings::SHADERS) != 0);
    glBackendWindowOpened = true;
    return true;
}

void GLBackend::pollEvents(std::vector<InputEvent>& out) {
    Backend::pollEvents(out);
    SDL_Event ev;
    int w = 0, h = 0;
    if (impl_->window) SDL_GetWindowSize(impl_->window, &w, &h);
    auto mods = [](InputEvent& e, Uint16 m) {
        e.shift = (m & KMOD_SHIFT) != 0;
        e.ctrl = (m & KMOD_CTRL) != 0;
        e.alt = (m & KMOD_ALT) != 0;
    };
    while (SDL_PollEvent(&ev)) {
        InputEvent e;
        switch (ev.type) {
            case SDL_QUIT:
                e.kind = InputEvent::Kind::Quit;
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                SDL_Keycode k = ev.key.keysym.sym;
                int ch = (k >= 32 && k < 127) ? int(k) : 0;
                bool upper = ((ev.key.keysym.mod & KMOD_SHIFT) != 0) != ((ev.key.keysym.mod & KMOD_CAPS) != 0);
                if (ch >= 'a' && ch <= 'z' && upper) ch -= 'a' - 'A';
                e = InputEvent::key(ev.type == SDL_KEYDOWN, keyCodeOf(k), ch);
                mods(e, ev.key.keysym.mod);
                break;
            }
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                if (ev.button.which == SDL_TOUCH_MOUSEID) continue;
                int b = ev.button.button == SDL_BUTTON_RIGHT    ? 2
                        : ev.button.button == SDL_BUTTON_MIDDLE ? 1
                                                                : 0;
                e = InputEvent::mouse(
                    ev.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Kind::MouseDown : InputEvent::Kind::MouseUp,
                    ev.button.x, ev.button.y, b);
                break;
            }
            case SDL_MOUSEMOTION:
                if (ev.motion.which == SDL_TOUCH_MOUSEID) continue;
                e = InputEvent::mouse(InputEvent::Kind::MouseMove, ev.motion.x, ev.motion.y);
                break;
            case SDL_MOUSEWHEEL: {
                int mx = 0, my = 0;
                SDL_GetMouseState(&mx, &my);
                e = InputEvent::mouse(InputEvent::Kind::MouseWheel, mx, my);
                e.delta = ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -ev.wheel.y : ev.wheel.y;
                break;
            }
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP:
                e.kind = ev.type == SDL_FINGERDOWN ? InputEvent::Kind::TouchBegin
                         : ev.type == SDL_FINGERUP ? InputEvent::Kind::TouchEnd
                                                   : InputEvent::Kind::TouchMove;
                e.code = int(ev.tfinger.fingerId);
                e.x = ev.tfinger.x * w;
                e.y = ev.tfinger.y * h;
                break;
            case SDL_CONTROLLERDEVICEADDED: {
                if (SDL_GameController* c = SDL_GameControllerOpen(ev.cdevice.which)) {
                    SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
                    if (impl_->controllers.count(id))
                        SDL_GameControllerClose(c);
                    else
                        impl_->controllers[id] = c;
                }
                continue;
            }
            case SDL_CONTROLLERDEVICEREMOVED: {
                auto it = impl_->controllers.find(ev.cdevice.which);
                if (it != impl_->controllers.end()) {
                    SDL_GameControllerClose(it->second);
                    impl_->controllers.erase(it);
                }
                continue;
            }
            case SDL_CONTROLLERAXISMOTION: {
                e.kind = InputEvent::Kind::AxisMove;
                e.device = int(ev.caxis.which);
                auto it = impl_->controllers.find(ev.caxis.which);
                for (int a = 0; a < SDL_CONTROLLER_AXIS_MAX; ++a) {
                    Sint16 v = it != impl_->controllers.end()
                                   ? SDL_GameControllerGetAxis(it->second, SDL_GameControllerAxis(a))
                                   : (a == ev.caxis.axis ? ev.caxis.value : 0);
                    e.axis.push_back(v < 0 ? v / 32768.0 : v / 32767.0);
                }
                break;
            }
            case SDL_CONTROLLERBUTTONDOWN:
            case SDL_CONTROLLERBUTTONUP:
                e.kind = ev.type == SDL_CONTROLLERBUTTONDOWN ? InputEvent::Kind::ButtonDown
                                                             : InputEvent::Kind::ButtonUp;
                e.device = int(ev.cbutton.which);
                e.code = ev.cbutton.button;
                break;
            case SDL_JOYDEVICEADDED: {
                // Plain joysticks (no controller layout) report through the joystick events.
                if (SDL_IsGameController(ev.jdevice.which)) continue;
                if (SDL_Joystick* j = SDL_JoystickOpen(ev.jdevice.which)) {
                    SDL_JoystickID id = SDL_JoystickInstanceID(j);
                    if (impl_->joysticks.count(id))
                        SDL_JoystickClose(j);
                    else
                        impl_->joysticks[id] = j;
                }
                continue;
            }
            case SDL_JOYDEVICEREMOVED: {
                auto it = impl_->joysticks.find(ev.jdevice.which);
                if (it != impl_->joysticks.end()) {
                    SDL_JoystickClose(it->second);
                    impl_->joysticks.erase(it);
                }
                continue;
            }
            case SDL_JOYAXISMOTION: {
                auto it = impl_->joysticks.find(ev.jaxis.which);
                if (it == impl_->joysticks.end()) continue;  // a controller: reported above
                e.kind = InputEvent::Kind::AxisMove;
                e.device = int(ev.jaxis.which);
                for (int a = 0, n = SDL_JoystickNumAxes(it->second); a < n; ++a) {
                    Sint16 v = SDL_JoystickGetAxis(it->second, a);
                    e.axis.push_back(v < 0 ? v / 32768.0 : v / 32767.0);
                }
                break;
            }
            case SDL_JOYBUTTONDOWN:
            case SDL_JOYBUTTONUP:
                if (!impl_->joysticks.count(ev.jbutton.which)) continue;
                e.kind =
                    ev.type == SDL_JOYBUTTONDOWN ? InputEvent::Kind::ButtonDown : InputEvent::Kind::ButtonUp;
                e.device = int(ev.jbutton.which);
                e.code = ev.jbutton.button;
                break;
            case SDL_JOYHATMOTION: {
                e.kind = InputEvent::Kind::HatMove;
                e.device = int(ev.jhat.which);
                e.code = ev.jhat.hat;
                Uint8 v = ev.jhat.value;
                e.x = (v & SDL_HAT_LEFT) ? -1 : (v & SDL_HAT_RIGHT) ? 1 : 0;
                e.y = (v & SDL_HAT_UP) ? -1 : (v & SDL_HAT_DOWN) ? 1 : 0;
                break;
            }
            case SDL_JOYBALLMOTION:
                e.kind = InputEvent::Kind::BallMove;
                e.device = int(ev.jball.which);
                e.code = ev.jball.ball;
                e.x = ev.jball.xrel;
                e.y = ev.jball.yrel;
                break;
            case SDL_WINDOWEVENT:
                if (ev.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
                    e.kind = InputEvent::Kind::Activate;
                else if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
                    e.kind = InputEvent::Kind::Deactivate;
                else if (ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    e.kind = InputEvent::Kind::Resize;
                    e.x = w = ev.window.data1;
                    e.y = h = ev.window.data2;
                } else {
                    continue;
                }
                break;
            default:
                continue;
        }
        out.push_back(std::move(e));
    }
}

void GLBackend::present(const RenderList& frame) {
    if (!impl_->window || !renderer_) return;
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(impl_->window, &w, &h);
    renderer_->draw(frame, w, h);
    impl_->last = &frame;
    if (impl_->capture) {
        GLint fb = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &fb);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        impl_->captured = renderer_->readPixels(w, h);
        glBindFramebuffer(GL_FRAMEBUFFER, GLuint(fb));
    }
    SDL_GL_SwapWindow(impl_->window);
}

double GLBackend::nowMs() {
    return double(SDL_GetPerformanceCounter()) * 1000.0 / double(SDL_GetPerformanceFrequency());
}

namespace {
constexpr double kLongestDelayMs = 1e9;
}  // namespace

void GLBackend::sleepUntil(double ms) {
    for (;;) {
        double left = ms - nowMs();
        if (left <= 0) return;
        // Sleep coarsely, then spin the last millisecond for an even frame rhythm. A target past
        // what one delay counts (a frame rate near 0 asks for one) is slept in slices.
        if (left > 2)
            SDL_Delay(Uint32(std::min(left - 1.5, kLongestDelayMs)));
        else
            SDL_Delay(0);
    }
}

void GLBackend::setFullScreen(bool on, int& w, int& h) {
    SDL_Window* window = impl_->window;
    if (!window) return;
    if (on && !fullScreenIsAnswered(window)) {
        // Nobody takes the request (no window manager): SDL would report the screen's size for a
        // window that keeps its own. The window covers the screen itself, without a frame.
        SDL_Rect bounds;
        const int index = SDL_GetWindowDisplayIndex(window);
        if (SDL_GetDisplayBounds(index < 0 ? 0 : index, &bounds) == 0) {
            SDL_SetWindowBordered(window, SDL_FALSE);
            SDL_SetWindowPosition(window, bounds.x, bounds.y);
            SDL_SetWindowSize(window, bounds.w, bounds.h);
            impl_->covering = true;
        }
    } else if (!on && impl_->covering) {
        impl_->covering = false;
        SDL_SetWindowSize(window, impl_->width, impl_->height);
        SDL_SetWindowPosition(window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
        SDL_SetWindowBordered(window, impl_->bordered ? SDL_TRUE : SDL_FALSE);
    } else {
        SDL_SetWindowFullscreen(window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
        if (!on) SDL_SetWindowSize(window, impl_->width, impl_->height);
    }
    SDL_PumpEvents();
    // The size the window has now; a later answer of the window manager arrives as a resize.
    SDL_GetWindowSize(window, &w, &h);
}

void GLBackend::screenResolution(int& w, int& h) {
    SDL_DisplayMode mode;
    int index = impl_->window ? SDL_GetWindowDisplayIndex(impl_->window) : 0;
    if (SDL_GetDesktopDisplayMode(index < 0 ? 0 : index, &mode) == 0) {
        w = mode.w;
        h = mode.h;
    } else {
        w = impl_->width;
        h = impl_->height;
    }
}

double GLBackend::screenDPI() {
    float ddpi = 0;
    int index = impl_->window ? SDL_GetWindowDisplayIndex(impl_->window) : 0;
    if (SDL_GetDisplayDPI(index < 0 ? 0 : index, &ddpi, nullptr, nullptr) == 0 && ddpi > 0) return ddpi;
    return 96;
}

void GLBackend::setCaptureFrames(bool on) {
    impl_->capture = on;
    if (!on) impl_->captured.reset();
}

std::shared_ptr<BitmapData> GLBackend::screenshot() {
    if (!impl_->window || !renderer_) return std::make_shared<BitmapData>(1, 1, false, 0xFF000000u);
    if (impl_->capture && impl_->captured) return impl_->captured->clone();
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(impl_->window, &w, &h);
    // The back buffer is undefined after a swap: draw the last frame again off screen.
    auto img = std::make_shared<BitmapData>(w, h, false, 0xFF000000u);
    if (impl_->last) {
        RenderList copy = *impl_->last;
        copy.clearBackground = true;
        for (auto& b : copy.batches)
            if (b.kind == DrawBatch::Kind::View) b.count = 0, b.view = nullptr;
        renderer_->drawInto(copy, *img);
    }
    return img;
}

void GLBackend::renderToBitmap(DisplayObject& obj, BitmapData& target, const Matrix* matrix) {
    if (!renderer_) {
        Backend::renderToBitmap(obj, target, matrix);
        return;
    }
    RenderList list;
    list.reset(target.width(), target.height(), 0);
    list.clearBackground = false;
    RenderBuilder b(list);
    b.drawObject(obj, matrix ? *matrix : Matrix(), 1.0, false);
    renderer_->drawInto(list, target);
}

void GLBackend::showCursor(bool on) {
    SDL_ShowCursor(on ? SDL_ENABLE : SDL_DISABLE);
}

}  // namespace platform

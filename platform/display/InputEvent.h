#pragma once
#include <vector>

namespace platform {

/// One raw input event as a back end reads it (or a test injects it), before it becomes a
/// display event on the stage.
struct InputEvent {
    enum class Kind : unsigned char {
        KeyDown,
        KeyUp,
        MouseDown,  ///< code: 0 left, 1 middle, 2 right
        MouseUp,
        MouseMove,
        MouseWheel,  ///< delta: steps, positive away from the user
        TouchBegin,  ///< code: touch point ID
        TouchMove,
        TouchEnd,
        AxisMove,  ///< device, axis (all axes of the device)
        BallMove,
        HatMove,     ///< device, code (hat), x and y each -1, 0 or +1
        ButtonDown,  ///< device, code (button)
        ButtonUp,
        Activate,
        Deactivate,
        Resize,  ///< x, y: new size
        Quit,
    };
    Kind kind = Kind::KeyDown;
    int code = 0;      ///< key code (see `Keyboard`), mouse button, touch ID, controller button or hat
    int charCode = 0;  ///< character of a key press, 0 when none
    double x = 0, y = 0;
    int delta = 0;
    int device = 0;
    bool shift = false, ctrl = false, alt = false;
    std::vector<double> axis;

    static InputEvent key(bool down, int code, int charCode = 0) {
        InputEvent e;
        e.kind = down ? Kind::KeyDown : Kind::KeyUp;
        e.code = code;
        e.charCode = charCode;
        return e;
    }
    static InputEvent mouse(Kind k, double x, double y, int button = 0) {
        InputEvent e;
        e.kind = k;
        e.x = x;
        e.y = y;
        e.code = button;
        return e;
    }
};

}  // namespace platform

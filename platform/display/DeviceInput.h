#pragma once
#include <string>

namespace platform {

/// Device queries of the input side of the display layer: touch support, the accelerometer
/// (none on the desktop) and the mouse cursor.
class DeviceInput {
public:
    /// True when a touch device is present.
    static bool supportsTouchEvents();
    /// How touches are reported: "touchPoint" (the default) or "none".
    static std::string touchInputMode;

    /// True when an accelerometer can be read; false on the desktop, where x, y and z read 0.
    static bool accelerometerSupported() { return false; }
    static double accelerometerX() { return 0; }
    static double accelerometerY() { return 0; }
    static double accelerometerZ() { return 0; }

    /// Shows or hides the mouse cursor over the window.
    static void showCursor(bool on);
};

}  // namespace platform

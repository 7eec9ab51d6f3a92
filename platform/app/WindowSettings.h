#pragma once
#include <cstdint>
#include <string>

namespace platform {

/// What the window is created with.
struct WindowSettings {
    static constexpr int HARDWARE = 8;
    static constexpr int VSYNC = 16;
    static constexpr int RESIZABLE = 4;
    static constexpr int BORDERLESS = 2;
    static constexpr int FULLSCREEN = 1;
    static constexpr int SHADERS = 128;

    int width = 960;  ///< window pixels
    int height = 640;
    double frameRate = 65;    ///< frames per second
    uint32_t background = 0;  ///< 0xRRGGBB
    int flags = HARDWARE | VSYNC | SHADERS;
    std::string title = "Vostrik";
    std::string company;
    std::string file;
    std::string packageName;
    std::string version;
};

}  // namespace platform

#pragma once

namespace physics {

/// Debug-drawing colour: three channels 0..255 packed as 0xRRGGBB.
class P2Color {
public:
    int _r = 0;
    int _g = 0;
    int _b = 0;

    /// Channels given in 0..1 (clamped).
    P2Color(double red = 0.0, double green = 0.0, double blue = 0.0) { set(red, green, blue); }

    void set(double red, double green, double blue);
    double set_r(double value);
    double set_g(double value);
    double set_b(double value);
    /// 0xRRGGBB without alpha.
    int get_color() const { return (_r << 16) | (_g << 8) | _b; }
    int color() const { return get_color(); }
};

}  // namespace physics

#pragma once
#include <cstdint>

#include "core/Class.h"

namespace plindex {

/// A colour as three float channels (1.0 = full intensity, nothing limited), with static helpers
/// on packed 0xRRGGBB colours.
class RGB : public core::Object {
    VOSTRIK_CLASS(RGB)
    RGB(double r = 0, double g = 0, double b = 0) : r(r), g(g), b(b) {}

    void set(double nr, double ng, double nb);
    /// out = this + (target - this) * t per channel; t is not limited.
    void lerp(const core::Ref<RGB>& target, const core::Ref<RGB>& out, double t);
    int32_t getR8() const;
    int32_t getG8() const;
    int32_t getB8() const;
    /// The packed 8-bit channels; nothing masked, so channels outside [0, 1] spill over.
    int32_t get24() const;
    /// Stores three separate 8-bit values (low byte of each).
    void set24(int32_t r8, int32_t g8, int32_t b8);
    core::Ref<RGB> copy(const core::Ref<RGB>& out) const;

    static int32_t getR(int32_t c);
    static int32_t getG(int32_t c);
    static int32_t getB(int32_t c);
    static double getRf(int32_t c);
    static double getGf(int32_t c);
    static double getBf(int32_t c);
    static int32_t setR(int32_t c, int32_t v);
    static int32_t setG(int32_t c, int32_t v);
    static int32_t setB(int32_t c, int32_t v);
    static int32_t setRf(int32_t c, double f);
    static int32_t setGf(int32_t c, double f);
    static int32_t setBf(int32_t c, double f);
    static int32_t setRGBi(int32_t r, int32_t g, int32_t b);
    static int32_t setRGBf(double r, double g, double b);

    static int32_t BLACK, WHITE, RED, GREEN, BLUE, CYAN, MAGENTA, YELLOW;

    double r;
    double g;
    double b;
};

}  // namespace plindex

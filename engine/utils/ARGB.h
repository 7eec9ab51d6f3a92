#pragma once
#include <cstdint>

#include "core/Class.h"

namespace plindex {

/// A colour as four float channels (1.0 = full intensity, nothing limited), with static helpers
/// on packed 0xAARRGGBB colours. The colour matrix fills it with 0..255 values instead.
class ARGB : public core::Object {
    VOSTRIK_CLASS(ARGB)
    ARGB(double a = 0, double r = 0, double g = 0, double b = 0) : a(a), r(r), g(g), b(b) {}

    void set(double na, double nr, double ng, double nb);
    /// out = this + (target - this) * t per channel; note t before out, unlike `RGB::lerp`.
    void lerp(const core::Ref<ARGB>& target, double t, const core::Ref<ARGB>& out);
    int32_t getA8() const;
    int32_t getR8() const;
    int32_t getG8() const;
    int32_t getB8() const;
    /// The packed 8-bit colour channels without alpha; nothing masked.
    int32_t get24() const;
    /// Stores three separate 8-bit values (low byte of each); alpha unchanged.
    void set24(int32_t r8, int32_t g8, int32_t b8);
    /// The packed 8-bit channels with alpha; nothing masked.
    int32_t get32() const;
    void set32(int32_t a8, int32_t r8, int32_t g8, int32_t b8);
    core::Ref<ARGB> copy(const core::Ref<ARGB>& out) const;

    static int32_t getR(int32_t c);
    static int32_t getG(int32_t c);
    static int32_t getB(int32_t c);
    /// The alpha byte, 0..255 (unsigned shift).
    static int32_t getA(int32_t c);
    static double getRf(int32_t c);
    static double getGf(int32_t c);
    static double getBf(int32_t c);
    static double getAf(int32_t c);
    static int32_t setR(int32_t c, int32_t v);
    /// v is not masked: bits above the byte spill into red.
    static int32_t setG(int32_t c, int32_t v);
    /// v is not masked: bits above the byte spill into green and red.
    static int32_t setB(int32_t c, int32_t v);
    static int32_t setA(int32_t c, int32_t v);
    static int32_t setRf(int32_t c, double f);
    static int32_t setGf(int32_t c, double f);
    static int32_t setBf(int32_t c, double f);
    static int32_t setAf(int32_t c, double f);
    static int32_t setARGBi(int32_t a, int32_t r, int32_t g, int32_t b);
    static int32_t setARGBf(double a, double r, double g, double b);
    static int32_t getRGB(int32_t c);
    /// Replaces the colour channels of c, keeping its alpha; r, g, b not masked.
    static int32_t setRGB(int32_t c, int32_t r, int32_t g, int32_t b);
    /// A new colour with the packed channels as fractions.
    static core::Ref<ARGB> toARGB(int32_t c);

    static int32_t BLACK, WHITE, RED, GREEN, BLUE, CYAN, MAGENTA, YELLOW;

    double a;
    double r;
    double g;
    double b;
};

}  // namespace plindex

/*
 * Holds a colour as floating-point channels and converts it to and from 8-bit values through the
 * helpers in `channels`. The static half works on packed integers without any object: getters
 * shift and mask one byte out, and setters return a new integer with one byte replaced. Bit work
 * is done on unsigned values and turned back at the end, so shifts never touch a sign bit.
 */
#include "engine/utils/RGB.h"

#include "core/Registry.h"
#include "engine/utils/ColorChannels.h"

namespace plindex {

using namespace channels;

// These are writable variables, not constants, so an assignment changes the colour for every later
// reader. The top byte is zero in each.
int32_t RGB::BLACK = 0x000000;
int32_t RGB::WHITE = 0xFFFFFF;
int32_t RGB::RED = 0xFF0000;
int32_t RGB::GREEN = 0x00FF00;
int32_t RGB::BLUE = 0x0000FF;
int32_t RGB::CYAN = 0x00FFFF;
int32_t RGB::MAGENTA = 0xFF00FF;
int32_t RGB::YELLOW = 0xFFFF00;

void RGB::set(double nr, double ng, double nb) {
    r = nr;
    g = ng;
    b = nb;
}

void RGB::lerp(const core::Ref<RGB>& target, const core::Ref<RGB>& out, double t) {
    if (!target || !out) return;
    // All six channels are read before the first write, so `out` may be this colour or the target.
    // From 0.2 to 0.6 with t = 0.5 a channel becomes 0.4.
    double tr = target->r, tg = target->g, tb = target->b;
    double sr = r, sg = g, sb = b;
    out->r = sr + (tr - sr) * t;
    out->g = sg + (tg - sg) * t;
    out->b = sb + (tb - sb) * t;
}

int32_t RGB::getR8() const {
    return to8(r);
}
int32_t RGB::getG8() const {
    return to8(g);
}
int32_t RGB::getB8() const {
    return to8(b);
}

int32_t RGB::get24() const {
    // The parts are joined with OR: a green value of 256 would become 0x10000 and set the lowest
    // bit of red.
    return bits((u(to8(r)) << 16) | (u(to8(g)) << 8) | u(to8(b)));
}

void RGB::set24(int32_t r8, int32_t g8, int32_t b8) {
    r = from8(r8);
    g = from8(g8);
    b = from8(b8);
}

// Fills the caller's object and returns that same object; nothing is allocated, and null comes
// back as null.
core::Ref<RGB> RGB::copy(const core::Ref<RGB>& out) const {
    if (out) out->set(r, g, b);
    return out;
}

int32_t RGB::getR(int32_t c) {
    // The mask follows the shift, so bits above red and the copies of a sign bit are dropped:
    // 0x336699 gives 0x33.
    return (c >> 16) & 0xFF;
}
int32_t RGB::getG(int32_t c) {
    return (c >> 8) & 0xFF;
}
int32_t RGB::getB(int32_t c) {
    return c & 0xFF;
}
double RGB::getRf(int32_t c) {
    return getR(c) * K;
}
double RGB::getGf(int32_t c) {
    return getG(c) * K;
}
double RGB::getBf(int32_t c) {
    return getB(c) * K;
}

// Only the low byte of v counts, and the bits above red survive: setR(0x112233, 0x1FF) gives
// 0xFF2233.
int32_t RGB::setR(int32_t c, int32_t v) {
    return bits((u(c) & 0xFF00FFFFu) | ((u(v) << 16) & 0x00FF0000u));
}
int32_t RGB::setG(int32_t c, int32_t v) {
    return bits((u(c) & 0xFFFF00FFu) | ((u(v) << 8) & 0x0000FF00u));
}
int32_t RGB::setB(int32_t c, int32_t v) {
    return bits((u(c) & 0xFFFFFF00u) | (u(v) & 0xFFu));
}
// No mask follows the shift here, so the neighbouring bytes stay intact only as long as `clamp8`
// returns a value from 0 to 255.
int32_t RGB::setRf(int32_t c, double f) {
    return bits((u(c) & 0xFF00FFFFu) | (u(clamp8(f)) << 16));
}
int32_t RGB::setGf(int32_t c, double f) {
    return bits((u(c) & 0xFFFF00FFu) | (u(clamp8(f)) << 8));
}
int32_t RGB::setBf(int32_t c, double f) {
    return bits((u(c) & 0xFFFFFF00u) | u(clamp8(f)));
}

// Each argument is cut to its low byte instead of being limited, so 0x112 for red is stored as
// 0x12. The top byte of the result is zero.
int32_t RGB::setRGBi(int32_t r, int32_t g, int32_t b) {
    return bits(((u(r) & 0xFFu) << 16) | ((u(g) & 0xFFu) << 8) | (u(b) & 0xFFu));
}

int32_t RGB::setRGBf(double r, double g, double b) {
    return bits((u(clamp8(r)) << 16) | (u(clamp8(g)) << 8) | u(clamp8(b)));
}

VOSTRIK_REGISTER(RGB, "com.plindex.utils.RGB", "") {
    c.constructor<double, double, double>()
        .field("r", &RGB::r)
        .field("g", &RGB::g)
        .field("b", &RGB::b)
        .method<&RGB::set>("set")
        .method<&RGB::lerp>("lerp")
        .method<&RGB::getR8>("getR8")
        .method<&RGB::getG8>("getG8")
        .method<&RGB::getB8>("getB8")
        .method<&RGB::get24>("get24")
        .method<&RGB::set24>("set24")
        .method<&RGB::copy>("copy")
        .staticField("BLACK", &RGB::BLACK, false)
        .staticField("WHITE", &RGB::WHITE, false)
        .staticField("RED", &RGB::RED, false)
        .staticField("GREEN", &RGB::GREEN, false)
        .staticField("BLUE", &RGB::BLUE, false)
        .staticField("CYAN", &RGB::CYAN, false)
        .staticField("MAGENTA", &RGB::MAGENTA, false)
        .staticField("YELLOW", &RGB::YELLOW, false)
        .staticMethod<&RGB::getR>("getR")
        .staticMethod<&RGB::getG>("getG")
        .staticMethod<&RGB::getB>("getB")
        .staticMethod<&RGB::getRf>("getRf")
        .staticMethod<&RGB::getGf>("getGf")
        .staticMethod<&RGB::getBf>("getBf")
        .staticMethod<&RGB::setR>("setR")
        .staticMethod<&RGB::setG>("setG")
        .staticMethod<&RGB::setB>("setB")
        .staticMethod<&RGB::setRf>("setRf")
        .staticMethod<&RGB::setGf>("setGf")
        .staticMethod<&RGB::setBf>("setBf")
        .staticMethod<&RGB::setRGBi>("setRGBi")
        .staticMethod<&RGB::setRGBf>("setRGBf");
}

}  // namespace plindex

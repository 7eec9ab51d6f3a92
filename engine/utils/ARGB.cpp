/*
 * Converts colours between an object with four double channels and a packed 32-bit integer that
 * holds alpha in the top byte, then red, green and blue. The instance methods work on the object's
 * own channels, while the static ones take a packed colour and return a new value, so a caller
 * must keep the result. Both kinds share the conversion helpers from `channels`. Masking and
 * clamping differ between the setters, so one can't simply replace another. The registration at
 * the end binds the members to text names.
 */
#include "engine/utils/ARGB.h"

#include "core/Registry.h"
#include "engine/utils/ColorChannels.h"

namespace plindex {

using namespace channels;

// These colours are opaque, with 0xFF in the alpha byte. That sets the sign bit, so as int32_t
// they are negative: RED is -65536.
int32_t ARGB::BLACK = bits(0xFF000000u);
int32_t ARGB::WHITE = bits(0xFFFFFFFFu);
int32_t ARGB::RED = bits(0xFFFF0000u);
int32_t ARGB::GREEN = bits(0xFF00FF00u);
int32_t ARGB::BLUE = bits(0xFF0000FFu);
int32_t ARGB::CYAN = bits(0xFF00FFFFu);
int32_t ARGB::MAGENTA = bits(0xFFFF00FFu);
int32_t ARGB::YELLOW = bits(0xFFFFFF00u);

void ARGB::set(double na, double nr, double ng, double nb) {
    a = na;
    r = nr;
    g = ng;
    b = nb;
}

void ARGB::lerp(const core::Ref<ARGB>& target, double t, const core::Ref<ARGB>& out) {
    if (!target || !out) return;
    // Both colours are read before `out` is written, so `out` may be this object or the target. t
    // isn't limited: from 0.2 to 0.6, t = 0.5 gives 0.4 and t = 1.5 gives 0.8.
    double ta = target->a, tr = target->r, tg = target->g, tb = target->b;
    double sa = a, sr = r, sg = g, sb = b;
    out->a = sa + (ta - sa) * t;
    out->r = sr + (tr - sr) * t;
    out->g = sg + (tg - sg) * t;
    out->b = sb + (tb - sb) * t;
}

int32_t ARGB::getA8() const {
    return to8(a);
}
int32_t ARGB::getR8() const {
    return to8(r);
}
int32_t ARGB::getG8() const {
    return to8(g);
}
int32_t ARGB::getB8() const {
    return to8(b);
}

// The channels are joined with OR, so one that converts to more than a byte changes its neighbour:
// a green of 256 sets the lowest bit of red.
int32_t ARGB::get24() const {
    return bits((u(to8(r)) << 16) | (u(to8(g)) << 8) | u(to8(b)));
}

void ARGB::set24(int32_t r8, int32_t g8, int32_t b8) {
    r = from8(r8);
    g = from8(g8);
    b = from8(b8);
}

int32_t ARGB::get32() const {
    return bits((u(to8(a)) << 24) | (u(to8(r)) << 16) | (u(to8(g)) << 8) | u(to8(b)));
}

void ARGB::set32(int32_t a8, int32_t r8, int32_t g8, int32_t b8) {
    a = from8(a8);
    set24(r8, g8, b8);
}

// Fills the given object and returns that same object; none is created, so a null `out` gives
// null.
core::Ref<ARGB> ARGB::copy(const core::Ref<ARGB>& out) const {
    if (out) out->set(a, r, g, b);
    return out;
}

// The signed shift fills an opaque colour with ones from the left; the mask removes them, so RED
// gives 255.
int32_t ARGB::getR(int32_t c) {
    return (c >> 16) & 0xFF;
}
int32_t ARGB::getG(int32_t c) {
    return (c >> 8) & 0xFF;
}
int32_t ARGB::getB(int32_t c) {
    return c & 0xFF;
}
// Shifting as unsigned brings in zeros, so no mask is needed; a signed shift would turn an alpha
// of 255 into -1.
int32_t ARGB::getA(int32_t c) {
    return int32_t(u(c) >> 24);
}
double ARGB::getRf(int32_t c) {
    return getR(c) * K;
}
double ARGB::getGf(int32_t c) {
    return getG(c) * K;
}
double ARGB::getBf(int32_t c) {
    return getB(c) * K;
}
double ARGB::getAf(int32_t c) {
    return getA(c) * K;
}

// The mask after the shift keeps only the low byte of v: 0x1FF stores 0xFF and alpha stays as it
// was.
int32_t ARGB::setR(int32_t c, int32_t v) {
    return bits((u(c) & 0xFF00FFFFu) | ((u(v) << 16) & 0x00FF0000u));
}
int32_t ARGB::setG(int32_t c, int32_t v) {
    return bits((u(c) & 0xFFFF00FFu) | (u(v) << 8));
}
int32_t ARGB::setB(int32_t c, int32_t v) {
    return bits((u(c) & 0xFFFFFF00u) | u(v));
}
// Bits of v above the byte are shifted out of the word, so this needs no mask.
int32_t ARGB::setA(int32_t c, int32_t v) {
    return bits((u(c) & 0x00FFFFFFu) | (u(v) << 24));
}
// Nothing is masked after the shift, so this and the other three fraction setters rely on `clamp8`
// to return a single byte.
int32_t ARGB::setRf(int32_t c, double f) {
    return bits((u(c) & 0xFF00FFFFu) | (u(clamp8(f)) << 16));
}
int32_t ARGB::setGf(int32_t c, double f) {
    return bits((u(c) & 0xFFFF00FFu) | (u(clamp8(f)) << 8));
}
int32_t ARGB::setBf(int32_t c, double f) {
    return bits((u(c) & 0xFFFFFF00u) | u(clamp8(f)));
}
int32_t ARGB::setAf(int32_t c, double f) {
    return bits((u(c) & 0x00FFFFFFu) | (u(clamp8(f)) << 24));
}

// Keeps the low byte of each argument, so a red of 256 becomes 0 and doesn't reach alpha.
int32_t ARGB::setARGBi(int32_t a, int32_t r, int32_t g, int32_t b) {
    return bits((u(a) << 24) | ((u(r) & 0xFFu) << 16) | ((u(g) & 0xFFu) << 8) | (u(b) & 0xFFu));
}

int32_t ARGB::setARGBf(double a, double r, double g, double b) {
    return bits((u(clamp8(a)) << 24) | (u(clamp8(r)) << 16) | (u(clamp8(g)) << 8) | u(clamp8(b)));
}

// Clears alpha, so the result is never negative: YELLOW gives 0x00FFFF00.
int32_t ARGB::getRGB(int32_t c) {
    return c & 0x00FFFFFF;
}

// Red is shifted twice by 8 and green once: 1, 2, 3 give 0x010203 under the old alpha. A red of
// 256 would set the lowest alpha bit.
int32_t ARGB::setRGB(int32_t c, int32_t r, int32_t g, int32_t b) {
    return bits((u(c) & 0xFF000000u) | (((u(r) << 8) | u(g)) << 8) | u(b));
}

core::Ref<ARGB> ARGB::toARGB(int32_t c) {
    return std::make_shared<ARGB>(getA(c) * K, getR(c) * K, getG(c) * K, getB(c) * K);
}

// The text names stand apart from the member pointers, so renaming a C++ member leaves its
// registered name as it is. The constructor takes alpha first.
VOSTRIK_REGISTER(ARGB, "com.plindex.utils.ARGB", "") {
    c.constructor<double, double, double, double>()
        .field("a", &ARGB::a)
        .field("r", &ARGB::r)
        .field("g", &ARGB::g)
        .field("b", &ARGB::b)
        .method<&ARGB::set>("set")
        .method<&ARGB::lerp>("lerp")
        .method<&ARGB::getA8>("getA8")
        .method<&ARGB::getR8>("getR8")
        .method<&ARGB::getG8>("getG8")
        .method<&ARGB::getB8>("getB8")
        .method<&ARGB::get24>("get24")
        .method<&ARGB::set24>("set24")
        .method<&ARGB::get32>("get32")
        .method<&ARGB::set32>("set32")
        .method<&ARGB::copy>("copy")
        .staticField("BLACK", &ARGB::BLACK, false)
        .staticField("WHITE", &ARGB::WHITE, false)
        .staticField("RED", &ARGB::RED, false)
        .staticField("GREEN", &ARGB::GREEN, false)
        .staticField("BLUE", &ARGB::BLUE, false)
        .staticField("CYAN", &ARGB::CYAN, false)
        .staticField("MAGENTA", &ARGB::MAGENTA, false)
        .staticField("YELLOW", &ARGB::YELLOW, false)
        .staticMethod<&ARGB::getR>("getR")
        .staticMethod<&ARGB::getG>("getG")
        .staticMethod<&ARGB::getB>("getB")
        .staticMethod<&ARGB::getA>("getA")
        .staticMethod<&ARGB::getRf>("getRf")
        .staticMethod<&ARGB::getGf>("getGf")
        .staticMethod<&ARGB::getBf>("getBf")
        .staticMethod<&ARGB::getAf>("getAf")
        .staticMethod<&ARGB::setR>("setR")
        .staticMethod<&ARGB::setG>("setG")
        .staticMethod<&ARGB::setB>("setB")
        .staticMethod<&ARGB::setA>("setA")
        .staticMethod<&ARGB::setRf>("setRf")
        .staticMethod<&ARGB::setGf>("setGf")
        .staticMethod<&ARGB::setBf>("setBf")
        .staticMethod<&ARGB::setAf>("setAf")
        .staticMethod<&ARGB::setARGBi>("setARGBi")
        .staticMethod<&ARGB::setARGBf>("setARGBf")
        .staticMethod<&ARGB::getRGB>("getRGB")
        .staticMethod<&ARGB::setRGB>("setRGB")
        .staticMethod<&ARGB::toARGB>("toARGB");
}

}  // namespace plindex

/*
 * Builds colour transforms by multiplying small matrices together and applies them to colours or
 * lists. A typical adjustment fills a local N, starting from the identity or from zeros, and hands
 * it to compose. N stands on the right of the product, so the adjustment added last acts on the
 * incoming colour first, and earlier ones act on its result. identity, set and clearChannels write
 * the coefficients directly instead. The luminance weights are static and shared by all matrices,
 * while the pair of matrices that rotateHue needs is built on first use and kept per object.
 */
#include "engine/utils/ColorMatrix.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

#include "core/Array.h"
#include "core/Registry.h"
#include "engine/utils/ARGB.h"
#include "engine/utils/ColorDeficiencyTypes.h"
#include "engine/utils/Utils.h"

namespace core {
/// Members that return the matrix itself give the shared matrix when reached by name.
template <>
struct Conv<plindex::ColorMatrix> {
    // A matrix that no shared pointer owns, such as one on the stack, has nothing to lock and
    // gives an empty Value. The cast is needed because m arrives const.
    static Value to(const plindex::ColorMatrix& m) {
        Ref<const Object> self = m.weak_from_this().lock();
        return self ? Value(std::const_pointer_cast<Object>(self)) : Value();
    }
};
}  // namespace core

namespace plindex {

namespace {
using Coefficients = ColorMatrix::Coefficients;

// The ones sit at flat indices 0, 6, 12 and 18, the diagonal of the weights; indices 4, 9, 14 and
// 19 are the offsets.
constexpr Coefficients kIdentity{1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0};

/// 1/255 rounded to a double, as the tint reads its bytes.
constexpr double kByte = 0.00392156862745098;

/// The identity with rows replaced: row r (0..3) of n starts at n[5 r].
void setRow(Coefficients& n, int row, double w1, double w2, double w3, double w4, double offset) {
    double* p = &n[size_t(row * 5)];
    p[0] = w1, p[1] = w2, p[2] = w3, p[3] = w4, p[4] = offset;
}

/// Rows (0..3) of a by the whole of b, a's offsets dropped.
void product(const Coefficients& a, const Coefficients& b, Coefficients& out) {
    // out must be a different array from a and b, which are still read while it is written. No
    // r[4] term is added for column 4, and that is where a's offset is lost: a red row with weight
    // 2 and offset 10, times a red offset of 30, gives 60 and not 70.
    for (size_t i = 0; i < 4; ++i) {
        const double* r = &a[i * 5];
        for (size_t j = 0; j < 5; ++j)
            out[i * 5 + j] = r[0] * b[j] + r[1] * b[5 + j] + r[2] * b[10 + j] + r[3] * b[15 + j];
    }
}

/// Reads a number from a list entry; past the end reads 0.
double entry(const core::Array& v, int i) {
    return i < v.length() ? v.items[size_t(i)].toFloat() : 0.0;
}
}  // namespace

// These start values are repeated in resetWeights, so change both places together. The first three
// add up to 1, which is what lets adjustSaturation, adjustHue and desaturate keep greys unchanged.
// Scripts can write them, and a new value affects only the adjustments made afterwards.
double ColorMatrix::LUMA_R = 0.212671;
double ColorMatrix::LUMA_G = 0.71516;
double ColorMatrix::LUMA_B = 0.072169;
double ColorMatrix::LUMA_R2 = 0.3086;
double ColorMatrix::LUMA_G2 = 0.6094;
double ColorMatrix::LUMA_B2 = 0.082;
double ColorMatrix::INV3 = 1.0 / 3.0;

// A hue pair already built by initHue keeps the weights it was built with.
void ColorMatrix::resetWeights() {
    LUMA_R = 0.212671;
    LUMA_G = 0.71516;
    LUMA_B = 0.072169;
    LUMA_R2 = 0.3086;
    LUMA_G2 = 0.6094;
    LUMA_B2 = 0.082;
    INV3 = 1.0 / 3.0;
}

ColorMatrix::ColorMatrix() : matrix(core::Array::make()) {
    identity();
}

// The product goes to a local because m is read throughout. Calling invert twice shows the effect
// of the dropped offsets: red ends with weight -1 * -1 = 1 and offset -1 * 255 = -255, as the
// first 255 is gone.
void ColorMatrix::compose(const Coefficients& n) {
    Coefficients out;
    product(m, n, out);
    m = out;
}

// Replaces weights and offsets, but leaves the hue pair and the `matrix` list as they are.
ColorMatrix& ColorMatrix::identity() {
    m = kIdentity;
    return *this;
}

// Each colour channel c becomes 255 - c; alpha keeps its identity row.
ColorMatrix& ColorMatrix::invert() {
    Coefficients n = kIdentity;
    setRow(n, 0, -1, 0, 0, 0, 255);
    setRow(n, 1, 0, -1, 0, 0, 255);
    setRow(n, 2, 0, 0, -1, 0, 255);
    compose(n);
    return *this;
}

// Mixes each channel with the luminance: x = 1 gives the identity, x = 0 the same grey rows as
// desaturate, and x above 1 strengthens colours. With x = 0.5 the red row's own weight is 0.5 *
// 0.212671 + 0.5 = 0.6063355.
ColorMatrix& ColorMatrix::adjustSaturation(double x) {
    double wr = (1 - x) * LUMA_R, wg = (1 - x) * LUMA_G, wb = (1 - x) * LUMA_B;
    Coefficients n = kIdentity;
    setRow(n, 0, wr + x, wg, wb, 0, 0);
    setRow(n, 1, wr, wg + x, wb, 0, 0);
    setRow(n, 2, wr, wg, wb + x, 0, 0);
    compose(n);
    return *this;
}

ColorMatrix& ColorMatrix::adjustBrightness(double x) {
    return adjustBrightnessRGB(x, x, x);
}

ColorMatrix& ColorMatrix::adjustBrightnessRGB(double r, double g, double b) {
    Coefficients n = kIdentity;
    n[4] = 255 * r;
    n[9] = 255 * g;
    n[14] = 255 * b;
    compose(n);
    return *this;
}

ColorMatrix& ColorMatrix::adjustContrast(double x) {
    return adjustContrastRGB(x, x, x);
}

// The offset (1 - s) * 128 keeps 128 fixed while other values move away from it or towards it. For
// r = 1, s is 2 and the offset -128, so 100 becomes 72 and 128 stays; r = -1 turns every input
// into 128.
ColorMatrix& ColorMatrix::adjustContrastRGB(double r, double g, double b) {
    double sr = r + 1, sg = g + 1, sb = b + 1;
    Coefficients n = kIdentity;
    setRow(n, 0, sr, 0, 0, 0, (1 - sr) * 128);
    setRow(n, 1, 0, sg, 0, 0, (1 - sg) * 128);
    setRow(n, 2, 0, 0, sb, 0, (1 - sb) * 128);
    compose(n);
    return *this;
}

// At 0 degrees c = 1 and s = 0, and the rows reduce to the identity. The factors of s cancel
// within each row (0.143 + 0.14 - 0.283 = 0 in the green one), so with luminance weights that add
// up to 1 each row also sums to 1 and greys keep their level at any angle.
ColorMatrix& ColorMatrix::adjustHue(double degrees) {
    double theta = degrees * Utils::RAD;
    double c = std::cos(theta), s = std::sin(theta);
    double lr = LUMA_R, lg = LUMA_G, lb = LUMA_B;
    Coefficients n = kIdentity;
    setRow(n, 0, lr + c * (1 - lr) - s * lr, lg - c * lg - s * lg, lb - c * lb + s * (1 - lb), 0, 0);
    setRow(n, 1, lr - c * lr + 0.143 * s, lg + c * (1 - lg) + 0.14 * s, lb - c * lb - 0.283 * s, 0, 0);
    setRow(n, 2, lr - c * lr - s * (1 - lr), lg - c * lg + s * lg, lb + c * (1 - lb) + s * lb, 0, 0);
    compose(n);
    return *this;
}

// N starts from zeros, so the input alpha is ignored: N gives full colour channels by offset alone
// and takes alpha from the luminance. On an identity matrix, pure red (255, 0, 0) becomes white
// with alpha 0.212671 * 255, about 54.
ColorMatrix& ColorMatrix::luminance2Alpha() {
    Coefficients n{};
    n[4] = n[9] = n[14] = 255;
    setRow(n, 3, LUMA_R, LUMA_G, LUMA_B, 0, 0);
    compose(n);
    return *this;
}

// Same fixed point of 128 as adjustContrastRGB, applied to alpha alone.
ColorMatrix& ColorMatrix::adjustAlphaContrast(double x) {
    double s = x + 1;
    Coefficients n = kIdentity;
    setRow(n, 3, 0, 0, 0, s, (1 - s) * 128);
    compose(n);
    return *this;
}

// With amount 1 each output channel is the luminance times the tint's fraction, and with amount 0
// the result is the identity; amount isn't limited. For 0xFF8000 and amount 1, a grey of 100
// becomes about (100, 50.2, 0). Bits above the low 24 are masked off.
ColorMatrix& ColorMatrix::colorize(int32_t rgb, double amount) {
    double r = ((rgb >> 16) & 0xFF) * kByte, g = ((rgb >> 8) & 0xFF) * kByte, b = (rgb & 0xFF) * kByte;
    double i = 1 - amount;
    double lr = LUMA_R, lg = LUMA_G, lb = LUMA_B;
    Coefficients n = kIdentity;
    setRow(n, 0, amount * r * lr + i, amount * r * lg, amount * r * lb, 0, 0);
    setRow(n, 1, amount * g * lr, amount * g * lg + i, amount * g * lb, 0, 0);
    setRow(n, 2, amount * b * lr, amount * b * lg, amount * b * lb + i, 0, 0);
    compose(n);
    return *this;
}

// initHue must come first, since both matrices are dereferenced here. postHue undoes preHue, so 0
// degrees gives back the same weights up to rounding, though the old offsets are still dropped.
ColorMatrix& ColorMatrix::rotateHue(double degrees) {
    initHue();
    compose(preHue->m);
    rotateBlue(degrees);
    compose(postHue->m);
    return *this;
}

// Each output row weights its chosen inputs by 1 / count, so mask 3 gives red and green 0.5 each.
// A mask of 0 leaves the row at zero, which also avoids dividing by zero, and bits above the
// lowest four are ignored.
ColorMatrix& ColorMatrix::setChannels(int32_t r, int32_t g, int32_t b, int32_t a) {
    Coefficients n{};
    int32_t masks[4] = {r, g, b, a};
    for (int row = 0; row < 4; ++row) {
        int count = 0;
        for (int bit = 0; bit < 4; ++bit)
            if (masks[row] & (1 << bit)) ++count;
        double w = count == 0 ? 0.0 : 1.0 / count;
        for (int bit = 0; bit < 4; ++bit)
            if (masks[row] & (1 << bit)) n[size_t(row * 5 + bit)] = w;
    }
    compose(n);
    return *this;
}

// All three colour rows are equal, so the output is grey. The weights aren't normalised: a sum
// other than 1 changes the brightness.
ColorMatrix& ColorMatrix::average(double r, double g, double b) {
    Coefficients n = kIdentity;
    for (int row = 0; row < 3; ++row) setRow(n, row, r, g, b, 0, 0);
    compose(n);
    return *this;
}

// Computes factor * (luminance - threshold) for the three colour rows, with the threshold on the
// 0..255 scale. With threshold 128 and factor 256, a luminance of 128 gives 0 and 129 gives 256,
// which applyMatrix limits to 255. A smaller factor makes the step softer.
ColorMatrix& ColorMatrix::threshold(double threshold, double factor) {
    Coefficients n = kIdentity;
    for (int row = 0; row < 3; ++row)
        setRow(n, row, factor * LUMA_R, factor * LUMA_G, factor * LUMA_B, 0, -factor * threshold);
    compose(n);
    return *this;
}

ColorMatrix& ColorMatrix::desaturate() {
    Coefficients n = kIdentity;
    for (int row = 0; row < 3; ++row) setRow(n, row, LUMA_R, LUMA_G, LUMA_B, 0, 0);
    compose(n);
    return *this;
}

// N starts from zeros and only its diagonal is set, so each channel is scaled by itself without
// mixing.
ColorMatrix& ColorMatrix::setMultiplicators(double r, double g, double b, double a) {
    Coefficients n{};
    n[0] = r, n[6] = g, n[12] = b, n[18] = a;
    compose(n);
    return *this;
}

// Edits the rows of m in place, so the offsets of the rows that aren't cleared survive, unlike
// with a composed adjustment.
ColorMatrix& ColorMatrix::clearChannels(bool red, bool green, bool blue, bool alpha) {
    bool rows[4] = {red, green, blue, alpha};
    for (int row = 0; row < 4; ++row)
        if (rows[row]) setRow(m, row, 0, 0, 0, 0, 0);
    return *this;
}

// The same steep ramp as in threshold, but driven by the alpha channel and leaving colours alone.
ColorMatrix& ColorMatrix::thresholdAlpha(double threshold, double factor) {
    Coefficients n = kIdentity;
    setRow(n, 3, 0, 0, 0, factor, -factor * threshold);
    compose(n);
    return *this;
}

// Works like luminance2Alpha with three equal weights. They come from the writable INV3, so a
// script that changes it changes this average.
ColorMatrix& ColorMatrix::averageRGB2Alpha() {
    Coefficients n{};
    n[4] = n[9] = n[14] = 255;
    setRow(n, 3, INV3, INV3, INV3, 0, 0);
    compose(n);
    return *this;
}

ColorMatrix& ColorMatrix::invertAlpha() {
    Coefficients n = kIdentity;
    setRow(n, 3, 0, 0, 0, -1, 255);
    compose(n);
    return *this;
}

ColorMatrix& ColorMatrix::rgb2Alpha(double r, double g, double b) {
    Coefficients n{};
    n[4] = n[9] = n[14] = 255;
    setRow(n, 3, r, g, b, 0, 0);
    compose(n);
    return *this;
}

// Multiplies the alpha channel and doesn't replace it: 0.5 turns an alpha of 200 into 100.
ColorMatrix& ColorMatrix::setAlpha(double alpha) {
    Coefficients n = kIdentity;
    n[18] = alpha;
    compose(n);
    return *this;
}

// The red row stays that of the identity, so red passes through while green and blue mix. The
// positions of -s fix the direction of turning, which initHue relies on when it undoes a rotation
// with the opposite angle.
ColorMatrix& ColorMatrix::rotateRed(double degrees) {
    double theta = degrees * Utils::RAD, c = std::cos(theta), s = std::sin(theta);
    Coefficients n = kIdentity;
    setRow(n, 1, 0, c, -s, 0, 0);
    setRow(n, 2, 0, s, c, 0, 0);
    compose(n);
    return *this;
}

ColorMatrix& ColorMatrix::rotateGreen(double degrees) {
    double theta = degrees * Utils::RAD, c = std::cos(theta), s = std::sin(theta);
    Coefficients n = kIdentity;
    setRow(n, 0, c, 0, s, 0, 0);
    setRow(n, 2, -s, 0, c, 0, 0);
    compose(n);
    return *this;
}

// At 90 degrees c is about 0 and s is 1, so N sends red to the green output and negated green to
// the red output.
ColorMatrix& ColorMatrix::rotateBlue(double degrees) {
    double theta = degrees * Utils::RAD, c = std::cos(theta), s = std::sin(theta);
    Coefficients n = kIdentity;
    setRow(n, 0, c, -s, 0, 0, 0);
    setRow(n, 1, s, c, 0, 0, 0);
    compose(n);
    return *this;
}

// Red keeps its weight of 1 and gains g times green plus b times blue.
ColorMatrix& ColorMatrix::shearRed(double g, double b) {
    Coefficients n = kIdentity;
    setRow(n, 0, 1, g, b, 0, 0);
    compose(n);
    return *this;
}

ColorMatrix& ColorMatrix::shearGreen(double r, double b) {
    Coefficients n = kIdentity;
    setRow(n, 1, r, 1, b, 0, 0);
    compose(n);
    return *this;
}

ColorMatrix& ColorMatrix::shearBlue(double r, double g) {
    Coefficients n = kIdentity;
    setRow(n, 2, r, g, 1, 0, 0);
    compose(n);
    return *this;
}

// A null type returns before compose and so keeps the old offsets. An index outside 0..7 composes
// the plain identity, which keeps the weights but still drops them. The rows below sum to 1, or to
// 0.999 for blue in case 7, so greys stay practically unchanged.
ColorMatrix& ColorMatrix::applyColorDeficiency(const core::Ref<ColorDeficiencyTypes>& type) {
    if (!type) return *this;
    Coefficients n = kIdentity;
    switch (type->index) {
        case 0:  // Protanopia
            setRow(n, 0, 0.567, 0.433, 0, 0, 0);
            setRow(n, 1, 0.558, 0.442, 0, 0, 0);
            setRow(n, 2, 0, 0.242, 0.758, 0, 0);
            break;
        case 1:  // Protanomaly
            setRow(n, 0, 0.817, 0.183, 0, 0, 0);
            setRow(n, 1, 0.333, 0.667, 0, 0, 0);
            setRow(n, 2, 0, 0.125, 0.875, 0, 0);
            break;
        case 2:  // Deuteranopia
            setRow(n, 0, 0.625, 0.375, 0, 0, 0);
            setRow(n, 1, 0.7, 0.3, 0, 0, 0);
            setRow(n, 2, 0, 0.3, 0.7, 0, 0);
            break;
        case 3:  // Deuteranomaly
            setRow(n, 0, 0.8, 0.2, 0, 0, 0);
            setRow(n, 1, 0.258, 0.742, 0, 0, 0);
            setRow(n, 2, 0, 0.142, 0.858, 0, 0);
            break;
        case 4:  // Tritanopia
            setRow(n, 0, 0.95, 0.05, 0, 0, 0);
            setRow(n, 1, 0, 0.433, 0.567, 0, 0);
            setRow(n, 2, 0, 0.475, 0.525, 0, 0);
            break;
        case 5:  // Tritanomaly
            setRow(n, 0, 0.967, 0.033, 0, 0, 0);
            setRow(n, 1, 0, 0.733, 0.267, 0, 0);
            setRow(n, 2, 0, 0.183, 0.817, 0, 0);
            break;
        case 6:  // Achromatopsia
            for (int row = 0; row < 3; ++row) setRow(n, row, 0.299, 0.587, 0.114, 0, 0);
            break;
        case 7:  // Achromatomaly
            setRow(n, 0, 0.618, 0.32, 0.062, 0, 0);
            setRow(n, 1, 0.163, 0.775, 0.062, 0, 0);
            setRow(n, 2, 0.163, 0.32, 0.516, 0, 0);
            break;
        default:
            break;
    }
    compose(n);
    return *this;
}

// With either reference null nothing is computed, and result comes back as it was given.
core::Ref<ARGB> ColorMatrix::applyMatrix(const core::Ref<ARGB>& colour, const core::Ref<ARGB>& result) const {
    if (!colour || !result) return result;
    // The inputs are copied before anything is stored, which is what allows result to be the same
    // object as colour.
    double in[4] = {colour->r, colour->g, colour->b, colour->a};
    double out[4];
    for (size_t row = 0; row < 4; ++row) {
        const double* p = &m[row * 5];
        double sum = p[0] * in[0] + p[1] * in[1] + p[2] * in[2] + p[3] * in[3] + p[4];
        // Adding 0.5 and truncating rounds to nearest for positive sums. For negative ones it
        // isn't exact, but the limit of 0 hides that: -3.6 becomes -3 and then 0.
        out[row] = Utils::clamp(core::truncToInt(sum + 0.5), 0, 255);
    }
    result->a = out[3];
    result->r = out[0];
    result->g = out[1];
    result->b = out[2];
    return result;
}

// Unlike applyMatrix, this neither rounds nor limits, so fractions and values outside 0..255 come
// through; initHue depends on that. All four inputs are read before the first write to the list.
core::Ref<core::Array> ColorMatrix::transformVector(const core::Ref<core::Array>& v) const {
    if (!v) return v;
    double in[4] = {entry(*v, 0), entry(*v, 1), entry(*v, 2), entry(*v, 3)};
    for (size_t row = 0; row < 4; ++row) {
        const double* p = &m[row * 5];
        v->set(int(row), core::Value(p[0] * in[0] + p[1] * in[1] + p[2] * in[2] + p[3] * in[3] + p[4]));
    }
    return v;
}

void ColorMatrix::initHue() {
    // Made again when a script took one of the two away.
    if (hueInitialized && preHue && postHue) return;
    hueInitialized = true;
    // The new matrix starts as the identity, and its constructor doesn't call initHue, so there is
    // no recursion.
    preHue = std::make_shared<ColorMatrix>();
    preHue->rotateRed(45).rotateGreen(-39.182655);
    // Sends the second set of weights through the two rotations to find the shear. The quotients,
    // about 0.305 and 0.404 with the start weights, need a third entry that isn't zero.
    auto v = core::Array::make(
        {core::Value(LUMA_R2), core::Value(LUMA_G2), core::Value(LUMA_B2), core::Value(1.0)});
    preHue->transformVector(v);
    double red = v->items[0].toFloat() / v->items[2].toFloat();
    double green = v->items[1].toFloat() / v->items[2].toFloat();
    preHue->shearBlue(red, green);
    postHue = std::make_shared<ColorMatrix>();
    // The inverse steps in reverse order: opposite shear first, then the opposite rotations. A
    // change to either chain must be mirrored in the other, or rotateHue no longer cancels at 0
    // degrees.
    postHue->shearBlue(-red, -green).rotateGreen(39.182655).rotateRed(-45);
}

core::Ref<core::Array> ColorMatrix::toArray(const core::Ref<core::Array>& list) const {
    if (!list) return list;
    for (size_t i = 0; i < m.size(); ++i) list->set(int(i), core::Value(m[i]));
    return list;
}

// Replaces the whole matrix, offsets included, without composing.
void ColorMatrix::set(const Coefficients& values) {
    m = values;
}

void ColorMatrix::mul(const Coefficients& values) {
    compose(values);
}

core::Ref<ColorMatrix> ColorMatrix::mulMatrixMatrix(const core::Ref<ColorMatrix>& a,
                                                    const core::Ref<ColorMatrix>& b,
                                                    const core::Ref<ColorMatrix>& result) {
    if (!a || !b || !result) return result;
    // Writing to a local first lets result be the same object as a or b.
    Coefficients out;
    product(a->m, b->m, out);
    result->m = out;
    return result;
}

// t = 0 gives a and t = 1 gives b; with t = 0.25, coefficients 1 and 3 blend to 1.5. Each step
// reads and writes only index i, so result may be a or b here too.
core::Ref<ColorMatrix> ColorMatrix::blendMatrixMatrix(const core::Ref<ColorMatrix>& a,
                                                      const core::Ref<ColorMatrix>& b,
                                                      const core::Ref<ColorMatrix>& result, double t) {
    if (!a || !b || !result) return result;
    for (size_t i = 0; i < result->m.size(); ++i) result->m[i] = (1 - t) * a->m[i] + t * b->m[i];
    return result;
}

// ---- by name ----

void ColorMatrix::setByName(double a0, double a1, double a2, double a3, double a4, double a5, double a6,
                            double a7, double a8, double a9, double a10, double a11, double a12, double a13,
                            double a14, double a15, double a16, double a17, double a18, double a19) {
    set({a0, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15, a16, a17, a18, a19});
}

// Scripts pass separate numbers, and the order of the parameters is the flat order of the
// coefficients.
void ColorMatrix::mulByName(double a0, double a1, double a2, double a3, double a4, double a5, double a6,
                            double a7, double a8, double a9, double a10, double a11, double a12, double a13,
                            double a14, double a15, double a16, double a17, double a18, double a19) {
    mul({a0, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15, a16, a17, a18, a19});
}

}  // namespace plindex

/// By name, the hue matrices a matrix holds never lead back to it, and its list holds only
/// numbers: a loop back to the matrix would keep it alive forever.
template <>
struct core::FieldCheck<plindex::ColorMatrix> {
    // A list entry is refused when it is a reference other than a string. The hue matrices are
    // then searched to any depth, because a loop can run through several objects: if a holds b as
    // preHue and b is given a as postHue, checking b reaches a and then b again.
    static void check(const plindex::ColorMatrix& cm) {
        if (cm.matrix)
            for (const core::Value& v : cm.matrix->items)
                if (v.isReference() && !v.isString())
                    throw std::invalid_argument("the list holds numbers, not lists, maps, functions or objects");
        // An explicit stack takes the place of recursion. `seen` stops the walk from going round a
        // loop that doesn't include cm, and from visiting a shared matrix twice.
        std::vector<const plindex::ColorMatrix*> todo{cm.preHue.get(), cm.postHue.get()}, seen;
        while (!todo.empty()) {
            const plindex::ColorMatrix* m = todo.back();
            todo.pop_back();
            if (!m || std::find(seen.begin(), seen.end(), m) != seen.end()) continue;
            if (m == &cm) throw std::invalid_argument("a hue matrix may not lead back to the matrix that holds it");
            seen.push_back(m);
            todo.push_back(m->preHue.get());
            todo.push_back(m->postHue.get());
        }
    }
};

namespace plindex {

VOSTRIK_REGISTER(ColorMatrix, "com.plindex.utils.ColorMatrix", "") {
    c.constructor<>();
    static const char* const names[20] = {"m11", "m12", "m13", "m14", "m15", "m21", "m22",
                                          "m23", "m24", "m25", "m31", "m32", "m33", "m34",
                                          "m35", "m41", "m42", "m43", "m44", "m45"};
    // Name i maps straight to m[i], so the table must stay in flat order: m24 is entry 8, the same
    // as (2 - 1) * 5 + 4 - 1. The closures capture i by value because they are used after the loop
    // has moved on.
    for (size_t i = 0; i < 20; ++i)
        c.custom(
            names[i], [i](ColorMatrix& cm) { return core::Value(cm.m[i]); },
            [i](ColorMatrix& cm, const core::Value& v) { cm.m[i] = v.toFloat(); });
    // The braced default values repeat those in the class declaration and must be changed along
    // with them. Since hueInitialized is exposed too, a script can set it to false to have initHue
    // rebuild the pair, for instance after changing LUMA_R2.
    c.field("matrix", &ColorMatrix::matrix)
        .field("preHue", &ColorMatrix::preHue)
        .field("postHue", &ColorMatrix::postHue)
        .field("hueInitialized", &ColorMatrix::hueInitialized)
        .method<&ColorMatrix::identity>("identity")
        .method<&ColorMatrix::invert>("invert")
        .method<&ColorMatrix::adjustSaturation>("adjustSaturation")
        .method<&ColorMatrix::adjustBrightness>("adjustBrightness")
        .method<&ColorMatrix::adjustBrightnessRGB>("adjustBrightnessRGB")
        .method<&ColorMatrix::adjustContrast>("adjustContrast")
        .method<&ColorMatrix::adjustContrastRGB>("adjustContrastRGB")
        .method<&ColorMatrix::adjustHue>("adjustHue")
        .method<&ColorMatrix::luminance2Alpha>("luminance2Alpha")
        .method<&ColorMatrix::adjustAlphaContrast>("adjustAlphaContrast")
        .method<&ColorMatrix::colorize>("colorize", {1.0})
        .method<&ColorMatrix::rotateHue>("rotateHue")
        .method<&ColorMatrix::setChannels>("setChannels", {1, 2, 4, 8})
        .method<&ColorMatrix::average>("average", {0.33333333, 0.33333333, 0.33333333})
        .method<&ColorMatrix::threshold>("threshold", {256.0})
        .method<&ColorMatrix::desaturate>("desaturate")
        .method<&ColorMatrix::setMultiplicators>("setMultiplicators", {1.0, 1.0, 1.0, 1.0})
        .method<&ColorMatrix::clearChannels>("clearChannels")
        .method<&ColorMatrix::thresholdAlpha>("thresholdAlpha", {256.0})
        .method<&ColorMatrix::averageRGB2Alpha>("averageRGB2Alpha")
        .method<&ColorMatrix::invertAlpha>("invertAlpha")
        .method<&ColorMatrix::rgb2Alpha>("rgb2Alpha")
        .method<&ColorMatrix::setAlpha>("setAlpha")
        .method<&ColorMatrix::rotateRed>("rotateRed")
        .method<&ColorMatrix::rotateGreen>("rotateGreen")
        .method<&ColorMatrix::rotateBlue>("rotateBlue")
        .method<&ColorMatrix::shearRed>("shearRed")
        .method<&ColorMatrix::shearGreen>("shearGreen")
        .method<&ColorMatrix::shearBlue>("shearBlue")
        .method<&ColorMatrix::applyColorDeficiency>("applyColorDeficiency")
        .method<&ColorMatrix::applyMatrix>("applyMatrix")
        .method<&ColorMatrix::transformVector>("transformVector")
        .method<&ColorMatrix::initHue>("initHue")
        .method<&ColorMatrix::toArray>("toArray")
        .method<&ColorMatrix::setByName>("set")
        .method<&ColorMatrix::mulByName>("mul")
        .staticField("LUMA_R", &ColorMatrix::LUMA_R)
        .staticField("LUMA_G", &ColorMatrix::LUMA_G)
        .staticField("LUMA_B", &ColorMatrix::LUMA_B)
        .staticField("LUMA_R2", &ColorMatrix::LUMA_R2)
        .staticField("LUMA_G2", &ColorMatrix::LUMA_G2)
        .staticField("LUMA_B2", &ColorMatrix::LUMA_B2)
        .staticField("INV3", &ColorMatrix::INV3)
        .staticMethod<&ColorMatrix::mulMatrixMatrix>("mulMatrixMatrix")
        .staticMethod<&ColorMatrix::blendMatrixMatrix>("blendMatrixMatrix");
}

}  // namespace plindex

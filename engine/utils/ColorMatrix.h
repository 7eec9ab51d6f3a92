#pragma once
#include <array>
#include <cstdint>

#include "core/Class.h"
#include "core/Value.h"

namespace core {
class Array;
}

namespace plindex {

class ARGB;
class ColorDeficiencyTypes;

/// A 4 x 5 colour transform (rows red, green, blue, alpha; four channel weights and an offset on
/// the 0..255 scale). Every adjustment composes its own transform N as M <- M.N, in which the old
/// offsets are dropped; scripts and filters rely on exactly that product.
class ColorMatrix : public core::Object {
    VOSTRIK_CLASS(ColorMatrix)
    using Coefficients = std::array<double, 20>;

    ColorMatrix();

    ColorMatrix& identity();
    ColorMatrix& invert();
    ColorMatrix& adjustSaturation(double x);
    /// Adds 255 x to each colour channel.
    ColorMatrix& adjustBrightness(double x);
    ColorMatrix& adjustBrightnessRGB(double r, double g, double b);
    ColorMatrix& adjustContrast(double x);
    ColorMatrix& adjustContrastRGB(double r, double g, double b);
    ColorMatrix& adjustHue(double degrees);
    ColorMatrix& luminance2Alpha();
    ColorMatrix& adjustAlphaContrast(double x);
    /// Tints towards the colour rgb (0xRRGGBB) by amount.
    ColorMatrix& colorize(int32_t rgb, double amount = 1.0);
    ColorMatrix& rotateHue(double degrees);
    /// Each argument is a mask of input channels (1 red, 2 green, 4 blue, 8 alpha) to average.
    ColorMatrix& setChannels(int32_t r = 1, int32_t g = 2, int32_t b = 4, int32_t a = 8);
    ColorMatrix& average(double r = 0.33333333, double g = 0.33333333, double b = 0.33333333);
    ColorMatrix& threshold(double threshold, double factor = 256.0);
    ColorMatrix& desaturate();
    ColorMatrix& setMultiplicators(double r = 1.0, double g = 1.0, double b = 1.0, double a = 1.0);
    /// Zeroes whole rows (weights and offset) of the current matrix; composes nothing.
    ColorMatrix& clearChannels(bool red = false, bool green = false, bool blue = false, bool alpha = false);
    ColorMatrix& thresholdAlpha(double threshold, double factor = 256.0);
    ColorMatrix& averageRGB2Alpha();
    ColorMatrix& invertAlpha();
    ColorMatrix& rgb2Alpha(double r, double g, double b);
    ColorMatrix& setAlpha(double alpha);
    /// Rotations in degrees within the plane of the two other colour channels.
    ColorMatrix& rotateRed(double degrees);
    ColorMatrix& rotateGreen(double degrees);
    ColorMatrix& rotateBlue(double degrees);
    ColorMatrix& shearRed(double g, double b);
    ColorMatrix& shearGreen(double r, double b);
    ColorMatrix& shearBlue(double r, double g);
    /// A null type leaves the matrix unchanged.
    ColorMatrix& applyColorDeficiency(const core::Ref<ColorDeficiencyTypes>& type);
    /// Applies the matrix to colour (channels 0..255) and stores the rounded, limited channels in
    /// result (which may be colour). Returns result.
    core::Ref<ARGB> applyMatrix(const core::Ref<ARGB>& colour, const core::Ref<ARGB>& result) const;
    /// v read as (R, G, B, A), missing entries 0; the four outputs overwrite v[0..3]. Returns v.
    core::Ref<core::Array> transformVector(const core::Ref<core::Array>& v) const;
    void initHue();
    /// Writes the twenty coefficients in flat order into list[0..19]. Returns list.
    core::Ref<core::Array> toArray(const core::Ref<core::Array>& list) const;
    /// The twenty coefficients in flat order m11 .. m45.
    void set(const Coefficients& values);
    /// Composes the twenty coefficients (flat order) as N.
    void mul(const Coefficients& values);

    /// result = a.b (a's offsets dropped); any of the three may be the same matrix. Returns result.
    static core::Ref<ColorMatrix> mulMatrixMatrix(const core::Ref<ColorMatrix>& a,
                                                  const core::Ref<ColorMatrix>& b,
                                                  const core::Ref<ColorMatrix>& result);
    /// result = (1 - t) a + t b per coefficient; t is not limited. Returns result.
    static core::Ref<ColorMatrix> blendMatrixMatrix(const core::Ref<ColorMatrix>& a,
                                                    const core::Ref<ColorMatrix>& b,
                                                    const core::Ref<ColorMatrix>& result, double t);

    std::string toString() const override { return "ColorMatrix"; }

    /// Coefficient at row (1..4) and column (1..5), as in the names m11 .. m45.
    double& at(int row, int col) { return m[size_t((row - 1) * 5 + col - 1)]; }
    double at(int row, int col) const { return m[size_t((row - 1) * 5 + col - 1)]; }

    static double LUMA_R, LUMA_G, LUMA_B;
    static double LUMA_R2, LUMA_G2, LUMA_B2;
    static double INV3;
    /// Puts the luminance weights above back to their start values.
    static void resetWeights();

    /// m11 .. m15, m21 .. m45 in flat order.
    Coefficients m{};
    /// Filled by the script interface's filters; nothing here reads it.
    core::Ref<core::Array> matrix;
    core::Ref<ColorMatrix> preHue;
    core::Ref<ColorMatrix> postHue;
    bool hueInitialized = false;

    // `set` and `mul` reached by name: up to twenty numbers, missing ones 0.
    void setByName(double, double, double, double, double, double, double, double, double, double, double,
                   double, double, double, double, double, double, double, double, double);
    void mulByName(double, double, double, double, double, double, double, double, double, double, double,
                   double, double, double, double, double, double, double, double, double);

private:
    /// M <- M.N for a transform N given in flat order.
    void compose(const Coefficients& n);
};

}  // namespace plindex

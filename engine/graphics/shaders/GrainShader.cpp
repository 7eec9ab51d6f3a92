/*
 * Adds moving gradient noise to the frame. For each pixel the shader turns the texture coordinate
 * by an angle that follows the time, scales it to noise cells and blends eight corner gradients;
 * in colour mode green and blue take further samples at other angles. The noise is then weakened
 * according to the pixel's luma and added to the colour, with alpha 1. The C++ side builds the
 * program once, and the setters then change its uniforms by name.
 */
#include "engine/graphics/shaders/GrainShader.h"
#include "core/Registry.h"

namespace plindex {

// The pass time grows without end; the grain takes it modulo 2 pi x 10^4 ms, so its seed stays
// small enough for float precision to tell neighbouring cells apart and its rotation angles
// stay continuous.
const std::string GrainShader::fragmentShader = std::string(BasicShader::FRAME_INPUT) +
    R"glsl(uniform vec2 uResolution;
uniform float uTime;
uniform float grainamount;
uniform float colored;
uniform float coloramount;
uniform float grainsize;
uniform float lumamount;
const float unit = 1.0 / 256.0;
const float halfUnit = 0.5 / 256.0;
float grainTime() {
    return mod(uTime, 62831.853);
}
vec4 rnm(vec2 p) {
    float t = grainTime();
    float n = sin(dot(p + vec2(t, t), vec2(12.9898, 78.233))) * 43758.5453;
    return vec4(fract(n), fract(n * 1.2154), fract(n * 1.3453), fract(n * 1.3647)) * 2.0 - 1.0;
}
float fade(float t) {
    return t * t * t * (t * (t * 6.0 - 15.0) + 10.0);
}
float corner(vec3 cell, vec3 pf, float x, float y, float z) {
    float perm = rnm(cell.xy + vec2(x * unit, y * unit)).a;
    vec3 gradient = rnm(vec2(perm, cell.z + z * unit)).rgb * 4.0 - 1.0;
    return dot(gradient, pf - vec3(x, y, z));
}
float gradientNoise(vec3 p) {
    vec3 cell = unit * floor(p) + halfUnit;
    vec3 pf = fract(p);
    vec4 nx = mix(vec4(corner(cell, pf, 0.0, 0.0, 0.0), corner(cell, pf, 0.0, 0.0, 1.0),
                       corner(cell, pf, 0.0, 1.0, 0.0), corner(cell, pf, 0.0, 1.0, 1.0)),
                  vec4(corner(cell, pf, 1.0, 0.0, 0.0), corner(cell, pf, 1.0, 0.0, 1.0),
                       corner(cell, pf, 1.0, 1.0, 0.0), corner(cell, pf, 1.0, 1.0, 1.0)),
                  fade(pf.x));
    vec2 nxy = mix(nx.xy, nx.zw, fade(pf.y));
    return mix(nxy.x, nxy.y, fade(pf.z));
}
vec2 rot(vec2 t, float angle) {
    float aspect = uResolution.x / uResolution.y;
    float x = (2.0 * t.x - 1.0) * aspect;
    float y = 2.0 * t.y - 1.0;
    float rx = x * cos(angle) - y * sin(angle);
    float ry = y * cos(angle) + x * sin(angle);
    return vec2(rx / aspect * 0.5 + 0.5, ry * 0.5 + 0.5);
}
void main() {
    float t = grainTime();
    vec2 g = vec2(uResolution.x / grainsize, uResolution.y / grainsize);
    float grey = gradientNoise(vec3(rot(vTexCoord, t + 1.425) * g, 0.0));
    vec3 noise = vec3(grey);
    if (colored == 1.0) {
        noise.g = grey + (gradientNoise(vec3(rot(vTexCoord, t + 3.892) * g, 1.0)) - grey) * coloramount;
        noise.b = grey + (gradientNoise(vec3(rot(vTexCoord, t + 5.835) * g, 2.0)) - grey) * coloramount;
    }
    vec3 c = texture2D(uImage0, vTexCoord).rgb;
    float lumIn = dot(c, vec3(0.299, 0.587, 0.114)) * lumamount;
    float s = clamp((0.2 - lumIn) / 0.2, 0.0, 1.0);
    float lum = s * s * (3.0 - 2.0 * s) + lumIn;
    noise *= 1.0 - pow(lum, 4.0);
    gl_FragColor = vec4(c + noise * grainamount, 1.0);
}
)glsl";

// Build comes first because the properties name uniforms declared in its text. With luminance 1,
// black and white pixels both end with lum 1, so the factor 1 - lum^4 removes their grain, while a
// mid grey of 0.5 gives 0.9375 and keeps nearly all of it.
GrainShader::GrainShader(double grainAmount, bool colored, double colorAmount, double grainSize, double luminance) {
    build(fragmentShader);
    setGrainAmount(grainAmount);
    setColorAmount(colorAmount);
    setGrainSize(grainSize);
    setLuminance(luminance);
    if (colored)
        enableColor();
    else
        disableColor();
}

// The shader tests colored == 1.0, so exactly 1.0 has to be written; another value leaves the
// noise grey.
void GrainShader::enableColor() {
    setProperty("colored", 1.0);
}

void GrainShader::disableColor() {
    setProperty("colored", 0.0);
}

void GrainShader::setGrainAmount(double value) {
    setProperty("grainamount", value);
}

// Moves the green and blue noise away from the grey sample, which red keeps: 0 gives grey grain, 1
// gives each channel its own sample.
void GrainShader::setColorAmount(double value) {
    setProperty("coloramount", value);
}

// The shader divides the resolution by this value, so it must not be 0. At 1.6 a frame 640 wide
// spans 400 noise cells; larger values give coarser grain.
void GrainShader::setGrainSize(double value) {
    setProperty("grainsize", value);
}

// Scales the luma before the grain is weakened by it. At 0 each pixel counts as black, so lum is 1
// and no grain is left.
void GrainShader::setLuminance(double value) {
    setProperty("lumamount", value);
}

// The defaults repeat those of the class declaration, so a change to one list needs the same
// change in the other.
VOSTRIK_REGISTER(GrainShader, "com.plindex.graphics.shaders.GrainShader", "com.plindex.graphics.shaders.BasicShader") {
    c.constructor<double, bool, double, double, double>({0.05, false, 0.6, 1.6, 1.0})
        .method<&GrainShader::enableColor>("enableColor")
        .method<&GrainShader::disableColor>("disableColor")
        .method<&GrainShader::setGrainAmount>("setGrainAmount")
        .method<&GrainShader::setColorAmount>("setColorAmount")
        .method<&GrainShader::setGrainSize>("setGrainSize")
        .method<&GrainShader::setLuminance>("setLuminance");
}

}  // namespace plindex

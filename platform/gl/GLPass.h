#pragma once
#include <string>
#include <utility>
#include <vector>

namespace platform::gl {

/// The OpenGL calls a full-screen post-processing pass needs, for code that must not include GL
/// headers. Every call needs the GL back end's context current; while no GL back end runs
/// (`available` false) they do nothing and return 0 or -1.
bool available();

constexpr unsigned FRAGMENT_SHADER = 0x8B30;
constexpr unsigned VERTEX_SHADER = 0x8B31;
constexpr unsigned FRAMEBUFFER_COMPLETE = 0x8CD5;
constexpr unsigned FRAMEBUFFER_INCOMPLETE_ATTACHMENT = 0x8CD6;
constexpr unsigned FRAMEBUFFER_UNSUPPORTED = 0x8CDD;
constexpr unsigned INVALID_FRAMEBUFFER_OPERATION = 0x0506;

/// GLSL text as the 3.30 core compiler takes it: text without a `#version` line is read as ES 2.0
/// shading language (attribute, varying, texture2D, gl_FragColor).
std::string coreShaderSource(const std::string& src, bool fragment);

unsigned createProgram();
/// A compiled stage, or 0 with the compiler's log in `log`.
unsigned compileShader(const std::string& source, unsigned type, std::string& log);
/// Attaches a stage and deletes its shader object (the program keeps it alive).
void attachShader(unsigned program, unsigned shader);
/// Links; on failure fills the program's log, its validate status and the GL error.
bool linkProgram(unsigned program, std::string& log, int& validateStatus, unsigned& error);
int attributeLocation(unsigned program, const std::string& name);
int uniformLocation(unsigned program, const std::string& name);
void useProgram(unsigned program);
void deleteProgram(unsigned program);

/// An off-screen framebuffer with an RGB colour texture (linear, clamped, no mipmaps) and a depth
/// renderbuffer, plus the pass's quad (a static vertex buffer and its vertex array).
struct PassObjects {
    unsigned framebuffer = 0, texture = 0, renderbuffer = 0, buffer = 0, vertexArray = 0;
    int width = 0, height = 0;  ///< of the texture
    int depthWidth = 0, depthHeight = 0;  ///< of the depth buffer
};
unsigned createFramebuffer();
/// Replaces the colour texture with a new one of w x h attached to the pass's framebuffer (the
/// old one is deleted).
void createTexture(PassObjects& p, int w, int h);
/// Replaces the depth buffer likewise.
void createRenderbuffer(PassObjects& p, int w, int h);
/// The framebuffer's completeness status.
unsigned framebufferStatus(unsigned framebuffer);
/// Uploads the quad (x, y, u, v per vertex) once.
void createQuad(PassObjects& p, const std::vector<float>& vertices);
void release(PassObjects& p);

/// Binds a framebuffer (0: the screen), sets the viewport to w x h and clears colour and depth.
void beginTarget(unsigned framebuffer, int w, int h);

/// One render of a pass: `program` draws `p.texture` through the quad into the bound target.
struct PassDraw {
    unsigned program = 0;
    int vertexSlot = -1, texCoordSlot = -1;
    int imageUniform = -1, timeUniform = -1, resolutionUniform = -1, resolutionUsUniform = -1;
    float time = 0, resolution[2] = {0, 0}, resolutionUs[2] = {0, 0};
    std::vector<std::pair<int, float>> uniforms;  ///< extra float uniforms by location
};
/// Draws the quad; returns the first GL error raised by the pass's own calls (0 for none).
unsigned drawPass(const PassObjects& p, const PassDraw& d);

/// The GL error flag (clearing it).
unsigned getError();

}  // namespace platform::gl

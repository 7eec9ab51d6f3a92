// Draws a `RenderList`, a vertex array cut into batches, into the bound framebuffer, into an
// image's texture, or through `drawInto` into a bitmap's own pixels. `draw` uploads the vertices
// once and walks the batches, keeping a stack of surfaces whose top is the current target. Most
// blend modes use GL blending, while three go through `drawOverCopy`, which reads the target back.
// Bitmaps become cached textures, refreshed when their version changes and purged after each draw.
// Colour is straight in bitmaps and premultiplied in textures. A GL context must be current
// throughout, including in the destructor.
#define GL_GLEXT_PROTOTYPES 1
#include "platform/gl/GLRenderer.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/Log.h"
#include "core/ScriptError.h"
#include "platform/display/BitmapData.h"
#include "platform/display/GLView.h"
#include "platform/display/RenderList.h"
#include "platform/gl/GLPass.h"
#include "platform/geom/Rectangle.h"

namespace platform {

namespace {

// Maps list coordinates, with y growing downwards, to clip space. With `uSize` 800 x 600 and
// `uFlip` 1, (0, 0) becomes (-1, 1), the top left, and (800, 600) becomes (1, -1). A `uFlip` of -1
// mirrors y, for targets whose first row is the top.
const char* kVertex = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;
uniform vec2 uSize;
uniform float uFlip;
out vec2 vUV;
out vec4 vColor;
void main() {
    vUV = aUV;
    vColor = aColor;
    gl_Position = vec4(aPos.x * 2.0 / uSize.x - 1.0, uFlip * (1.0 - aPos.y * 2.0 / uSize.y), 0.0, 1.0);
}
)";

// Textures are uploaded premultiplied (so smoothing does not darken transparent edges); the
// vertex colour is straight and the output premultiplied.
const char* kFragment = R"(#version 330 core
in vec2 vUV;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 fragColor;
void main() {
    fragColor = texture(uTex, vUV) * vec4(vColor.rgb * vColor.a, vColor.a);
}
)";

// Difference, overlay and hard light: the source as above, over the pixel below it read from a
// copy of the target (`uOrigin` is the copy's place in the target), written without GL blending.
// The colour is mixed where both are present, and each side stands alone where only it is; an
// opaque target counts as fully covered, whatever alpha its pixels hold.
const char* kCopyFragment = R"(#version 330 core
in vec2 vUV;
in vec4 vColor;
uniform sampler2D uTex;
uniform sampler2D uBelow;
uniform ivec2 uOrigin;
uniform int uMode;
uniform int uOpaque;
out vec4 fragColor;
vec3 straight(vec4 c) {
    return c.a > 0.0 ? c.rgb / c.a : vec3(0.0);
}
void main() {
    vec4 s = texture(uTex, vUV) * vec4(vColor.rgb * vColor.a, vColor.a);
    vec4 d = texelFetch(uBelow, ivec2(gl_FragCoord.xy) - uOrigin, 0);
    vec3 sc = straight(s);
    vec3 dc = uOpaque != 0 ? d.rgb : straight(d);
    float da = uOpaque != 0 ? 1.0 : d.a;
    vec3 m;
    if (uMode == 0) {
        m = abs(sc - dc);
    } else {
        vec3 low = 2.0 * sc * dc, high = 1.0 - 2.0 * (1.0 - sc) * (1.0 - dc);
        m = mix(high, low, vec3(lessThan(uMode == 1 ? dc : sc, vec3(0.5))));
    }
    vec3 rgb = s.rgb * (1.0 - da) + dc * da * (1.0 - s.a) + s.a * da * m;
    fragColor = vec4(rgb, uOpaque != 0 ? 1.0 : s.a + da * (1.0 - s.a));
}
)";

// The shader's number for a mode that reads the target, or -1 for one GL's blending draws.
int copyMode(BlendMode m) {
    // These numbers must match the tests on `uMode` in `kCopyFragment`: 0 takes the difference, 1
    // chooses by the colour below and 2 by the source colour.
    switch (m) {
        case BlendMode::Difference:
            return 0;
        case BlendMode::Overlay:
            return 1;
        case BlendMode::HardLight:
            return 2;
        default:
            return -1;
    }
}

// Whether two triangles may share a covered pixel: false only when an edge of one has the whole
// other triangle on its far side (touching allowed, as for the two halves of a quad, whose shared
// edge the fill rule gives to one of them). Triangles of no area cover nothing.
bool mayOverlap(const Vertex* a, const Vertex* b) {
    // Twice the signed area of p, q, r. The sign tells on which side of the line from p to q the
    // point r lies, and zero means on the line.
    auto side = [](const Vertex& p, const Vertex& q, const Vertex& r) {
        return (q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x);
    };
    auto separates = [&](const Vertex* t, const Vertex* o) {
        const float area = side(t[0], t[1], t[2]);
        // With a coordinate that is not finite nothing can be proved, so the pair counts as
        // overlapping. That costs an extra copy but never a wrong mix.
        if (!std::isfinite(area)) return false;
        if (area == 0) return true;
        for (int e = 0; e < 3; ++e) {
            const Vertex &p = t[e], &q = t[(e + 1) % 3];
            bool all = true;
            // Multiplying by the triangle's own area makes the test independent of winding. For
            // (0,0), (1,0), (0,1) the area is 1; against the edge from (1,0) to (0,1), the other
            // half's corner (1,1) gives -1 and its two shared corners give 0, so the edge
            // separates them.
            for (int k = 0; k < 3 && all; ++k) all = side(p, q, o[k]) * area <= 0;
            if (all) return true;
        }
        return false;
    };
    // Two triangles without common area always have a separating line along an edge of one of
    // them, so both sets of edges must be tried.
    return !separates(a, b) && !separates(b, a);
}

// Straight 0xAARRGGBB pixels to premultiplied ones, in the same byte order.
void premultiply(const uint32_t* src, size_t n, std::vector<uint32_t>& out) {
    out.resize(n);
    for (size_t i = 0; i < n; ++i) {
        uint32_t p = src[i], a = p >> 24;
        if (a == 255) {
            out[i] = p;
        } else if (a == 0) {
            // Colour under zero alpha is dropped here, so a bitmap that passes through `drawInto`
            // does not get it back.
            out[i] = 0;
        } else {
            // Adding 127 rounds to the nearest value: a channel of 200 at alpha 128 gives (25600 +
            // 127) / 255 = 100.
            auto ch = [&](int s) { return ((((p >> s) & 0xFF) * a + 127) / 255) << s; };
            out[i] = (a << 24) | ch(16) | ch(8) | ch(0);
        }
    }
}

const char* glErrorName(GLenum e) {
    switch (e) {
        case GL_INVALID_ENUM:
            return "GL_INVALID_ENUM";
        case GL_INVALID_VALUE:
            return "GL_INVALID_VALUE";
        case GL_INVALID_OPERATION:
            return "GL_INVALID_OPERATION";
        case GL_OUT_OF_MEMORY:
            return "GL_OUT_OF_MEMORY";
        case GL_INVALID_FRAMEBUFFER_OPERATION:
            return "GL_INVALID_FRAMEBUFFER_OPERATION";
        default:
            return "unknown GL error";
    }
}

// Unlike `gl::compileShader`, this throws on failure and takes the source as it is, so callers
// convert older shader text first.
GLuint compile(GLenum type, const char* src) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {0};
        glGetShaderInfoLog(s, sizeof log - 1, nullptr, log);
        glDeleteShader(s);
        throw core::ScriptError(std::string("GL shader compile failed (") +
                                (type == GL_VERTEX_SHADER ? "vertex" : "fragment") + "): " + log);
    }
    return s;
}

void applyBlend(BlendMode m) {
    glEnable(GL_BLEND);
    // The defaults are "over" for premultiplied colour: s + d * (1 - sa). Each case changes just
    // what differs from that.
    GLenum eq = GL_FUNC_ADD, src = GL_ONE, dst = GL_ONE_MINUS_SRC_ALPHA;
    switch (m) {
        case BlendMode::Add:
            dst = GL_ONE;
            break;
        case BlendMode::Multiply:
            // Gives s * d + d * (1 - sa), so the colour below shows unchanged where the source is
            // transparent.
            src = GL_DST_COLOR;
            break;
        case BlendMode::Screen:
            // Gives s + d * (1 - s), which brightens and cannot pass 1.
            dst = GL_ONE_MINUS_SRC_COLOR;
            break;
        case BlendMode::Subtract:
            eq = GL_FUNC_REVERSE_SUBTRACT;
            dst = GL_ONE;
            break;
        case BlendMode::Lighten:
            // GL ignores the blend factors for `GL_MAX` and `GL_MIN`, so they are left at their
            // defaults.
            eq = GL_MAX;
            break;
        case BlendMode::Darken:
            eq = GL_MIN;
            break;
        case BlendMode::Erase:
            // Keeps d * (1 - sa): the source adds no colour and its alpha cuts away what is there.
            src = GL_ZERO;
            break;
        case BlendMode::Alpha:
            src = GL_ZERO;
            // The opposite of erase: what is there stays in proportion to the source's alpha.
            dst = GL_SRC_ALPHA;
            break;
        case BlendMode::Invert:
            // An opaque white source gives 1 - d, and a transparent one leaves d alone.
            src = GL_ONE_MINUS_DST_COLOR;
            break;
        default:
            break;  // normal
    }
    glBlendEquation(eq);
    // Erase and alpha must scale the target's alpha along with its colour. The other modes use the
    // "over" factors for alpha, whatever their colour factors are.
    if (m == BlendMode::Erase || m == BlendMode::Alpha)
        glBlendFunc(src, dst);
    else
        glBlendFuncSeparate(src, dst, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

}  // namespace

// The error may stem from any GL call since the flags were last read, so `what` names a stage and
// not a call. The remaining flags are drained before throwing, or the next check would report them
// again.
void checkGL(const char* what) {
    GLenum e = glGetError();
    if (e == GL_NO_ERROR) return;
    while (glGetError() != GL_NO_ERROR) {
    }
    throw core::ScriptError(std::string("GL error in ") + what + ": " + glErrorName(e));
}

std::string gl::coreShaderSource(const std::string& src, bool fragment) {
    size_t start = src.find_first_not_of(" \t\r\n");
    // Text that already starts with a version, after blanks, is returned unchanged.
    if (start != std::string::npos && src.compare(start, 8, "#version") == 0) return src;
    // ES 2.0 / GLSL 1.00 text: the same meaning under 3.30 core through a few names.
    std::string head = "#version 330 core\n";
    // `varying` is an input in a fragment shader but an output in a vertex shader, hence the two
    // sets of names. The 3.30 core language has no `gl_FragColor`, so an output is declared to
    // stand for it.
    if (fragment) {
        head +=
            "#define varying in\n#define texture2D texture\n#define textureCube texture\n"
            "out vec4 vostrikFragColor;\n#define gl_FragColor vostrikFragColor\n";
    } else {
        head += "#define attribute in\n#define varying out\n";
    }
    // Restarts the numbering, so that line numbers in the compiler's log refer to the caller's
    // text and not to the lines put in front of it.
    return head + "#line 1\n" + src;
}

unsigned compileGLProgram(const std::string& vertex, const std::string& fragment) {
    GLuint vs = compile(GL_VERTEX_SHADER, gl::coreShaderSource(vertex, false).c_str());
    GLuint fs = 0;
    try {
        fs = compile(GL_FRAGMENT_SHADER, gl::coreShaderSource(fragment, true).c_str());
    } catch (...) {
        // A failed fragment stage must not leak the vertex shader that already compiled.
        glDeleteShader(vs);
        throw;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    // Both shaders stay alive while attached, so deleting them now leaves just the program for the
    // caller to own.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {0};
        glGetProgramInfoLog(p, sizeof log - 1, nullptr, log);
        glDeleteProgram(p);
        throw core::ScriptError(std::string("GL program link failed: ") + log);
    }
    return p;
}

GLRenderer::GLRenderer() {
    // Errors raised before construction are discarded, or `checkGL` at the end would blame them on
    // the set-up.
    while (glGetError() != GL_NO_ERROR) {
    }
    program_ = compileGLProgram(kVertex, kFragment);
    sizeLoc_ = glGetUniformLocation(program_, "uSize");
    flipLoc_ = glGetUniformLocation(program_, "uFlip");
    glUseProgram(program_);
    glUniform1f(flipLoc_, 1.f);
    glUniform1i(glGetUniformLocation(program_, "uTex"), 0);

    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    bindState();

    // Batches without a texture sample this single white pixel, so the same shader yields their
    // plain vertex colour.
    const uint32_t white = 0xFFFFFFFFu;
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_BGRA, GL_UNSIGNED_BYTE, &white);

    glGenSamplers(4, samplers_);
    for (int i = 0; i < 4; ++i) {
        // Bit 0 of the index selects smoothing and bit 1 repeating, so sampler 3 does both. `draw`
        // builds its index the same way.
        GLint filter = (i & 1) ? GL_LINEAR : GL_NEAREST, wrap = (i & 2) ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        glSamplerParameteri(samplers_[i], GL_TEXTURE_MIN_FILTER, filter);
        glSamplerParameteri(samplers_[i], GL_TEXTURE_MAG_FILTER, filter);
        glSamplerParameteri(samplers_[i], GL_TEXTURE_WRAP_S, wrap);
        glSamplerParameteri(samplers_[i], GL_TEXTURE_WRAP_T, wrap);
    }
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTexture_);

    copyProgram_ = compileGLProgram(kVertex, kCopyFragment);
    copySizeLoc_ = glGetUniformLocation(copyProgram_, "uSize");
    copyFlipLoc_ = glGetUniformLocation(copyProgram_, "uFlip");
    copyOriginLoc_ = glGetUniformLocation(copyProgram_, "uOrigin");
    copyModeLoc_ = glGetUniformLocation(copyProgram_, "uMode");
    copyOpaqueLoc_ = glGetUniformLocation(copyProgram_, "uOpaque");
    glUseProgram(copyProgram_);
    glUniform1i(glGetUniformLocation(copyProgram_, "uTex"), 0);
    // Unit 1 is where `drawRunOverCopy` binds the copy of the target; unit 0 keeps the batch's own
    // texture.
    glUniform1i(glGetUniformLocation(copyProgram_, "uBelow"), 1);
    glGenTextures(1, &copyTexture_);
    glBindTexture(GL_TEXTURE_2D, copyTexture_);
    // The copy is read without a sampler object, so the texture itself must be complete without
    // mipmaps. Its storage is allocated when first needed.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glUseProgram(program_);
    checkGL("renderer set-up");
}

GLRenderer::~GLRenderer() {
    if (targetFb_) glDeleteFramebuffers(1, &targetFb_);
    for (auto& [k, t] : textures_) glDeleteTextures(1, &t.id);
    glDeleteTextures(1, &white_);
    glDeleteTextures(1, &copyTexture_);
    glDeleteProgram(copyProgram_);
    glDeleteSamplers(4, samplers_);
    glDeleteBuffers(1, &vbo_);
    glDeleteVertexArrays(1, &vao_);
    glDeleteProgram(program_);
}

// Sets the program, vertex layout and active unit that the rest of the class relies on. It runs at
// the start of a draw and again after a view's callback, which may have changed them.
void GLRenderer::bindState() {
    glUseProgram(program_);
    glBindVertexArray(vao_);
    // The buffer must be bound before the pointers are set, because each pointer call records the
    // current buffer. It also stays bound for the uploads in `draw`.
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, x)));
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, u)));
    // Normalised bytes: 255 reaches the shader as 1.0.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, rgba)));
    glActiveTexture(GL_TEXTURE0);
}

unsigned GLRenderer::textureFor(const std::shared_ptr<BitmapData>& b) {
    Texture& t = textures_[b->id()];
    if (t.id == 0) {
        glGenTextures(1, &t.id);
        // The cache does not keep the bitmap alive; `purge` deletes the texture once the bitmap is
        // gone.
        t.owner = b;
    }
    glBindTexture(GL_TEXTURE_2D, t.id);
    // Pixels are uploaded only when the version differs. What a target section drew into this
    // texture therefore stays until the bitmap's version changes.
    if (t.version != b->version()) {
        // The shader takes texture colour as premultiplied; bitmap data holds straight colour.
        premultiply(b->pixels(), size_t(b->width()) * size_t(b->height()), staging_);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        // A changed size needs new storage, while the same size overwrites the existing one.
        if (t.w != b->width() || t.h != b->height()) {
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, b->width(), b->height(), 0, GL_BGRA, GL_UNSIGNED_BYTE,
                         staging_.data());
            t.w = b->width(), t.h = b->height();
        } else {
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, b->width(), b->height(), GL_BGRA, GL_UNSIGNED_BYTE,
                            staging_.data());
        }
        t.version = b->version();
    }
    return t.id;
}

void GLRenderer::purge() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.owner.expired()) {
            glDeleteTextures(1, &it->second.id);
            // `erase` returns the next entry, so the iterator is advanced in the other branch
            // alone.
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

namespace {
// The index of the batch after the `EndTarget` that closes the section opened just before `i`.
size_t skipSection(const RenderList& list, size_t i) {
    // Depth starts at 1 because the section is already open. For Target, Target, EndTarget,
    // EndTarget starting at index 1, depth runs 2, 1, 0 and the result is 4. An unclosed section
    // ends at the list's size.
    for (int depth = 1; i < list.batches.size() && depth > 0; ++i) {
        if (list.batches[i].kind == DrawBatch::Kind::Target) ++depth;
        if (list.batches[i].kind == DrawBatch::Kind::EndTarget) --depth;
    }
    return i;
}
}  // namespace

// `program_` must be in use, since the uniforms go to the current program. Image targets share one
// framebuffer, which is given the image's texture each time.
void GLRenderer::aim(const Surface& s) {
    if (s.texture) {
        glBindFramebuffer(GL_FRAMEBUFFER, targetFb_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, s.texture, 0);
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, s.framebuffer);
    }
    // The viewport is in pixels and the uniform in list units, so a list is stretched to fill its
    // surface.
    glViewport(0, 0, s.width, s.height);
    glUniform2f(sizeLoc_, s.listWidth, s.listHeight);
    // An image's top row is its texture's first row; GL's first row is the bottom of a window.
    glUniform1f(flipLoc_, s.texture ? -1.f : 1.f);
}

bool GLRenderer::beginTarget(const std::shared_ptr<BitmapData>& image) {
    const int w = image ? image->width() : 0, h = image ? image->height() : 0;
    // A missing, empty or oversized image returns false before any state changes, and `draw` then
    // skips the whole section.
    if (w == 0 || h == 0 || w > maxTexture_ || h > maxTexture_) return false;
    if (!targetFb_) glGenFramebuffers(1, &targetFb_);
    Surface s;
    // This uploads the bitmap first if its version changed, so the section draws on top of the
    // image's own content.
    s.texture = textureFor(image);
    s.width = w, s.height = h;
    s.listWidth = float(w), s.listHeight = float(h);
    s.opaque = !image->transparent();
    aim(s);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        if (!reportedTarget_) {
            reportedTarget_ = true;
            core::log("GLRenderer", 1, "An image cannot be drawn into on this GL; its pictures are not drawn");
        }
        // The failed attempt has already moved the binding and uniforms, so the enclosing surface
        // is aimed at again.
        aim(surfaces_.back());
        return false;
    }
    surfaces_.push_back(s);
    return true;
}

void GLRenderer::endTarget() {
    // The bottom entry is the caller's framebuffer and is never popped, so a surplus `EndTarget`
    // does nothing.
    if (surfaces_.size() < 2) return;
    surfaces_.pop_back();
    aim(surfaces_.back());
}

void GLRenderer::draw(const RenderList& list, int width, int height) {
    bindState();
    {
        Surface s;
        GLint fb = 0;
        // The base surface is whatever framebuffer the caller has bound. `drawInto` uses this to
        // send a draw to its own texture.
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &fb);
        s.framebuffer = GLuint(fb);
        s.width = width, s.height = height;
        // At least 1, because the shader and `drawRunOverCopy` divide by these sizes.
        s.listWidth = float(std::max(1, list.width)), s.listHeight = float(std::max(1, list.height));
        s.opaque = baseOpaque_;
        surfaces_.assign(1, s);
    }
    glUniform1f(flipLoc_, 1.f);
    glViewport(0, 0, width, height);
    glUniform2f(sizeLoc_, float(std::max(1, list.width)), float(std::max(1, list.height)));
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    // A scissor box left on would also restrict the clear below.
    glDisable(GL_SCISSOR_TEST);
    if (list.clearBackground) {
        uint32_t bg = list.background;
        // The background is read as 0xRRGGBB and made opaque: 0xFF8000 clears to about (1, 0.5, 0,
        // 1).
        glClearColor(((bg >> 16) & 0xFF) / 255.f, ((bg >> 8) & 0xFF) / 255.f, (bg & 0xFF) / 255.f, 1.f);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    size_t bytes = list.vertices.size() * sizeof(Vertex);
    if (bytes > vboCapacity_) {
        // At least doubling the capacity keeps a slowly growing list from reallocating every
        // frame.
        vboCapacity_ = std::max(bytes, vboCapacity_ * 2);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vboCapacity_), nullptr, GL_STREAM_DRAW);
    } else if (bytes > 0) {
        // Orphan the old store so the driver need not wait for the last frame.
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vboCapacity_), nullptr, GL_STREAM_DRAW);
    }
    if (bytes > 0) glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), list.vertices.data());

    for (size_t i = 0; i < list.batches.size(); ++i) {
        const DrawBatch& b = list.batches[i];
        if (b.kind == DrawBatch::Kind::Target) {
            // `skipSection` returns the batch after the section; the 1 is taken off because the
            // loop adds it back.
            if (!beginTarget(b.texture)) i = skipSection(list, i + 1) - 1;
            continue;
        }
        if (b.kind == DrawBatch::Kind::EndTarget) {
            endTarget();
            continue;
        }
        const Surface& into = surfaces_.back();
        if (b.clipped) {
            glEnable(GL_SCISSOR_TEST);
            // Clip boxes count rows from the top, but GL counts a window's from the bottom. In a
            // frame 600 high, rows 100 to 250 give y = 350 and a height of 150. An image's rows
            // already run from the top.
            const int y = into.texture ? b.clip.y0 : into.height - b.clip.y1;
            // GL rejects a negative size, so an inverted box becomes an empty one that lets
            // nothing through.
            glScissor(b.clip.x0, y, std::max(0, b.clip.x1 - b.clip.x0), std::max(0, b.clip.y1 - b.clip.y0));
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        if (b.kind == DrawBatch::Kind::View) {
            // A view draws into the frame only, never into an image.
            if (b.view && b.view->renderCallback && !into.texture) {
                GLint fb = 0;
                glGetIntegerv(GL_FRAMEBUFFER_BINDING, &fb);
                // Through a copy: a callback that replaces the view's own runs to its end.
                const auto callback = b.view->renderCallback;
                callback(Rectangle(0, 0, list.width, list.height));
                // A view's own GL errors are reported once each, not blamed on the frame.
                for (GLenum e; (e = glGetError()) != GL_NO_ERROR;) {
                    // The low three bits tell the GL error codes apart: 0x0500 uses bit 0 and
                    // 0x0505 uses bit 5.
                    if (!(reportedViewErrors_ & (1u << (e & 7)))) {
                        reportedViewErrors_ |= 1u << (e & 7);
                        core::log("GLView", 1, std::string("GL error in a GL view: ") + glErrorName(e));
                    }
                }
                // The view may have changed any state; take ours back (its framebuffer choice stays,
                // also after a later section drawn into an image).
                glGetIntegerv(GL_FRAMEBUFFER_BINDING, &fb);
                // Stored in the base surface, so that the `aim` after a later image section binds
                // the framebuffer the view chose.
                surfaces_.back().framebuffer = GLuint(fb);
                bindState();
                glUniform1f(flipLoc_, 1.f);
                glUniform2f(sizeLoc_, float(std::max(1, list.width)), float(std::max(1, list.height)));
                glViewport(0, 0, width, height);
            }
            continue;
        }
        if (b.count == 0) continue;
        if (b.texture && (b.texture->width() == 0 || b.texture->height() == 0)) continue;
        if (b.texture && (b.texture->width() > maxTexture_ || b.texture->height() > maxTexture_)) {
            if (!reportedOversize_) {
                reportedOversize_ = true;
                core::log("GLRenderer", 1,
                          "An image of " + std::to_string(b.texture->width()) + " x " +
                              std::to_string(b.texture->height()) + " exceeds the GL texture limit of " +
                              std::to_string(maxTexture_) + " and is not drawn");
            }
            continue;
        }
        // `textureFor` may upload here, so a bitmap changed since the last draw is current before
        // it is sampled.
        glBindTexture(GL_TEXTURE_2D, b.texture ? textureFor(b.texture) : white_);
        glBindSampler(0, samplers_[(b.smooth ? 1 : 0) | (b.repeat ? 2 : 0)]);
        if (copyMode(b.blend) >= 0) {
            drawOverCopy(list, b, into);
            continue;
        }
        applyBlend(b.blend);
        glDrawArrays(GL_TRIANGLES, GLint(b.first), GLsizei(b.count));
    }
    // A list cut short inside a section still leaves the caller's framebuffer bound.
    if (surfaces_.size() > 1) {
        surfaces_.resize(1);
        aim(surfaces_.back());
    }
    glDisable(GL_SCISSOR_TEST);
    // A sampler left on unit 0 would override the texture settings of GL code that runs after
    // this.
    glBindSampler(0, 0);
    // Runs after the loop, when no batch needs a cached texture any more.
    purge();
    checkGL("frame drawing");
}

void GLRenderer::drawOverCopy(const RenderList& list, const DrawBatch& b, const Surface& into) {
    // Each pixel must see what the earlier triangles of the batch left there, so the batch is
    // drawn in runs of triangles that share no pixel, each over a fresh copy of what it covers.
    constexpr uint32_t kMaxRun = 256;
    // Kept in GL rows and clamped to the target, because the box also limits which pixels are
    // copied, and pixels outside the framebuffer have no defined content.
    int scissor[4] = {0, 0, into.width, into.height};  // left, bottom, right, top
    if (b.clipped) {
        const int bottom = into.texture ? b.clip.y0 : into.height - b.clip.y1;
        scissor[0] = std::max(0, b.clip.x0);
        scissor[1] = std::max(0, bottom);
        scissor[2] = std::min(into.width, b.clip.x1);
        // The top is worked out from the unclamped bottom: a box 50 high starting at -20 ends at
        // 30, not at 50.
        scissor[3] = std::min(into.height, bottom + (b.clip.y1 - b.clip.y0));
    }
    // The shader computes the final pixel itself, so GL blending would mix the target in a second
    // time.
    glDisable(GL_BLEND);
    glUseProgram(copyProgram_);
    // `aim` sets the size and flip of `program_` alone, so this program needs its own values.
    glUniform2f(copySizeLoc_, into.listWidth, into.listHeight);
    glUniform1f(copyFlipLoc_, into.texture ? -1.f : 1.f);
    glUniform1i(copyModeLoc_, copyMode(b.blend));
    glUniform1i(copyOpaqueLoc_, into.opaque ? 1 : 0);
    const Vertex* v = list.vertices.data();
    uint32_t runFirst = b.first, runCount = 0;
    // One or two vertices left over at the end of a batch are ignored.
    for (uint32_t k = 0; k + 2 < b.count; k += 3) {
        const Vertex* tri = v + b.first + k;
        // The cap bounds the pairwise tests: a new triangle is compared with at most 256 others.
        bool clash = runCount >= kMaxRun * 3;
        // For two overlapping quads, the halves of the first share just an edge and form one run.
        // A half of the second that overlaps them draws that run and starts a new one.
        for (uint32_t j = 0; !clash && j < runCount; j += 3) clash = mayOverlap(v + runFirst + j, tri);
        if (clash) {
            drawRunOverCopy(list, runFirst, runCount, into, scissor);
            runFirst = b.first + k, runCount = 0;
        }
        runCount += 3;
    }
    // The last run is still pending here; with no triangles the call returns at once.
    drawRunOverCopy(list, runFirst, runCount, into, scissor);
    // Later batches, and `aim` with its uniforms, expect `program_` to be in use.
    glUseProgram(program_);
    glEnable(GL_BLEND);
}

void GLRenderer::drawRunOverCopy(const RenderList& list, uint32_t first, uint32_t count, const Surface& into,
                                 const int* scissor) {
    if (count == 0 || scissor[0] >= scissor[2] || scissor[1] >= scissor[3]) return;
    // The pixels the run may touch (with a pixel to spare for rounding), in the target's own
    // rows (bottom first); a corner that is not a number makes it the whole target.
    const float sx = float(into.width) / into.listWidth, sy = float(into.height) / into.listHeight;
    // The bounds start inside out, so the first vertex sets all four.
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (uint32_t i = first; i < first + count; ++i) {
        const Vertex& p = list.vertices[i];
        const float x = p.x * sx, y = into.texture ? p.y * sy : float(into.height) - p.y * sy;
        if (!std::isfinite(x) || !std::isfinite(y)) {
            x0 = y0 = -1e30f, x1 = y1 = 1e30f;
            break;
        }
        x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
    }
    // Clamping happens on the float, since converting a value such as 1e30 to int is undefined.
    auto clampTo = [](float f, int lo, int hi) { return int(std::clamp(f, float(lo), float(hi))); };
    const int left = clampTo(std::floor(x0) - 1, scissor[0], scissor[2]);
    const int right = clampTo(std::ceil(x1) + 1, scissor[0], scissor[2]);
    const int bottom = clampTo(std::floor(y0) - 1, scissor[1], scissor[3]);
    const int top = clampTo(std::ceil(y1) + 1, scissor[1], scissor[3]);
    // The run lies wholly outside the clip box or the target, so there is nothing to copy or draw.
    if (left >= right || bottom >= top) return;
    const int w = right - left, h = top - bottom;
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, copyTexture_);
    // No sampler object here, so the copy's own nearest, mipmap-free settings apply.
    glBindSampler(1, 0);
    // The copy only grows. Spare room does no harm, because the shader fetches by exact texel and
    // not by a fraction of the size.
    if (w > copyWidth_ || h > copyHeight_) {
        copyWidth_ = std::max(w, copyWidth_), copyHeight_ = std::max(h, copyHeight_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, copyWidth_, copyHeight_, 0, GL_BGRA, GL_UNSIGNED_BYTE,
                     nullptr);
    }
    // Reads the framebuffer now bound, so it must come after the previous run was drawn and before
    // this one.
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, left, bottom, w, h);
    glActiveTexture(GL_TEXTURE0);
    // With the copy taken from (100, 40), the fragment at pixel (105, 42) fetches texel (5, 2).
    glUniform2i(copyOriginLoc_, left, bottom);
    glDrawArrays(GL_TRIANGLES, GLint(first), GLsizei(count));
}

// Uploads the bitmap into a temporary texture, draws the list over it, reads the result back and
// converts it to straight colour. An empty bitmap is left untouched.
void GLRenderer::drawInto(const RenderList& list, BitmapData& target) {
    int w = target.width(), h = target.height();
    if (w == 0 || h == 0) return;
    {
        // The framebuffer and its texture live for this draw only; the caller's framebuffer is
        // bound again however the draw ends.
        struct Scratch {
            GLint oldFb = 0;
            GLuint fb = 0, tex = 0;
            ~Scratch() {
                glBindFramebuffer(GL_FRAMEBUFFER, GLuint(oldFb));
                glDeleteFramebuffers(1, &fb);
                glDeleteTextures(1, &tex);
            }
        } scratch;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &scratch.oldFb);
        glGenFramebuffers(1, &scratch.fb);
        glGenTextures(1, &scratch.tex);
        glBindTexture(GL_TEXTURE_2D, scratch.tex);
        // Start from the image's own pixels, stored premultiplied and bottom row first like GL.
        std::vector<uint32_t> pre, px(size_t(w) * size_t(h));
        premultiply(target.pixels(), px.size(), pre);
        // `draw` treats its base framebuffer as a window with the bottom row first, so the rows
        // are reversed here and again after reading.
        for (int y = 0; y < h; ++y)
            std::copy_n(&pre[size_t(y) * size_t(w)], w, &px[size_t(h - 1 - y) * size_t(w)]);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_BGRA, GL_UNSIGNED_BYTE, px.data());
        glBindFramebuffer(GL_FRAMEBUFFER, scratch.fb);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, scratch.tex, 0);
        GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
        if (status != GL_FRAMEBUFFER_COMPLETE) {
            throw core::ScriptError("GL framebuffer incomplete (status " + std::to_string(status) +
                                    ") drawing into an image");
        }
        // A copy of the list takes the bitmap's size, so that one list unit is one pixel whatever
        // size the list came with.
        RenderList l = list;
        l.width = w, l.height = h;
        baseOpaque_ = !target.transparent();
        try {
            draw(l, w, h);
        } catch (...) {
            // The flag must return to true when `draw` throws too, or later frames would be mixed
            // as if their target were transparent.
            baseOpaque_ = true;
            throw;
        }
        baseOpaque_ = true;
        glReadPixels(0, 0, w, h, GL_BGRA, GL_UNSIGNED_BYTE, px.data());
        uint32_t* out = target.mutablePixels();
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                uint32_t p = px[size_t(h - 1 - y) * size_t(w) + size_t(x)];
                uint32_t a = p >> 24;
                auto ch = [&](int s) {
                    // Undoes the premultiplying with rounding: 100 at alpha 128 gives (25500 + 64)
                    // / 128 = 199, so a 200 stored earlier may come back one lower. The cap is for
                    // blends that leave a channel above its alpha: 120 at alpha 100 would give
                    // 306.
                    return a ? std::min(255u, (((p >> s) & 0xFF) * 255 + a / 2) / a) << s : 0u;
                };
                uint32_t v = (a << 24) | ch(16) | ch(8) | ch(0);
                // A bitmap without transparency always gets full alpha, whatever the blending left
                // in the texture.
                out[size_t(y) * size_t(w) + size_t(x)] = target.transparent() ? v : (v | 0xFF000000u);
            }
        target.changed();
    }
    // Checked after the inner block, so errors from reading back and from deleting the temporary
    // objects are caught as well.
    checkGL("drawing into an image");
}

void GLRenderer::finish() {
    // Blocks until GL has completed all commands issued so far.
    glFinish();
}

// Copies the lower left width x height pixels of the bound framebuffer into a new opaque bitmap.
// Rows are reversed because GL delivers the bottom one first, and alpha is forced to full.
std::shared_ptr<BitmapData> GLRenderer::readPixels(int width, int height) {
    auto img = std::make_shared<BitmapData>(width, height, false, 0xFF000000u);
    std::vector<uint32_t> px(size_t(width) * size_t(height));
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, width, height, GL_BGRA, GL_UNSIGNED_BYTE, px.data());
    uint32_t* out = img->mutablePixels();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            out[size_t(y) * size_t(width) + size_t(x)] =
                px[size_t(height - 1 - y) * size_t(width) + size_t(x)] | 0xFF000000u;
    img->changed();
    checkGL("reading pixels");
    return img;
}

}  // namespace platform
